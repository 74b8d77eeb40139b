#pragma once
// Seeds for the rule tests that need the game's dice to fall a given way.

#include <cstdint>
#include <vector>

#include "platform/random.hpp"

// The first seed from which the draws show the given dice faces, in order.
inline uint32_t seed_for(const std::vector<int>& faces) {
    for (uint32_t seed = 1;; ++seed) {
        game_srand(seed);
        bool ok = true;
        for (int f : faces) ok = ok && game_rand() % 6 + 1 == f;
        if (ok) return seed;
    }
}
