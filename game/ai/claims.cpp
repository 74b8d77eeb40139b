#include "game/ai/claims.hpp"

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

// Not yet built in full: the claim line and the result line only, without the claim's reason and the
// listeners' belief updates, so that the human's statement is seen and the talk goes on.
static void human_statement(int player, int role, int claim_line, int target, int tag, int result_line) {
    if (!is_player_slot(player)) return;
    PlayerState& p = players[player];
    if (p.claimed_role == -1) {
        say_tagged(player, claim_line, role == Seer ? TagSeerClaimed : TagMediumClaimed, 0, 0);
        record_claim(player, role);
    }
    if (!is_player_slot(target)) return;
    p.announced_verdicts[target] = p.verdicts[target];
    if (p.verdicts[target] > 0) p.black_announced[target] = 1;
    say_about_tagged(player, result_line, target, tag, 0, 0);
}

void human_seer_statement(int player, int target, int tag) {
    human_statement(player, Seer, 32, target, tag, tag == TagSeerBlack ? 261 : 259);
}

void human_medium_statement(int player, int target, int tag) {
    human_statement(player, Medium, 38, target, tag, tag == TagMediumBlack ? 277 : 271);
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
