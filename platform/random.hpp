#pragma once
#include <cstdint>

// The game's one random generator: state = state * 214013 + 2531011, output (state >> 16) & 0x7FFF.
// Dice, flashing text and every computer decision draw from it, so a seed replays a whole game.
void game_srand(uint32_t seed);
int game_rand();  // 0..32767
uint32_t game_rand_state();
