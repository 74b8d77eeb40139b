#include "game/ai/claims.hpp"

#include "game/ai/beliefs.hpp"
#include "game/ai/come_out.hpp"
#include "game/ai/night_choices.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"
#include "platform/random.hpp"

void record_claim(int player, int role) {
    if (!is_player_slot(player)) return;
    players[player].claimed_role = role;
    if (role == Seer) seer_claim_order[player] = count_seer_claims();
    if (role == Medium) medium_claim_order[player] = count_medium_claims();
}

// The claim lines by ClaimReason; a reason that does not apply to the role gives the plain claim. The
// seer's: 32 plain, 33 a fake is out and I am the real one, 34 the third claimant, 35 I found a
// werewolf, 36 I received a werewolf result, 37 to escape execution. The medium's: 38 plain, 39 a fake
// is out, 40 the third claimant, 41 the count favours coming out, 42 I found a werewolf, 43 I received
// a werewolf result, 44 to escape execution, 45 a werewolf result is out, 46 I waited for a result.
static const int seer_claim_lines[10] = {32, 36, 35, 37, 33, 32, 32, 34, 32, 32};
static const int medium_claim_lines[10] = {38, 43, 42, 44, 39, 45, 41, 40, 38, 46};

int claim_line(int role, int reason) {
    const int* lines = role == Seer ? seer_claim_lines : medium_claim_lines;
    return reason >= 0 && reason < 10 ? lines[reason] : lines[0];
}

// Last night's target of p: the night before today. There is none on the prologue day, and a stored
// -1 (or anything that is not a slot) means no result.
static int last_night_index() { return current_day - 1 >= 0 && current_day - 1 < 16 ? current_day - 1 : -1; }

static int last_night_target_of(int p) {
    int n = last_night_index();
    if (n == -1) return -1;
    int t = players[p].last_night_target[n];
    return is_player_slot(t) ? t : -1;
}

// The player executed yesterday, -1 when there is none. The prologue day has no vote, so on day 1
// nobody has been executed yet, whatever the table holds.
static int executed_yesterday() {
    int n = last_night_index();
    if (n < 1) return -1;
    int t = executed_by_day[n];
    return is_player_slot(t) ? t : -1;
}

// The village has heard p's result of last night, on t: from now on the character list names t on that
// night. A result held but never told (the medium's reading of the first victim, a seer's nights
// before its claim) stays p's own.
static void told(int p, int t) {
    const int n = last_night_index();
    if (n != -1) players[p].told_target[n] = t;
}

// The human's claim, when it has not claimed yet: the line its situation gives, then the record.
static void human_claim(int p, int role) {
    PlayerState& me = players[p];
    if (me.claimed_role != -1) return;
    if (me.claim_reason == Plain) me.claim_reason = claim_situation(p, role);
    say_tagged(p, claim_line(role, me.claim_reason), role == Seer ? TagSeerClaimed : TagMediumClaimed, 0, 0);
    record_claim(p, role);
    if (role == Seer)
        update_beliefs_on_seer_claim(p);
    else
        update_beliefs_on_medium_claim(p);
}

// A result line carries its tag, but not after a claim made to escape the execution.
static int result_tag(int p, int tag) { return players[p].claim_reason == AvoidExecution ? TagNone : tag; }

// The human has acted in the reports; in the discussion it may speak again.
static void human_reported(int p) {
    if (theme != ThemeDiscussion) a_f[p] = 1;
    reported_today[p] = 1;
}

void human_seer_statement(int p, int t, int tag) {
    if (!is_player_slot(p)) return;
    PlayerState& me = players[p];
    human_claim(p, Seer);
    if (is_player_slot(t)) {
        me.announced_verdicts[t] = me.verdicts[t];
        if (tag == TagSeerBlack) me.black_announced[t] = 1;
        told(p, t);
        say_about_tagged(p, tag == TagSeerBlack ? 261 : 259, t, result_tag(p, tag), 0, 0);  // found PU on PX
        update_beliefs_on_seer_result(p, t, me.verdicts[t]);
    }
    human_reported(p);
}

void human_medium_statement(int p, int t, int tag) {
    if (!is_player_slot(p)) return;
    PlayerState& me = players[p];
    human_claim(p, Medium);
    if (is_player_slot(t)) me.announced_verdicts[t] = me.verdicts[t];
    if (current_day <= 1) {
        say(p, 47, 0, 0);  // nobody executed yet: no result to give
    } else if (is_player_slot(t)) {
        if (tag == TagMediumBlack) me.black_announced[t] = 1;
        told(p, t);
        say_about_tagged(p, tag == TagMediumBlack ? 277 : 271, t, result_tag(p, tag), 0, 0);  // read PX: PU
    }
    if (is_player_slot(t)) update_beliefs_on_medium_result(p, t, me.verdicts[t]);
    human_reported(p);
}

