/*
 * Chooses the computer players' night actions: the werewolf attack, the seer's divination, the
 * hunter's guard, the medium's reading and the first-night split of werewolf strategies.
 * plan_wolf_attack reduces the living seer and medium claims, the deaths and the werewolf's
 * guesses to an AttackPlan, and choose_attack_target turns that plan into a slot, falling back to
 * unclaimed players. ai_divine, ai_guard and ai_spirit_read each record their choice in
 * last_night_target[current_day]. The divination and the reading also write a verdict from the
 * target's true role. Most choices weigh the shared talk_count, vote_tally, public_standing and
 * per-player trust.
 */
#include "game/ai/night_choices.hpp"

#include "game/ai/beliefs.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/talk_queue.hpp"
#include "game/village_clock.hpp"
#include "platform/random.hpp"

static bool guessed_wolf_side(int w, int i) {
    return players[w].role_guess[i] == GuessWerewolf || players[w].role_guess[i] == GuessMadman;
}
// In Authority mode the human's slot is never an attack target.
static bool authority_human(int i) { return game_mode == Authority && i == human_slot; }

// Counts dead in-game players who never claimed, have public_standing of 0 or less and are not
// guessed by w as werewolf or madman; 0 for an invalid w.
int count_dead_unsuspected(int w) {
    if (!is_player_slot(w)) return 0;
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i) {
        const PlayerState& p = players[i];
        if (p.in_game && p.dead && p.claimed_role == -1 && public_standing[i] <= 0 && !guessed_wolf_side(w, i)) ++n;
    }
    return n;
}

// 1 as soon as any dead in-game player carries that guess from w, otherwise 0.
int any_dead_with_guess(int w, int guess) {
    if (!is_player_slot(w)) return 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].in_game && players[i].dead && players[w].role_guess[i] == guess) return 1;
    return 0;
}

// False for n of 2 or less, and true for 5 or more. n = 3 passes only with persona group 3, and n
// = 4 passes unless w is in persona group 5.
int attack_plan_persona_test(int w, int n) {
    if (n <= 2) return 0;
    if (n == 3) return persona_in_group(w, 3);
    if (n == 4) return persona_in_group(w, 5) ? 0 : 1;
    return 1;
}

