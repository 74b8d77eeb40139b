#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/whole_game.hpp"

class WholeGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup_headless_game_platform();
        ASSERT_TRUE(load_watched_music());  // every game is then watched for pieces played over each other
    }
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

// A living human of every role, playing through the menus: its turns, its night windows and a
// werewolf's night talk with its partner all come and go, the game runs to its end, and what the human
// confirmed shows: its statements are said, its votes stand in the vote tables, and a human werewolf's
// victim dies that night unless guarded.
TEST_F(WholeGameTest, GamesWithALivingHumanRunToTheirEnd) {
    struct Case {
        int mode, role;
    };
    const Case cases[] = {{FreePlay, Villager}, {FreePlay, Seer},     {FreePlay, Medium}, {FreePlay, Hunter},
                          {FreePlay, Werewolf}, {FreePlay, Madman},   {Arcade, Villager}, {Authority, Villager}};
    for (const Case& c : cases) {
        int statements = 0, votes = 0, attacks = 0;
        for (uint32_t seed = 1; seed <= 25; ++seed) {
            HumanExpectations seen;
            GameWatch w = run_whole_game(seed, c.mode, c.role, 200000, nullptr, &seen);
            std::vector<std::string> faults = check_finished_game(w);
            EXPECT_TRUE(faults.empty()) << "mode " << c.mode << " role " << c.role << " seed " << seed
                                        << joined(faults);
            EXPECT_TRUE(w.music_heard[VillageTheme]) << "mode " << c.mode << " role " << c.role << " seed " << seed;
            if (c.role == Werewolf) {
                EXPECT_TRUE(w.music_heard[WerewolfTheme]) << "seed " << seed;
            }
            statements += seen.statements_made;
            votes += seen.votes_seen;
            attacks += seen.attacks_checked;
        }
        EXPECT_GT(statements, 0) << "mode " << c.mode << " role " << c.role;
        EXPECT_GT(votes, 0) << "mode " << c.mode << " role " << c.role;
        if (c.role == Werewolf) {
            EXPECT_GT(attacks, 0);
        }
    }
}

// The attack list offers only the living, but the morning must still take a victim who is already dead
// for no victim, should the table name one: the human werewolf's turn is answered from outside with
// the first-day victim, who died on the first night.
static int dead_victims_named = 0;

static void human_werewolf_names_a_dead_victim() {
    const int slot = find_focused_window();
    if (game_phase != Night || !human_pending || slot < 0 || message_windows[slot].kind != CommandMenu) return;
    const int t = slot_by_role(FirstVictim, 0);
    if (t < 0 || !players[t].dead) return;
    attack_targets[current_day] = t;
    say(human_slot, LineHumanNamesVictim, 0, 0);
    human_pending = 0;
    close_all_windows();
    ++dead_victims_named;
}

TEST_F(WholeGameTest, AHumanWerewolfsAttackOnTheDeadKillsNobody) {
    dead_victims_named = 0;
    GameWatch w = run_whole_game(3, FreePlay, Werewolf, 200000, human_werewolf_names_a_dead_victim);
    std::vector<std::string> faults = check_finished_game(w);
    EXPECT_TRUE(faults.empty()) << joined(faults);
    EXPECT_GT(dead_victims_named, 0);
}
