#include "game/ai/come_out.hpp"

#include "game/ai/claims.hpp"
#include "game/players.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"

// p's own result on its target of last night, 0 when it has none (no target, or day 0).
static int own_last_result(const PlayerState& p) {
    if (current_day < 1 || current_day > 16) return VerdictNone;
    const int t = p.last_night_target[current_day - 1];
    return is_player_slot(t) ? p.verdicts[t] : VerdictNone;
}

// The reasons that come before any count of the claims, the same for both roles and for the claim
// decision and its line: the claimant is about to be executed, has found a werewolf, or has been
// called one. Plain when none holds.
static int pressing_reason(const PlayerState& p, int role) {
    if (p.marked_for_execution) return AvoidExecution;
    // The medium's first reading (the first-day victim) is never black: its test starts on day 2.
    const int first_day = role == Seer ? 1 : 2;
    if (current_day >= first_day && own_last_result(p) == VerdictWerewolf) return FoundWerewolf;
    if (p.called_black) return GotBlackVerdict;
    return Plain;
}

// The reason the situation gives a claim of the role, before the claimant is counted: the first rule
// that holds.
int claim_situation(int player, int role) {
    if (!is_player_slot(player) || (role != Seer && role != Medium)) return Plain;
    const PlayerState& p = players[player];
    const int pressing = pressing_reason(p, role);
    if (pressing != Plain) return pressing;
    if (role == Seer) {
        if (claims_match(1, -1)) return FakeAppeared;
        if (claims_match(2, -1)) return ThirdClaimant;
        return Plain;
    }
    if (black_result_state == 2) return WaitedForVerdict;
    if (claims_match(2, 0)) return CountFavours;
    if (claims_match(-1, 1)) return FakeAppeared;
    if (claims_match(-1, 2)) return ThirdClaimant;
    return Plain;
}

// The answers of decide_come_out.
enum { NoClaim = 0, ClaimSeer = 1, ClaimMedium = 2 };

// The dice tests: all n dice show 1 (n = 1: the die shows 1).
static bool all_ones(int n) { return roll_dice(n, 0) == n; }

// The claim, with a reason when one is given; Plain leaves the morning's reason for the claim line.
static int claim_as(PlayerState& p, int role, int reason) {
    if (reason != Plain) p.claim_reason = reason;
    return role;
}

// (S, M) as a table index 0..8 (S + 3 * M), or -1 when either count is 3 or more.
static int pattern_index() {
    const int s = count_seer_claims(), m = count_medium_claims();
    return s <= 2 && m <= 2 ? s + 3 * m : -1;
}

static int decide_seer(PlayerState& p) {
    const int pressing = pressing_reason(p, Seer);
    if (pressing != Plain) return claim_as(p, ClaimSeer, pressing);
    const int s = count_seer_claims();
    const bool bold = p.seer_claim_style == 1;
    if (s == 0) return bold != all_ones(2) ? claim_as(p, ClaimSeer, Plain) : NoClaim;
    if (s == 1) {
        const bool go = bold ? !all_ones(3) : all_ones(1);
        return go ? claim_as(p, ClaimSeer, FakeAppeared) : NoClaim;
    }
    if (s == 2) return claim_as(p, ClaimSeer, ThirdClaimant);
    return NoClaim;
}

// One cell of the medium's pattern table: the reason, the dice test (0: none, n: n dice all ones, 12:
// the die shows 1 or 2) and whether the test must hold (when) or fail (unless).
struct MediumCell {
    int reason, dice;
    bool unless;
};

// [pattern S + 3 * M][medium_claim_style]
static const MediumCell medium_cells[9][3] = {
    {{Plain, 3, false}, {Plain, 3, false}, {Plain, 1, false}},                          // (0, 0)
    {{Plain, 3, false}, {Plain, 3, false}, {Plain, 1, true}},                           // (1, 0)
    {{CountFavours, 1, false}, {CountFavours, 3, true}, {CountFavours, 1, true}},       // (2, 0)
    {{FakeAppeared, 1, false}, {FakeAppeared, 1, false}, {FakeAppeared, 3, true}},      // (0, 1)
    {{FakeAppeared, 1, false}, {FakeAppeared, 1, true}, {FakeAppeared, 3, true}},       // (1, 1)
    {{FakeAppeared, 12, false}, {FakeAppeared, 2, true}, {FakeAppeared, 3, true}},      // (2, 1)
    {{ThirdClaimant, 0, false}, {ThirdClaimant, 0, false}, {ThirdClaimant, 3, true}},   // (0, 2)
    {{ThirdClaimant, 0, false}, {ThirdClaimant, 0, false}, {ThirdClaimant, 3, true}},   // (1, 2)
    {{ThirdClaimant, 0, false}, {ThirdClaimant, 0, false}, {ThirdClaimant, 0, false}},  // (2, 2)
};

static bool cell_holds(const MediumCell& c) {
    if (c.dice == 0) return true;
    const bool hit = c.dice == 12 ? roll_dice(1, 0) <= 2 : all_ones(c.dice);
    return hit != c.unless;
}

static int decide_medium(PlayerState& p) {
    const int pressing = pressing_reason(p, Medium);
    if (pressing != Plain) return claim_as(p, ClaimMedium, pressing);
    const int style = p.medium_claim_style;
    if (style < 0 || style > 2) return NoClaim;
    if (black_result_state == 1) {
        if (style == 0) return NoClaim;
        if (style == 1 && all_ones(1)) return NoClaim;
        return claim_as(p, ClaimMedium, BlackVerdictOut);
    }
    if (black_result_state == 2) return claim_as(p, ClaimMedium, style == 0 ? WaitedForVerdict : Plain);
    const int i = pattern_index();
    if (i == -1) return NoClaim;
    const MediumCell& c = medium_cells[i][style];
    return cell_holds(c) ? claim_as(p, ClaimMedium, c.reason) : NoClaim;
}