// The plan is picked by the living claim counts (S, M) and, within each pair, by the first rule
// that holds.
AttackPlan plan_wolf_attack(int w) {
    if (!is_player_slot(w)) return PlanNone;
    const PlayerState& me = players[w];
    int p = me.partner;
    bool partner_alive = player_is_alive(p);

    int S = count_living_seer_claims(), M = count_living_medium_claims();
    // Capping at 3 folds larger counts into the S == 3 and M == 3 branches; only (3, 3) reaches
    // the final PlanNone.
    if (S > 3) S = 3;
    if (M > 3) M = 3;
    bool seer_dead = any_dead_with_guess(w, GuessSeer);
    bool medium_dead = any_dead_with_guess(w, GuessMedium);

    // Counts dead seer claimants whose slot appears among the sixteen attack_targets entries; the
    // break counts each claimant once.
    int seers_killed = 0;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!players[i].in_game || !players[i].dead || players[i].claimed_role != Seer) continue;
        for (int d = 0; d < 16; ++d)
            if (attack_targets[d] == i) {
                ++seers_killed;
                break;
            }
    }
    // own_seer and own_medium count w and its living partner among the claimants, so each is 0, 1
    // or 2.
    int own_seer = (me.claimed_role == Seer) + (partner_alive && players[p].claimed_role == Seer);
    int own_medium = (me.claimed_role == Medium) + (partner_alive && players[p].claimed_role == Medium);

    // Only the lowest living slot that w guesses as madman is looked at; later madman guesses are
    // ignored.
    bool mad_seer = false, mad_medium = false;
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i) && me.role_guess[i] == GuessMadman) {
            mad_seer = players[i].claimed_role == Seer;
            mad_medium = players[i].claimed_role == Medium;
            break;
        }
    // The partner half tests only is_player_slot, so an unclaimed partner with public_standing of
    // 1 or more counts even when dead.
    bool exposed = (me.claimed_role == -1 && public_standing[w] >= 1) ||
                   (is_player_slot(p) && players[p].claimed_role == -1 && public_standing[p] >= 1);
    int n = count_dead_unsuspected(w);
    // g0 tests n and g1 tests n + 1. For example, with n = 3, g0 depends on persona group 3, while
    // g1 (n = 4) passes unless w is in group 5.
    bool g0 = attack_plan_persona_test(w, n), g1 = attack_plan_persona_test(w, n + 1);
    // V is the plan several branches return when a madman or own claimant covers the role:
    // PlanMostVoted after exactly one seer claimant was attacked, otherwise PlanWhereRoleHides.
    AttackPlan V = seers_killed == 1 ? PlanMostVoted : PlanWhereRoleHides;
    // seer_gone is used by most branches, but the (2, 1), (2, 2), (0, 3) and (1, 3) rules test
    // seer_dead or seers_killed on their own.
    bool seer_gone = seer_dead || seers_killed == 2;

    if ((S == 2 && M == 3) || (S == 3 && M == 2)) return PlanNoRoleLeft;
    if (S == 0 && M == 0) return seer_gone ? PlanNoSeerLeft : seers_killed == 1 ? PlanMostVoted : PlanHiddenRoles;
    if (S == 1 && M == 0) {
        if (seer_gone) return PlanNoSeerLeft;
        if (own_seer >= 1 || mad_seer) return V;
        return g0 ? PlanSeerNoHunter : PlanVillagerNotSeer;
    }
    if (S == 2 && M == 0) {
        if (seer_gone) return PlanNoSeerLeft;
        if (own_seer == 0 && mad_seer) return PlanTrueSeer;
        if (own_seer == 0) return g1 ? PlanAnySeer : PlanUnclear;
        if (mad_seer) return V;
        if (exposed) return PlanSpareRival;
        return g1 ? PlanTrueSeer : PlanUnclear;
    }
    if (S == 3 && M == 0) return exposed ? PlanSpareRival : PlanRivalSeer;
    if (S == 0 && M == 1) {
        if (seer_gone) return PlanNoSeerLeft;
        if (mad_medium || own_medium >= 1) return V;
        if (medium_dead) return PlanHiddenRoles;
        return g0 ? PlanMediumNoHunter : PlanVillagerNotMedium;
    }
    if (S == 1 && M == 1) {
        if (seer_gone) return PlanNoSeerLeft;
        if (own_seer == 0 && !mad_seer && !mad_medium && own_medium == 0 && exposed) return PlanSeerPastHunter;
        if (own_seer == 0 && !mad_seer) return g0 ? PlanSeerNoHunter : PlanVillagerNotSeer;
        if (mad_medium || own_medium >= 1) return V;
        if (medium_dead) return PlanHiddenRoles;
        return g0 ? PlanMediumNoHunter : PlanVillagerNotMedium;
    }
    if (S == 2 && M == 1) {
        if (seer_dead) return PlanNoSeerLeft;
        if (own_seer == 0 && mad_seer) return PlanTrueSeer;
        if (own_seer == 0) return PlanAnySeer;
        if (mad_seer && own_medium == 0) return g0 ? PlanMediumNoHunter : PlanVillagerNotMedium;
        if (mad_seer) return V;
        if (own_medium == 0) return PlanTrueSeer;
        return g1 ? PlanTrueSeer : PlanUnclear;
    }
    if (S == 3 && M == 1) return own_medium >= 1 || exposed ? PlanNothingElse : PlanRivalSeer;
    if (S == 0 && M == 2) {
        if (seer_gone) return PlanNoSeerLeft;
        if (mad_medium && own_medium >= 1) return PlanWhereRoleHides;
        if (mad_medium || own_medium >= 1) return g1 ? PlanTrueMedium : PlanHiddenRoles;
        return g1 ? PlanAnyMedium : PlanHiddenRoles;
    }
    if (S == 1 && M == 2) {
        if (seer_gone) return PlanNoSeerLeft;
        if (own_seer == 0 && mad_seer) return V;
        if (own_seer == 0 && own_medium == 0) return PlanNone;
        if (own_seer == 0 && exposed) return mad_medium ? PlanVillagerNotSeer : PlanMedium;
        if (own_seer == 0) return g0 ? PlanSeerNoHunter : PlanVillagerNotSeer;
        if (mad_medium) return V;
        if (own_medium == 0) return g1 ? PlanAnyMedium : PlanHiddenRoles;
        return PlanHiddenRoles;
    }
    if (S == 2 && M == 2) {
        if (seer_dead || seers_killed >= 1) return PlanNothingElse;
        if (own_seer == 0 && mad_seer) return own_medium == 0 ? PlanNone : PlanTrueSeer;
        if (own_seer == 0 && own_medium == 0) return PlanNone;
        if (own_seer == 0 && exposed) return PlanMedium;
        if (own_seer == 0) return PlanAnySeer;
        if (!mad_seer) return PlanTrueSeer;
        if (own_medium == 0) return PlanNone;
        return PlanWhereRoleHides;
    }
    if (S == 0 && M == 3) {
        if (seer_dead) return PlanNoSeerLeft;
        if (seers_killed == 1) return PlanMostVoted;
        if (seers_killed == 2) return PlanNothingElse;
        if (mad_medium) return g1 ? PlanTrueMedium : PlanHiddenRoles;
        return g1 ? PlanAnyMedium : PlanHiddenRoles;
    }
    if (S == 1 && M == 3) {
        if (seer_dead && seers_killed >= 1) return PlanNothingElse;
        if (own_seer == 0 && mad_seer) return PlanHiddenRoles;
        if (mad_medium) return g1 ? PlanTrueMedium : PlanHiddenRoles;
        return g1 ? PlanAnyMedium : PlanHiddenRoles;
    }
    return PlanNone;  // 3+ seers and 3+ mediums
}

