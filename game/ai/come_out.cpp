#include "game/ai/come_out.hpp"

#include "game/players.hpp"

// Not yet built: the come-out decision. Until it is, nobody comes out.
int decide_come_out(int) { return 0; }

// Not yet built: the reason the situation gives a claim; for now every claim is a plain one.
int claim_situation(int, int) { return Plain; }

// Not yet built beyond its frame: with decide_come_out never claiming, nobody claims here.
int try_claim(int player) {
    int c = decide_come_out(player);
    if (c == 0) return 0;
    return 0;
}