enum FakeVariant { SeerFirst, MediumFirst, EitherRole };

// The role a called-black or cornered false claimant takes by the pattern, NoClaim for none; by
// variant (medium-first and either-role alike) and pattern S + 3 * M.
static const int cornered_roles[2][9] = {
    {ClaimSeer, ClaimMedium, ClaimMedium, ClaimSeer, ClaimSeer, ClaimMedium, ClaimSeer, ClaimSeer, NoClaim},
    {ClaimMedium, ClaimMedium, ClaimMedium, ClaimSeer, ClaimMedium, ClaimMedium, ClaimSeer, ClaimSeer, NoClaim},
};

// The madman and the werewolves' false claims. A stop value in strategy ends them for good.
static int decide_fake(PlayerState& p) {
    const bool madman = p.role == Madman;
    const int stop = madman ? MadmanStealth : WolfStealth;
    if (p.strategy == stop) return NoClaim;
    int variant;
    // Seer-first is tested first: a style-0 player stays in it whatever its strategy.
    if (p.madman_claim_style == 0 || p.strategy == MediumGiveUp)
        variant = SeerFirst;
    else if (p.madman_claim_style == 1 || p.strategy == SeerGiveUp)
        variant = MediumFirst;
    else if (p.madman_claim_style == 2)
        variant = EitherRole;
    else
        return NoClaim;
    const int i = pattern_index();
    auto give_up = [&](int value) {
        p.strategy = value;
        return NoClaim;
    };

    if (p.called_black || p.marked_for_execution) {
        const int role = i == -1 ? NoClaim : cornered_roles[variant == SeerFirst ? 0 : 1][i];
        if (role == NoClaim) return give_up(stop);
        return claim_as(p, role, p.called_black ? GotBlackVerdict : AvoidExecution);
    }
    if (i == -1) return NoClaim;
    const int s = i % 3, m = i / 3;

    if (variant == SeerFirst) {
        if (s == 0) return all_ones(2) ? NoClaim : claim_as(p, ClaimSeer, Plain);
        if (s == 1) return all_ones(2) ? NoClaim : claim_as(p, ClaimSeer, FakeAppeared);
        return give_up(m == 2 ? stop : SeerGiveUp);
    }
    if (variant == MediumFirst) {
        switch (i) {
        case 0: return all_ones(3) ? claim_as(p, ClaimMedium, Plain) : NoClaim;
        // The werewolf follows the madman here too.
        case 1: return all_ones(1) ? claim_as(p, ClaimMedium, Plain) : NoClaim;
        case 2: return all_ones(3) ? NoClaim : claim_as(p, ClaimMedium, CountFavours);
        case 3: return all_ones(1) ? claim_as(p, ClaimMedium, FakeAppeared) : NoClaim;
        case 4: return all_ones(2) ? NoClaim : claim_as(p, ClaimMedium, FakeAppeared);
        case 5: return all_ones(3) ? NoClaim : claim_as(p, ClaimMedium, FakeAppeared);
        case 6:
            if (madman && all_ones(3)) return claim_as(p, ClaimMedium, Plain);
            return give_up(MediumGiveUp);
        case 7: return give_up(MediumGiveUp);
        default: return give_up(stop);
        }
    }
    switch (i) {
    case 0: return all_ones(2) ? NoClaim : claim_as(p, ClaimSeer, Plain);
    case 1: return all_ones(1) ? NoClaim : claim_as(p, ClaimMedium, Plain);
    case 2: return all_ones(2) ? NoClaim : claim_as(p, ClaimMedium, CountFavours);
    case 3: return all_ones(2) ? NoClaim : claim_as(p, ClaimSeer, Plain);
    case 4: return claim_as(p, all_ones(1) ? ClaimSeer : ClaimMedium, FakeAppeared);
    case 5: return all_ones(2) ? NoClaim : claim_as(p, ClaimMedium, FakeAppeared);
    case 6: return all_ones(3) ? NoClaim : claim_as(p, ClaimSeer, Plain);
    case 7: return all_ones(3) ? NoClaim : claim_as(p, ClaimSeer, FakeAppeared);
    default: return give_up(stop);
    }
}

// Whether p comes out now: 0 no, 1 as seer, 2 as medium. Sets claim_reason on a claim with a reason;
// a false claimant may change its strategy for the rest of the game.
int decide_come_out(int player) {
    if (!is_player_slot(player)) return NoClaim;
    PlayerState& p = players[player];
    if (p.claimed_role != -1) return NoClaim;
    switch (p.role) {
    case Seer: return decide_seer(p);
    case Medium: return decide_medium(p);
    case Madman:
    case Werewolf: return decide_fake(p);
    default: return NoClaim;
    }
}

// p claims now when decide_come_out says so; a claim is its act in the reports (in the discussion it
// may speak again).
int try_claim(int player) {
    const int c = decide_come_out(player);
    if (c == NoClaim) return 0;
    if (c == ClaimSeer)
        claim_seer(player);
    else
        claim_medium(player);
    if (theme != ThemeDiscussion) a_f[player] = 1;
    reported_today[player] = 1;
    return 1;
}