int count_black_results_given(int player) {
    if (!is_player_slot(player)) return 0;
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].in_game && players[player].black_announced[i]) ++n;
    return n;
}

// The result line on t, by the speaker's verdict: the seer's Human 259 and Werewolf 261, the
// medium's 271 and 277; a Werewolf line marks t as announced black; none for no result. Returns the
// queue slot, -1 when nothing was queued. A line the full queue drops counts as told all the same.
static int say_result(int p, int t, int role, int white_tag, int black_tag) {
    PlayerState& me = players[p];
    const bool seer = role == Seer;
    if (me.verdicts[t] != VerdictNone) told(p, t);
    if (me.verdicts[t] == VerdictHuman) return say_about_tagged(p, seer ? 259 : 271, t, white_tag, 0, 0);
    if (me.verdicts[t] == VerdictWerewolf) {
        me.black_announced[t] = 1;
        return say_about_tagged(p, seer ? 261 : 277, t, black_tag, 0, 0);
    }
    return -1;
}

void claim_seer(int p) {
    if (!is_player_slot(p)) return;
    PlayerState& me = players[p];
    if (me.role != Seer && last_night_target_of(p) == -1) fake_seer_choice(p);
    const int t = last_night_target_of(p);
    if (me.claim_reason == Plain) me.claim_reason = claim_situation(p, Seer);
    if (t != -1) me.announced_verdicts[t] = me.verdicts[t];
    say_tagged(p, claim_line(Seer, me.claim_reason), TagSeerClaimed, 0, 0);
    if (t != -1) say_result(p, t, Seer, result_tag(p, TagSeerWhite), result_tag(p, TagSeerBlack));
    record_claim(p, Seer);
    update_beliefs_on_seer_claim(p);
}

void claim_medium(int p) {
    if (!is_player_slot(p)) return;
    PlayerState& me = players[p];
    if (me.role != Medium && last_night_target_of(p) == -1) fake_medium_result(p);
    const int t = last_night_target_of(p);
    if (me.claim_reason == Plain) me.claim_reason = claim_situation(p, Medium);
    say_tagged(p, claim_line(Medium, me.claim_reason), TagMediumClaimed, 0, 0);
    if (t != -1) me.announced_verdicts[t] = me.verdicts[t];
    if (current_day == 1)
        say(p, 47, 0, 0);  // the first victim's reading is not told: nobody has been executed yet
    else if (t != -1)
        say_result(p, t, Medium, result_tag(p, TagMediumWhite), result_tag(p, TagMediumBlack));
    record_claim(p, Medium);
    update_beliefs_on_medium_claim(p);
}

// The claimant's result of last night, true or invented. Both return the slot of the result line, -1
// when none was queued.
int announce_seer_result(int p) {
    if (!is_player_slot(p)) return -1;
    PlayerState& me = players[p];
    if (me.role != Seer && last_night_target_of(p) == -1) fake_seer_choice(p);
    const int t = last_night_target_of(p);
    if (t == -1) return -1;
    me.announced_verdicts[t] = me.verdicts[t];
    int slot = say_result(p, t, Seer, TagSeerWhite, TagSeerBlack);
    // Only a daily black result on a real werewolf counts as the madman's hit, not one told with the claim.
    if (me.verdicts[t] == VerdictWerewolf && me.role == Madman && players[t].role == Werewolf)
        game_stats[p].counters[StatMadmanBlackHits] = 1;
    update_beliefs_on_seer_result(p, t, me.verdicts[t]);
    return slot;
}

// The medium's reading tells it which seer claimant lied about t. A werewolf knows its partner and
// keeps that guess whatever it hears.
static void medium_judges_black_callers(int p, int t) {
    PlayerState& me = players[p];
    for (int q = 0; q < player_slot_count; ++q) {
        if (players[t].black_called_by[q] != 1) continue;
        int g = me.role_guess[q];
        if (g != GuessNone && g != GuessFake && g != GuessGenuine) continue;
        if (me.role == Werewolf) {
            if (q == me.partner) continue;
            me.role_guess[q] = t == me.partner ? GuessGenuine : GuessMadman;
        } else if (me.role == Medium) {
            me.role_guess[q] = me.verdicts[t] == VerdictWerewolf ? GuessGenuine : GuessFake;
        }
    }
}