// One candidate for the attack lists: its slot and a sort key (talk or votes); {-1, -1} marks an
// empty entry.
struct AttackEntry {
    int slot, key;
};

// Largest key first; equal keys keep slot order; the empty entries (key -1) sink to the end.
static void sort_entries(AttackEntry* e) {
    // Insertion sort over all sixteen entries whatever player_slot_count is. The strict > keeps
    // equal keys in order, so keys 3, -1, 5 become 5, 3, -1.
    for (int i = 1; i < 16; ++i)
        for (int j = i; j > 0 && e[j].key > e[j - 1].key; --j) {
            AttackEntry t = e[j];
            e[j] = e[j - 1];
            e[j - 1] = t;
        }
}

// A werewolf never attacks itself or its partner, whatever its guesses say: the belief updates may
// rewrite the guess that would otherwise keep the partner out.
static bool attackable(int w, int i) {
    return player_is_alive(i) && i != w && i != players[w].partner && !authority_human(i);
}

int choose_attack_target(int w) {
    if (!is_player_slot(w)) return -1;
    const PlayerState& me = players[w];
    // Entries are first stored at their own slot index, so count tells how many filled entries
    // lead the list once it is sorted.
    AttackEntry list[16];
    for (AttackEntry& e : list) e = {-1, -1};
    int count = 0;
    AttackPlan plan = plan_wolf_attack(w);

    // This range test relies on the enum order: plans up to PlanAnySeer hunt seers, and the rest
    // of the range hunts mediums.
    if (plan >= PlanTrueSeer && plan <= PlanAnyMedium) {
        bool seers = plan <= PlanAnySeer;
        int guess = seers ? GuessSeer : GuessMedium;
        int role = seers ? Seer : Medium;
        for (int i = 0; i < player_slot_count; ++i) {
            if (!attackable(w, i)) continue;
            // An attackable player that w already guesses as the role is taken at once, before any
            // claimant is weighed.
            if (me.role_guess[i] == guess) return i;
            if (!guessed_wolf_side(w, i) && players[i].claimed_role == role) {
                list[i] = {i, talk_count[i]};
                ++count;
            }
        }
    } else if (plan == PlanMostVoted) {
        for (int i = 0; i < player_slot_count; ++i)
            if (attackable(w, i) && !guessed_wolf_side(w, i)) {
                list[i] = {i, vote_tally[i]};
                ++count;
            }
    }
    sort_entries(list);
    int choice = -1;
    // Takes the lowest trust among the listed candidates, with a coin flip on equal trust, so the
    // key order only decides which ties get the flip.
    for (int k = 0; k < count; ++k) {
        int q = list[k].slot;
        if (q == w) continue;
        if (choice == -1 || me.trust[q] < me.trust[choice] ||
            (me.trust[q] == me.trust[choice] && game_rand() % 2 == 0))
            choice = q;
    }
    // Plans outside the two lists leave count at 0, so they always reach the fallback.
    if (choice != -1) return choice;

    // The unclaimed fallback.
    for (AttackEntry& e : list) e = {-1, -1};
    count = 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (attackable(w, i) && players[i].claimed_role == -1 && !guessed_wolf_side(w, i)) {
            list[i] = {i, vote_tally[i]};
            ++count;
        }
    sort_entries(list);
    // A quirk-1 target is shy unless w has quirk 9. A shy first candidate is skipped one time in
    // ten, unless it is the only one.
    auto shy = [&](int q) { return players[q].quirk == 1 && me.quirk != 9; };
    for (int k = 0; k < count; ++k) {
        int q = list[k].slot;
        if (q == w) continue;
        if (choice == -1) {
            if (shy(q) && game_rand() % 10 == 0 && count != 1) continue;
            choice = q;
            continue;
        }
        int b = choice;
        // Replacement order: q wins over a current choice whose stance toward w is negative when
        // q's is not. A q with negative stance never replaces. Otherwise lower trust replaces (a
        // shy q fails one time in ten), equal trust replaces on a coin flip, and higher trust
        // replaces one time in twenty.
        bool b_trusts = players[b].stance[w] < 0, q_trusts = players[q].stance[w] < 0;
        if (b_trusts && !q_trusts) {
            choice = q;
        } else if (q_trusts) {
        } else if (me.trust[q] < me.trust[b]) {
            if (!(shy(q) && game_rand() % 10 == 0)) choice = q;
        } else if (me.trust[q] == me.trust[b]) {
            if (game_rand() % 2 == 0) choice = q;
        } else if (game_rand() % 20 == 0) {
            choice = q;
        }
    }
    // -1 when no attackable, unclaimed, unsuspected player is left.
    return choice;
}

