#include "game/come_out.hpp"

#include "game/players.hpp"

// A wanted value matches a count when it is -1 (any), equal to it, or both are 3 or more.
static int count_matches(int wanted, int count) {
    return wanted == -1 || wanted == count || (wanted >= 3 && count >= 3);
}

int claims_match(int seers, int mediums) {
    return count_matches(seers, count_seer_claims()) && count_matches(mediums, count_medium_claims());
}

int living_claims_match(int seers, int mediums) {
    return count_matches(seers, count_living_seer_claims()) && count_matches(mediums, count_living_medium_claims());
}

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
