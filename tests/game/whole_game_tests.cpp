#include <gtest/gtest.h>

#include "tests/game/whole_game.hpp"

class WholeGameTest : public ::testing::Test {
protected:
    void SetUp() override { setup_headless_game_platform(); }
    void TearDown() override {
        release_resources();
        shutdown_platform();
    }
};

static std::string joined(const std::vector<std::string>& faults) {
    std::string s;
    for (const std::string& f : faults) s += "\n  " + f;
    return s;
}

TEST_F(WholeGameTest, FirstDayVictimGamesRunToTheirEnd) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        GameWatch w = run_whole_game(seed, FreePlay, FirstVictim);
        std::vector<std::string> faults = check_finished_game(w);
        EXPECT_TRUE(faults.empty()) << "seed " << seed << joined(faults);
    }
}