// Returns -1 without living werewolves. Day 0 always takes the first victim, and later days draw
// slots until a living non-werewolf that is not the Authority human comes up.
int random_attack_target() {
    if (count_living_werewolves() == 0) return -1;
    if (current_day == 0) return slot_by_role(FirstVictim, 0);
    auto fits = [](int t) { return player_is_alive(t) && players[t].role != Werewolf && !authority_human(t); };
    bool any = false;
    for (int i = 0; i < player_slot_count; ++i)
        if (fits(i)) any = true;
    // The scan before the loop makes sure at least one slot fits, so the draw loop can end.
    if (!any) return -1;
    for (;;) {
        int t = game_rand() % 16;
        if (fits(t)) return t;
    }
}

// The first of the players that pass the test, replaced by a later one with less talk (styles 0 and
// 1) or more talk (other styles); an equal count replaces it on a coin flip.
template <typename Test>
static int pick_by_talk(int style, Test test) {
    // -1 when no player passes. For example, with talk counts 4, 2, 2 and style 0, the 4 is
    // replaced by the first 2, which the second 2 replaces on a coin flip.
    int choice = -1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!test(i)) continue;
        if (choice == -1) {
            choice = i;
            continue;
        }
        int a = talk_count[i], b = talk_count[choice];
        bool prefer_less = style == 0 || style == 1;
        if (a == b) {
            if (game_rand() % 2 == 0) choice = i;
        } else if (prefer_less ? a < b : a > b) {
            choice = i;
        }
    }
    return choice;
}

// A living player other than s for whom s holds no verdict yet (verdict 0).
static bool unjudged_by(int s, int i) { return player_is_alive(i) && i != s && players[s].verdicts[i] == 0; }

int pick_divination_target(int s) {
    if (!is_player_slot(s)) return -1;
    return pick_by_talk(players[s].target_style, [s](int i) { return unjudged_by(s, i); });
}

int pick_talkative_unjudged(int a) {
    if (!is_player_slot(a)) return -1;
    // Style 2 always prefers the most talk.
    return pick_by_talk(2, [a](int i) { return unjudged_by(a, i); });
}

int ai_divine() {
    int s = slot_by_role(Seer, 0);
    if (!player_is_alive(s)) return -1;
    bool any = false;
    for (int i = 0; i < player_slot_count; ++i)
        if (unjudged_by(s, i)) any = true;
    if (!any) {
        // With nobody left to divine, the night is still recorded, as -1, so the next day finds no
        // result for it.
        players[s].last_night_target[current_day] = -1;
        return -1;
    }
    int t = pick_divination_target(s);
    // The next day's claim logic reads this entry back at index current_day - 1.
    players[s].last_night_target[current_day] = t;
    // Only a true Werewolf reads black; every other role, the madman included, reads human.
    if (players[t].role == Werewolf) {
        players[s].verdicts[t] = VerdictWerewolf;
        game_stats[s].counters[StatWerewolvesDivined] += 1;
    } else {
        players[s].verdicts[t] = VerdictHuman;
    }
    return t;
}

// True when none of m's announced verdicts is positive.
static bool announced_no_black(int m) {
    for (int j = 0; j < player_slot_count; ++j)
        if (players[m].announced_verdicts[j] > 0) return false;
    return true;
}

