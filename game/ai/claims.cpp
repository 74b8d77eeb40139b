#include "game/ai/claims.hpp"

#include "game/ai/beliefs.hpp"
#include "game/ai/come_out.hpp"
#include "game/game_scene.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"

void record_claim(int player, int role) {
    if (!is_player_slot(player)) return;
    players[player].claimed_role = role;
    if (role == Seer) seer_claim_order[player] = count_seer_claims();
    if (role == Medium) medium_claim_order[player] = count_medium_claims();
}

// Not yet built: a computer player's seer claim and first result. Nobody claims yet (try_claim).
void claim_seer(int) {}

// Not yet built: a computer player's medium claim and first result.
void claim_medium(int) {}

// Not yet built: the daily results of computer claimants; an unclaimed player has none.
int announce_result(int player) {
    if (!is_player_slot(player) || players[player].claimed_role == -1) return 0;
    return 0;
}

// Not yet built: the seer claimant's daily result.
void announce_seer_result(int) {}

// Not yet built: the medium claimant's daily result.
void announce_medium_result(int) {}

// The claim lines by ClaimReason; a reason that does not apply to the role gives the plain claim.
static const int seer_claim_lines[10] = {32, 36, 35, 37, 33, 32, 32, 34, 32, 32};
static const int medium_claim_lines[10] = {38, 43, 42, 44, 39, 45, 41, 40, 38, 46};

int claim_line(int role, int reason) {
    const int* lines = role == Seer ? seer_claim_lines : medium_claim_lines;
    return reason >= 0 && reason < 10 ? lines[reason] : lines[0];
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
        say_about_tagged(p, tag == TagSeerBlack ? 261 : 259, t, result_tag(p, tag), 0, 0);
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
        say_about_tagged(p, tag == TagMediumBlack ? 277 : 271, t, result_tag(p, tag), 0, 0);
    }
    if (is_player_slot(t)) update_beliefs_on_medium_result(p, t, me.verdicts[t]);
    human_reported(p);
}

// Not yet built: a false seer's invented target and result.
void fake_seer_choice(int) {}

// Not yet built: a false medium's invented result.
void fake_medium_result(int) {}

int count_black_results_given(int player) {
    if (!is_player_slot(player)) return 0;
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].in_game && players[player].black_announced[i]) ++n;
    return n;
}
