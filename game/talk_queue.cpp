/*
 * Holds the statement queue as a fixed array whose used slots stay packed at the front. Pushes
 * fill the first free slot and pops shift every slot down one, so statements leave in the order
 * they came. The say operations wrap a push and count each speaker's lines in talk_count.
 * update_claim_count and apply_line_effects turn claims and seer results into shared village state
 * once the Game scene has copied a statement into current_message.
 */
#include "game/talk_queue.hpp"

#include "game/players.hpp"

TalkMessage talk_queue[talk_queue_size];
TalkMessage current_message = {-1, -1, -1, -1, TagNone, 0, 0};
int32_t talk_count[16];
int32_t talk_queue_overflows = 0;

static TalkMessage cleared_message() { return TalkMessage{-1, -1, -1, -1, TagNone, 0, 0}; }

void talk_queue_clear() {
    for (TalkMessage& m : talk_queue) m = cleared_message();
}

// Since pops keep used slots packed, the first free slot is the tail of the queue. A full queue
// drops the statement, counts the overflow and returns -1.
int talk_queue_push(int talk_id, int owner, int tx, int ty, int prpty, int auto_close, int full_screen) {
    for (int i = 0; i < talk_queue_size; ++i) {
        if (talk_queue[i].talk_id != -1) continue;
        TalkMessage& m = talk_queue[i];
        m.talk_id = talk_id;
        m.owner = int8_t(owner);
        m.tx = int8_t(tx);
        m.ty = int8_t(ty);
        m.prpty = uint8_t(prpty);
        m.auto_close = auto_close;
        m.full_screen = full_screen;
        return i;
    }
    ++talk_queue_overflows;
    return -1;
}

// Shifts the whole array so that slot 0 is always the next statement; popping an empty queue
// leaves it empty.
void talk_queue_pop() {
    for (int i = 0; i < talk_queue_size - 1; ++i) talk_queue[i] = talk_queue[i + 1];
    talk_queue[talk_queue_size - 1] = cleared_message();
}

// The talk of every speaker counts, also when the queue was full; a speaker outside the table
// (never passed by the game) counts nowhere.
static int count_talk(int speaker, int slot) {
    if (speaker >= 0 && speaker < 16) talk_count[speaker] += 1;
    return slot;
}

int say(int speaker, int line, int auto_close, int full_screen) {
    return count_talk(speaker, talk_queue_push(line, speaker, -1, -1, TagNone, auto_close, full_screen));
}

int say_about(int speaker, int line, int tx, int auto_close, int full_screen) {
    return count_talk(speaker, talk_queue_push(line, speaker, tx, -1, TagNone, auto_close, full_screen));
}

int say_tagged(int speaker, int line, int tag, int auto_close, int full_screen) {
    return count_talk(speaker, talk_queue_push(line, speaker, -1, -1, tag, auto_close, full_screen));
}

int say_about_tagged(int speaker, int line, int tx, int tag, int auto_close, int full_screen) {
    return count_talk(speaker, talk_queue_push(line, speaker, tx, -1, tag, auto_close, full_screen));
}

// Compares the combined seer and medium claim total with the total seen on the previous call. Only
// when it changed does a_f go back to 0, and only for living players who have not claimed.
void update_claim_count() {
    int n = count_seer_claims() + count_medium_claims();
    previous_claim_total = claim_total;
    claim_total = n;
    if (n == previous_claim_total) return;
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i) && players[i].claimed_role == -1) a_f[i] = 0;
}

void apply_line_effects() {
    int s = current_message.owner;
    int t = current_message.tx;
    switch (current_message.prpty) {
    case TagSeerBlack: {
        if (!is_player_slot(t)) return;  // a result names a player; anything else is no result
        PlayerState& p = players[t];
        // Only the first black result on a player records its caller in black_called_by; later
        // callers leave no mark.
        if (p.called_black == 0) {
            p.called_black = 1;
            if (is_player_slot(s)) p.black_called_by[s] = 1;
        }
        if (black_result_state == 0) black_result_state = 1;
        black_results_today += 1;
        int& ps = public_standing[t];
        if (ps < 0 || ps == StandingBoth)
            ps = StandingBoth;
        else
            ps = StandingBlack;
        return;
    }
    case TagSeerWhite: {
        if (!is_player_slot(t)) return;
        PlayerState& p = players[t];
        // A white result is credited to its caller only while nobody has called the target black.
        if (p.called_black == 0 && is_player_slot(s)) p.white_called_by[s] = 1;
        int& ps = public_standing[t];
        if (ps == StandingBlack || ps == StandingBoth)
            ps = StandingBoth;
        else if (ps == StandingWhite)
            ps = StandingWhiteTwice;
        else
            ps = StandingWhite;  // from None, and a third white result from WhiteTwice
        return;
    }
    default:
        return;
    }
}
