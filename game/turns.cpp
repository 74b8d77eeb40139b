/*
 * Rolls the talk dice and repeatedly picks the top living score to order listeners, finds the seer
 * claimant who called a player, places a hand-over tag on the last queued line or on a narrator
 * silence, and queues the narrator's vote lines. build_listener_list rerolls kind-5 dice on every
 * call, so the order differs between calls.
 */
#include "game/turns.hpp"

#include "data/text_ids.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "platform/random.hpp"

int roll_dice(int n, int base) {
    int sum = base;
    // Each die is game_rand() % 6 + 1, so n = 2 with base 3 gives 5 to 15.
    for (int i = 0; i < n; ++i) sum += game_rand() % 6 + 1;
    return sum;
}

void roll_talk_dice(int n, int kind) {
    for (int i = 0; i < player_slot_count; ++i) {
        PlayerState& p = players[i];
        if (!player_is_alive(i)) {
            p.dice = -1;
            continue;
        }
        if (kind == 0) {
            p.dice = roll_dice(n, 0);
        } else if (kind >= 1 && kind <= 4) {
            p.dice = roll_dice(n, p.dice_base[kind - 1]);
        } else {
            // A claimant uses its claimed base whatever its role; only an unclaimed Villager uses
            // the plain base.
            int b = p.claimed_role != -1       ? p.discussion_base_claimed
                    : p.role == Villager       ? p.discussion_base_plain
                                               : p.discussion_base_role;
            // Talking lowers the score: base 4, dice 7, three lines this theme gives 8.
            p.dice = roll_dice(n, b) - talk_count[i];
        }
    }
}

// A kind-5 score of exactly -1 reads as "not eligible" while no best is found yet; once a best
// exists it competes by value like any other score.
int pick_top_dice(int* exclusion) {
    int best = -1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!player_is_alive(i) || exclusion[i] == 1) continue;
        if (best == -1) {
            if (players[i].dice != -1) best = i;
        } else if (players[i].dice > players[best].dice) {
            best = i;
        }
    }
    return best;
}

static int find_seer_caller(int player, bool black) {
    if (!is_player_slot(player)) return -1;
    const int32_t* by = black ? players[player].black_called_by : players[player].white_called_by;
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].in_game && players[i].claimed_role == Seer && by[i] != 0) return i;
    return -1;
}

int find_seer_black_caller(int player) { return find_seer_caller(player, true); }
int find_seer_white_caller(int player) { return find_seer_caller(player, false); }

int build_listener_list(int* list, int first_target, ListenerFilter admits) {
    roll_talk_dice(2, 5);
    int exclusion[16] = {};
    int n = 0;
    for (;;) {
        int p = pick_top_dice(exclusion);
        if (p == -1) break;
        exclusion[p] = 1;
        // The skipped player is already marked in the exclusion list, so the loop still moves on
        // and ends when no eligible score is left.
        if (p == current_message.owner || p == first_target || p == human_slot) continue;
        if (admits == nullptr || admits(p)) list[n++] = p;
    }
    return n;
}

void hand_over(int last_slot, int tag) {
    // A failed push (-1) or any out-of-range slot falls through to the narrator's silence, so the
    // tag is never lost.
    if (last_slot >= 0 && last_slot < talk_queue_size) {
        talk_queue[last_slot].prpty = uint8_t(tag);
        return;
    }
    say_tagged(narrator, LineSilence, tag, 0, 0);
}

int announcer() { return is_player_slot(moderator) ? moderator : narrator; }

static void queue_vote_and_table(int table, int tag) {
    say_tagged(narrator, LineVillageVotes, TagRunVote, 0, 0);
    say_tagged(narrator, table, tag, 0, 1);
}

// Any vote_round of 1 or more picks the re-vote table.
void queue_vote_lines(int tag) { queue_vote_and_table(vote_round >= 1 ? LineRevoteResult : LineVoteResult, tag); }

void queue_trial_vote_lines() { queue_vote_and_table(LineTrialVoteResult, TagTrialVoteResult); }
