#include <gtest/gtest.h>

#include <cstring>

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

// The same seed and the same buttons give the same game; other seeds give other games.
TEST_F(WholeGameTest, ASeedReplaysTheSameGame) {
    GameWatch first = run_whole_game(17, FreePlay, FirstVictim);
    DeathLog log = death_log;
    int day = current_day;
    GameWatch again = run_whole_game(17, FreePlay, FirstVictim);
    EXPECT_EQ(again.ticks, first.ticks);
    EXPECT_EQ(again.lines_shown, first.lines_shown);
    EXPECT_EQ(current_day, day);
    EXPECT_EQ(std::memcmp(&death_log, &log, sizeof log), 0);

    bool some_other = false;
    for (uint32_t seed = 18; seed < 22 && !some_other; ++seed) {
        run_whole_game(seed, FreePlay, FirstVictim);
        some_other = std::memcmp(&death_log, &log, sizeof log) != 0;
    }
    EXPECT_TRUE(some_other);
}

// A living human of every role: the human's turns, its night windows and a werewolf's night talk
// with its partner all come and go, and the game still runs to its end.
TEST_F(WholeGameTest, GamesWithALivingHumanRunToTheirEnd) {
    struct Case {
        int mode, role;
    };
    const Case cases[] = {{FreePlay, Villager}, {FreePlay, Seer},     {FreePlay, Medium}, {FreePlay, Hunter},
                          {FreePlay, Werewolf}, {FreePlay, Madman},   {Arcade, Villager}, {Authority, Villager}};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 25; ++seed) {
            GameWatch w = run_whole_game(seed, c.mode, c.role);
            std::vector<std::string> faults = check_finished_game(w);
            EXPECT_TRUE(faults.empty()) << "mode " << c.mode << " role " << c.role << " seed " << seed
                                        << joined(faults);
        }
    }
}

// Seed 3 with a human werewolf: the partner dies, and the human's attack names a player who is
// already dead. The morning must report no victim instead of killing and logging that player again.
TEST_F(WholeGameTest, AHumanWerewolfsAttackOnTheDeadKillsNobody) {
    GameWatch w = run_whole_game(3, FreePlay, Werewolf);
    std::vector<std::string> faults = check_finished_game(w);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}
