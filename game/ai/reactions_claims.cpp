#include "game/ai/reactions.hpp"

#include "game/ai/come_out.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"

// The listeners' comments on claims and results. They change no belief: the claim and result
// operations did that when the lines were queued. Each comment is plain talk; the turn travels on
// the tag of the last line a reaction queued (or on the claimant's own result line).

static int speaker() { return current_message.owner; }
static int first_target() { return current_message.tx; }

// The n-th listener of the list, -1 when the list is shorter.
static int listener(const int* list, int count, int n) { return n < count ? list[n] : -1; }

// A line for a listener the list does not have is not said; the last slot stays as it was.
static int say_if(int who, int line, int last) { return who == -1 ? last : say(who, line, 0, 0); }

static bool doubts_speaker(int q) {
    return is_player_slot(speaker()) && players[q].stance[speaker()] == StanceDoubt;
}

// The player a result reaction also keeps out of its listeners (the seer claimant it names), -1 none.
static int kept_out = -1;

static bool admits_on_seer(int q) {
    return players[q].claimed_role != Seer && players[q].role != Seer && !doubts_speaker(q);
}

static bool admits_on_medium(int q) {
    return players[q].claimed_role != Medium && players[q].role != Medium && !doubts_speaker(q) && q != kept_out;
}

static bool holds_small_talk(int q) { return intent_has_kind(q, IntentSmallTalk) != 0; }

// The speaker's own result on its last night's target; none on the prologue day or with no target.
static int own_last_result() {
    int p = speaker();
    if (!is_player_slot(p) || current_day < 1 || current_day > 16) return VerdictNone;
    int t = players[p].last_night_target[current_day - 1];
    return is_player_slot(t) ? players[p].verdicts[t] : VerdictNone;
}

static bool claimed_to_avoid_execution() {
    return is_player_slot(speaker()) && players[speaker()].claim_reason == AvoidExecution;
}

// Whether the speaker's result line is still waiting in the queue: then it carries the turn on.
static bool result_line_waits(int white_tag, int black_tag) {
    for (const TalkMessage& m : talk_queue) {
        if (m.talk_id == -1) break;
        if (m.owner == speaker() && (m.prpty == white_tag || m.prpty == black_tag)) return true;
    }
    return false;
}

// A role holder who came out only to escape the vote: reproach when it had found a werewolf, relief
// otherwise. The discussion goes on.
static void answer_claim_to_avoid_execution(const int* list, int count) {
    // 296 it had found a werewolf and still had not claimed; 295 better than executing a role holder.
    int line = own_last_result() == VerdictWerewolf ? 296 : 295;
    hand_over(say_if(listener(list, count, 0), line, -1), TagNextSpeaker);
}

// The comment on the claim counts, by seers 1, 2, 3+ and mediums 0, 1, 2, 3+; 0 says nothing.
static const int seer_claim_comments[3][4] = {
    {237, 238, 239, 240},  // a seer is welcome; only mediums until now; it improves; a seer at last
    {241, 242, 243, 244},  // a second seer (twice); now two of each; everyone is out and this one is real
    {245, 246, 247, 0},    // a third seer, but this one looks real (twice); everyone is out, it is real
};

// By seers 0, 1, 2, 3+ and mediums 1, 2, 3+.
static const int medium_claim_comments[4][3] = {
    {248, 249, 250},  // the medium came first; two mediums and no seer; three, where is the seer
    {251, 252, 253},  // a medium too; a second medium; three mediums
    {254, 255, 256},  // a medium here; two of each; everyone is out and this one is real
    {257, 258, 0},    // this one may be real; everyone is out and this one is real
};

static int seer_claim_comment() {
    for (int s = 1; s <= 3; ++s)
        for (int m = 0; m <= 3; ++m)
            if (claims_match(s, m)) return seer_claim_comments[s - 1][m];
    return 0;
}

static int medium_claim_comment() {
    for (int s = 0; s <= 3; ++s)
        for (int m = 1; m <= 3; ++m)
            if (claims_match(s, m)) return medium_claim_comments[s][m - 1];
    return 0;
}

void react_to_seer_claim() {
    int list[16];
    int count = build_listener_list(list, first_target(), admits_on_seer);
    if (claimed_to_avoid_execution()) {
        answer_claim_to_avoid_execution(list, count);
        return;
    }
    int line = seer_claim_comment();
    int last = line == 0 ? -1 : say_if(listener(list, count, 0), line, -1);
    // A claim with no result behind it must pass the turn itself, or the others never report.
    if (!result_line_waits(TagSeerWhite, TagSeerBlack)) hand_over(last, TagNextTurn);
}

void react_to_seer_white() {
    int list[16];
    int count = build_listener_list(list, first_target(), admits_on_seer);
    hand_over(say_if(listener(list, count, 0), 260, -1), TagNextTurn);  // so that one is a villager
}

