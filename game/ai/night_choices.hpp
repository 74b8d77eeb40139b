#pragma once
// The computer players' night: the werewolves' attack plan and victim, the seer's divination, the
// hunter's guard, the medium's reading, and the werewolves' strategies for the first night.

// What the werewolves go for tonight; the partner of a human werewolf proposes it as line 211 + plan.
enum AttackPlan : int {
    PlanNone = 0,                // nothing to propose: a player without a claim
    PlanTrueSeer = 1,            // our side can tell which seer is real: attack it
    PlanSeerNoHunter = 2,        // the hunter seems to be gone: the seer
    PlanRivalSeer = 3,           // the rival seer, before it gives us a black result
    PlanSeerPastHunter = 4,      // the medium must not speak, but a hunter is around: the seer we can reach
    PlanAnySeer = 5,             // the seers; one of them is the madman, never mind
    PlanTrueMedium = 6,          // our side can tell which medium is real: attack it
    PlanMedium = 7,              // the medium's results must not come out
    PlanMediumNoHunter = 8,      // the hunter seems to be gone: the medium
    PlanAnyMedium = 9,           // the mediums; one of them is the madman, never mind
    PlanHiddenRoles = 10,        // hidden roles: players without results or judged human
    PlanWhereRoleHides = 11,     // the claims are sorted out: where a role hides
    PlanVillagerNotSeer = 12,    // the seer would be the target, but a hunter is around: a villager
    PlanVillagerNotMedium = 13,  // the same for the medium
    PlanUnclear = 14,            // the situation is unclear: a villager
    PlanNoSeerLeft = 15,         // no real seer is left: villagers
    PlanMostVoted = 16,          // the same words: the players the vote went to
    PlanAnyone = 17,             // anyone (never planned)
    PlanNothingElse = 18,        // nothing else to do: a villager
    PlanSpareRival = 19,         // a black result, but the rival claimant would be too much: a villager
    PlanNoRoleLeft = 20,         // we and all the roles are out: someone without a role
};

AttackPlan plan_wolf_attack(int wolf);
int choose_attack_target(int wolf);  // -1: no choice
int count_dead_unsuspected(int wolf);
int any_dead_with_guess(int wolf, int guess);
int attack_plan_persona_test(int wolf, int n);
int random_attack_target();  // the night's victim when no werewolf chose one

// Each sets its role's last_night_target for tonight and returns the target (-1: none or no one).
int ai_divine();
int ai_guard();
int ai_spirit_read();
int pick_divination_target(int seer);
int pick_talkative_unjudged(int player);
int pick_guard_target(int hunter);

// The computer werewolves' first-night strategies (Night of day 0, the human not a werewolf).
void set_first_night_wolf_strategies();