int announce_medium_result(int p) {
    if (!is_player_slot(p)) return -1;
    PlayerState& me = players[p];
    if (me.role != Medium && last_night_target_of(p) == -1) fake_medium_result(p);
    const int t = last_night_target_of(p);
    if (t == -1) return -1;
    me.announced_verdicts[t] = me.verdicts[t];
    int slot = say_result(p, t, Medium, TagMediumWhite, TagMediumBlack);
    if (me.verdicts[t] != VerdictNone) medium_judges_black_callers(p, t);
    update_beliefs_on_medium_result(p, t, me.verdicts[t]);
    return slot;
}

int announce_result(int p) {
    if (!is_player_slot(p) || players[p].claimed_role == -1) return 0;
    int slot = -1;
    if (players[p].claimed_role == Seer) slot = announce_seer_result(p);
    if (players[p].claimed_role == Medium) slot = announce_medium_result(p);
    a_f[p] = 1;
    reported_today[p] = 1;
    // With nothing to report the turn still passes on, so the other claimants get theirs.
    if (slot == -1) hand_over(-1, theme == ThemeDiscussion ? TagNextSpeaker : TagNextTurn);
    return 1;
}

// One cell of the invented-result tables. n 0 draws nothing and gives Human; otherwise rand() % n is
// drawn once and 0 gives Werewolf, or, in a mostly-black cell, gives Human.
struct InventedOdds {
    int n;
    bool mostly_black;
};

// By persona column, black results already given (0 or 1; two or more give only Human) and day index
// 1, 2, 3, 4 or more: a false seer calls black more readily as the days go by, a false medium never
// on the first day.
static const InventedOdds fake_seer_odds[3][2][4] = {
    {{{3, false}, {2, false}, {3, true}, {3, true}}, {{0, false}, {5, false}, {3, false}, {2, false}}},
    {{{4, false}, {3, false}, {2, false}, {2, false}}, {{0, false}, {10, false}, {4, false}, {3, false}}},
    {{{10, false}, {5, false}, {3, false}, {3, false}}, {{0, false}, {20, false}, {10, false}, {5, false}}},
};

static const InventedOdds fake_medium_odds[3][2][4] = {
    {{{0, false}, {5, false}, {3, false}, {2, true}}, {{0, false}, {0, false}, {50, false}, {50, false}}},
    {{{0, false}, {10, false}, {5, false}, {2, true}}, {{0, false}, {0, false}, {100, false}, {100, false}}},
    {{{0, false}, {20, false}, {10, false}, {5, true}}, {{0, false}, {0, false}, {0, false}, {0, false}}},
};

// The invented verdict on t. Someone the liar takes for a werewolf or the madman is called Human, and
// a werewolf never calls its partner black.
static int invented_verdict(int p, int t, const InventedOdds (&odds)[3][2][4]) {
    const PlayerState& me = players[p];
    if (me.role_guess[t] == GuessWerewolf || me.role_guess[t] == GuessMadman) return VerdictHuman;
    if (me.role == Werewolf && t == me.partner) return VerdictHuman;
    int column = -1;
    for (int c = 0; c < 3; ++c)
        if (persona_in_group(p, 3 + c)) column = c;
    const int b = count_black_results_given(p);
    const int d = current_day;
    if (column == -1 || b >= 2 || d < 1) return VerdictHuman;
    const InventedOdds& cell = odds[column][b][d < 4 ? d - 1 : 3];
    if (cell.n == 0) return VerdictHuman;
    bool hit = game_rand() % cell.n == 0;
    return hit != cell.mostly_black ? VerdictWerewolf : VerdictHuman;
}

void fake_seer_choice(int p) {
    if (!is_player_slot(p)) return;
    const int n = last_night_index();
    if (n == -1) return;  // no night has passed yet
    const int t = pick_talkative_unjudged(p);
    players[p].last_night_target[n] = t;
    if (t == -1) return;
    players[p].verdicts[t] = invented_verdict(p, t, fake_seer_odds);
}

void fake_medium_result(int p) {
    if (!is_player_slot(p)) return;
    const int n = last_night_index();
    if (n == -1) return;
    const int t = executed_yesterday();
    players[p].last_night_target[n] = t;
    if (t == -1) return;
    players[p].verdicts[t] = invented_verdict(p, t, fake_medium_odds);
}
