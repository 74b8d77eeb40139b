#pragma once
// The werewolves' night talk with a human werewolf, and the computer players' night actions: the
// attack, the divination, the guard and the medium's reading.

int plan_wolf_attack(int wolf);
int choose_attack_target(int wolf);
int count_dead_unsuspected(int wolf);
int any_dead_with_guess(int wolf, int guess);
int attack_plan_persona_test(int wolf, int n);
int random_attack_target();
int ai_divine();
int pick_divination_target(int seer);
int pick_talkative_unjudged(int player);
int ai_guard();
int pick_guard_target(int hunter);
int ai_spirit_read();
void theme_wolf_strategy();
void theme_wolf_night_talk();

// The computer werewolves' first-night strategies (Night of day 0, the human not a werewolf).
void set_first_night_wolf_strategies();
