#pragma once
// What the computer players believe: trust in each other and guesses of each other's roles.

void adjust_trust(int a, int b, int delta);
int persona_in_group(int player, int group);
void update_beliefs_on_seer_claim(int seer);
void update_beliefs_on_seer_result(int seer, int target, int verdict);
void update_beliefs_on_medium_claim(int medium);
void update_beliefs_on_medium_result(int medium, int target, int verdict);
void update_trust_after_attack();
void update_trust_on_endorsement(int speaker, int target);
void update_trust_on_accusation(int speaker, int target);
