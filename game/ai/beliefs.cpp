#include "game/ai/beliefs.hpp"

#include "game/players.hpp"

void adjust_trust(int a, int b, int delta) {
    if (!is_player_slot(a) || !is_player_slot(b)) return;
    int32_t& t = players[a].trust[b];
    t += delta;
    if (t >= 100) t = 100;
    if (t <= 0) t = 0;
}

int persona_in_group(int player, int group) {
    if (!is_player_slot(player)) return 0;
    int p = players[player].persona;
    if (p < 1 || p > 9) return 0;
    if (group >= 0 && group <= 2) return (p - 1) / 3 == group;
    if (group >= 3 && group <= 5) return (p - 1) % 3 == group - 3;
    return 0;
}

// Not yet built: the belief updates. Until they are, trust and role guesses stay as dealt.
void update_beliefs_on_seer_claim(int) {}
void update_beliefs_on_seer_result(int, int, int) {}
void update_beliefs_on_medium_claim(int) {}
void update_beliefs_on_medium_result(int, int, int) {}
void update_trust_after_attack() {}
void update_trust_on_endorsement(int, int) {}
void update_trust_on_accusation(int, int) {}
