#include "game/ai/come_out.hpp"

#include "game/game_scene.hpp"
#include "game/players.hpp"

// Not yet built: the come-out decision. Until it is, nobody comes out.
int decide_come_out(int) { return 0; }

// p's own result on its target of last night, 0 when it has none (no target, or day 0).
static int own_last_result(const PlayerState& p) {
    if (current_day < 1 || current_day > 16) return VerdictNone;
    const int t = p.last_night_target[current_day - 1];
    return is_player_slot(t) ? p.verdicts[t] : VerdictNone;
}

// The reason the situation gives a claim of the role, before the claimant is counted: the first rule
// that holds.
int claim_situation(int player, int role) {
    if (!is_player_slot(player) || (role != Seer && role != Medium)) return Plain;
    const PlayerState& p = players[player];
    if (p.marked_for_execution) return AvoidExecution;
    if (role == Seer) {
        if (current_day >= 1 && own_last_result(p) == VerdictWerewolf) return FoundWerewolf;
        if (p.called_black) return GotBlackVerdict;
        if (claims_match(1, -1)) return FakeAppeared;
        if (claims_match(2, -1)) return ThirdClaimant;
        return Plain;
    }
    if (current_day >= 2 && own_last_result(p) == VerdictWerewolf) return FoundWerewolf;
    if (p.called_black) return GotBlackVerdict;
    if (black_result_state == 2) return WaitedForVerdict;
    if (claims_match(2, 0)) return CountFavours;
    if (claims_match(-1, 1)) return FakeAppeared;
    if (claims_match(-1, 2)) return ThirdClaimant;
    return Plain;
}

// Not yet built beyond its frame: with decide_come_out never claiming, nobody claims here.
int try_claim(int player) {
    int c = decide_come_out(player);
    if (c == 0) return 0;
    return 0;
}
