/*
 * Holds the single generator state, which is 1 until game_srand sets it and can be read back
 * through game_rand_state.
 */
#include "platform/random.hpp"

static uint32_t random_state = 1;

void game_srand(uint32_t seed) { random_state = seed; }

int game_rand() {
    random_state = random_state * 214013u + 2531011u;
    return int((random_state >> 16) & 0x7FFF);
}

uint32_t game_rand_state() { return random_state; }