void react_to_seer_black() {
    int list[16];
    int count = build_listener_list(list, first_target(), admits_on_seer);
    int t = first_target();
    bool on_claimant = is_player_slot(t) && players[t].claimed_role != -1;
    int last = say_if(listener(list, count, 0), on_claimant ? 262 : 263, -1);  // a claimant; a result there
    int second = listener(list, count, 1);
    int third = listener(list, count, 2);
    if (black_results_today <= 1) {
        int guess = second == -1 || !is_player_slot(speaker()) ? GuessNone : players[second].role_guess[speaker()];
        // 264 credible, 265 not credible, 266 the speaker wonders.
        last = say_if(second, guess == GuessGenuine ? 264 : guess == GuessFake ? 265 : 266, last);
    } else if (black_results_today == 2) {
        last = say_if(second, 267, last);  // two werewolf results, which first
        last = say_if(third, 268, last);   // both will be executed, in order of trust
    } else {
        last = say_if(second, 269, last);  // many werewolf results
        last = say_if(third, 270, last);   // surely the executions can keep up
    }
    hand_over(last, TagNextTurn);
}

void react_to_medium_claim() {
    int list[16];
    kept_out = -1;
    int count = build_listener_list(list, first_target(), admits_on_medium);
    if (claimed_to_avoid_execution()) {
        answer_claim_to_avoid_execution(list, count);
        return;
    }
    int line = medium_claim_comment();
    int last = line == 0 ? -1 : say_if(listener(list, count, 0), line, -1);
    // Day 1 has nobody executed, so no result follows the claim; nor does one after a missing reading.
    if (current_day == 1 || !result_line_waits(TagMediumWhite, TagMediumBlack)) hand_over(last, TagNextTurn);
}

// The listeners from `from` on argue over a medium result that contradicts a seer claimant: doubt
// until one rolls high, who then suspects the side the claim counts make the likelier fake.
static int dispute(const int* list, int count, int from, int doubt, int seer_suspect, int medium_suspect,
                   int last) {
    bool said = false;
    for (int i = from; i < count; ++i) {
        int q = list[i];
        if (roll_dice(1, players[q].dice_base[2]) < 4) {
            last = say(q, doubt, 0, 0);
            said = true;
            continue;
        }
        if (claims_match(1, 2) || claims_match(1, 3))
            last = say(q, medium_suspect, 0, 0);
        else if (claims_match(2, 1) || claims_match(3, 1))
            last = say(q, seer_suspect, 0, 0);
        else if (!said)
            last = say(q, doubt, 0, 0);
        break;
    }
    return last;
}

void react_to_medium_white() {
    // The result is about the player its line names.
    int b = find_seer_black_caller(first_target());
    kept_out = b;
    int list[16];
    int count = build_listener_list(list, first_target(), admits_on_medium);
    kept_out = -1;
    int first = listener(list, count, 0);
    int last = -1;
    if (b == -1) {
        last = say_if(first, 272, last);  // so that one was a villager
    } else if (first != -1) {
        last = say_about(first, 273, b, 0, 0);  // the seer TX had called that one a werewolf
        last = dispute(list, count, 1, 276, 274, 275, last);  // which is fake, the seer or the medium looks it
    }
    hand_over(last, TagNextTurn);
}

void react_to_medium_black() {
    int w = find_seer_white_caller(first_target());
    kept_out = w;
    int list[16];
    int count = build_listener_list(list, first_target(), admits_on_medium);
    kept_out = -1;
    int last = say_if(listener(list, count, 0), 278, -1);  // so a werewolf was executed
    if (w == -1) {
        last = say(speaker(), 279, 0, 0);  // the medium's work is done
    } else if (count >= 2) {
        last = say_about(list[1], 280, w, 0, 0);  // the seer TX had called that one human
        last = dispute(list, count, 2, 283, 281, 282, last);  // which is fake, the seer or the medium looks it
    }
    hand_over(last, TagNextTurn);
}

void react_to_cooperation_call() {
    int list[16];
    int count = build_listener_list(list, first_target(), holds_small_talk);
    // Heard the call: their own call for the same has no point any more.
    for (int i = 0; i < count; ++i) intent_remove(list[i], intent_index_of_kind(list[i], IntentSmallTalk));
    int p = speaker();
    int last = -1;
    if (is_player_slot(p)) {
        int trusting = -1, undecided = -1;
        for (int i = 0; i < count; ++i) {
            int s = players[list[i]].stance[p];
            if (s == StanceTrust && trusting == -1) trusting = list[i];
            if (s == StanceUndecided && undecided == -1) undecided = list[i];
        }
        if (trusting != -1)
            last = say(trusting, 49, 0, 0);  // agrees to small talk
        else if (undecided != -1)
            last = say(undecided, 50, 0, 0);  // agrees in other words
    }
    hand_over(last, TagNextSpeaker);
}