static int first_living_claimant(int role) {
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i) && players[i].claimed_role == role) return i;
    return -1;
}

// Flips between a claimant and -1 for each living medium claimant without an announced black.
// Three such claimants return the third, and two return -1.
static int medium_toggle() {
    int choice = -1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!player_is_alive(i) || players[i].claimed_role != Medium || !announced_no_black(i)) continue;
        choice = choice == -1 ? i : -1;
    }
    return choice;
}

int pick_guard_target(int h) {
    if (!is_player_slot(h)) return -1;
    int style = players[h].target_style;
    auto living_seer_claimant = [](int i) { return player_is_alive(i) && players[i].claimed_role == Seer; };
    int choice = -1;
    // With no black among the living, a single seer claim guards the first living seer claimant,
    // and a single medium claim guards the first medium claimant.
    if (count_black_living() == 0) {
        if (claims_match(1, -1)) {
            choice = first_living_claimant(Seer);
            if (choice == -1) choice = medium_toggle();
        } else if (claims_match(-1, 1)) {
            choice = first_living_claimant(Medium);
            if (choice == -1) choice = pick_by_talk(style, living_seer_claimant);
        } else {
            choice = pick_by_talk(style, living_seer_claimant);
        }
    } else if (claims_match(-1, 1)) {
        // The loop keeps overwriting, so the highest such slot is guarded.
        for (int i = 0; i < player_slot_count; ++i)
            if (players[i].in_game && players[i].claimed_role == Medium && player_is_alive(i) && announced_no_black(i))
                choice = i;
    } else if (claims_match(-1, 2)) {
        // Two medium claims give a pick only alongside exactly one seer claim; otherwise the quiet
        // fallback below decides.
        if (claims_match(1, -1)) {
            choice = medium_toggle();
            if (choice == -1) choice = first_living_claimant(Seer);
        }
    } else if (claims_match(1, 3)) {
        choice = first_living_claimant(Seer);
    }
    // The fallback excludes h itself and any claimant or publicly suspected player; it can still
    // return -1.
    if (choice == -1)
        choice = pick_by_talk(style, [h](int i) {
            return player_is_alive(i) && i != h && players[i].claimed_role == -1 && public_standing[i] <= 0;
        });
    return choice;
}

int ai_guard() {
    int h = slot_by_role(Hunter, 0);
    if (!player_is_alive(h)) return -1;
    int t = pick_guard_target(h);
    // The target is recorded even when it is -1.
    players[h].last_night_target[current_day] = t;
    return t;
}

int ai_spirit_read() {
    int m = slot_by_role(Medium, 0);
    if (!player_is_alive(m)) return -1;
    // Day 0 reads the first victim, and later days read that day's executed player. An invalid
    // slot is recorded as the target but gets no verdict.
    int t = current_day == 0 ? slot_by_role(FirstVictim, 0) : executed_by_day[current_day];
    players[m].last_night_target[current_day] = t;
    if (is_player_slot(t)) players[m].verdicts[t] = players[t].role == Werewolf ? VerdictWerewolf : VerdictHuman;
    return t;
}

void set_first_night_wolf_strategies() {
    for (int i = 0; i < player_slot_count; ++i) {
        PlayerState& w = players[i];
        // Each living werewolf with StrategyNormal and a valid partner sets both its own strategy
        // and its partner's.
        if (!player_is_alive(i) || w.strategy != StrategyNormal || w.role != Werewolf || !is_player_slot(w.partner))
            continue;
        PlayerState& p = players[w.partner];
        int a = w.wolf_strategy, b = p.wolf_strategy;
        int mine = WolfStealth, theirs = WolfStealth;
        // Strategy split by wolf_strategy a (own) and b (partner): a = 0 makes w stealthy and the
        // partner fake unless b = 0. a = 1 makes w fake and the partner fake only when b = 1. Any
        // other a gives w stealth and the partner a fake claim when b = 1, and the reverse
        // otherwise, so a = 2 with b = 0 makes w fake and the partner stealthy.
        if (a == 0) {
            theirs = b == 0 ? WolfStealth : WolfFakeClaim;
        } else if (a == 1) {
            mine = WolfFakeClaim;
            theirs = b == 1 ? WolfFakeClaim : WolfStealth;
        } else {
            mine = b == 1 ? WolfStealth : WolfFakeClaim;
            theirs = b == 1 ? WolfFakeClaim : WolfStealth;
        }
        w.strategy = mine;
        p.strategy = theirs;
    }
}
