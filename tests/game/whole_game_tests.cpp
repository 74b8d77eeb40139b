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

// Seeded games pinned: the same seeds and the same buttons must keep showing the same lines and
// ending the same way. The fingerprint is FNV-1a over, in order, the text of every talk and system
// window as it opens, then at each game's end its death log, the last-game record, the generator's
// state, the day and the ticks it took. It is fed a byte at a time from integers and window text only
// (no addresses, no time, no floats), so it is the same on every machine.
struct Fingerprint {
    uint64_t h = 14695981039346656037ull;
};

static void fold_byte(Fingerprint& f, uint8_t b) {
    f.h ^= b;
    f.h *= 1099511628211ull;
}

static void fold(Fingerprint& f, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) fold_byte(f, uint8_t(u >> (8 * k)));
}

static void fold_text(Fingerprint& f, const char* s) {
    for (; *s; ++s) fold_byte(f, uint8_t(*s));
    fold_byte(f, 0);
}

static void fold_death_log(Fingerprint& f, const DeathLog& log) {
    fold(f, log.winner);
    for (int k = 0; k < 16; ++k) {
        fold(f, log.player[k]);
        fold(f, log.day[k]);
        fold(f, log.cause[k]);
        fold(f, log.role[k]);
    }
}

static Fingerprint shown;
static uint64_t slot_showing[window_count];  // what each slot showed at the end of the last tick, 0 nothing

// After every tick: a talk or system window that is new in its slot, or shows another text, is folded in.
static void fold_windows_opened() {
    for (int slot = 0; slot < window_count; ++slot) {
        const MessageWindow& m = message_windows[slot];
        if (!m.in_use || (m.role != TalkWindow && m.role != SystemMessageWindow)) {
            slot_showing[slot] = 0;
            continue;
        }
        Fingerprint one;
        fold(one, m.role);
        fold(one, m.subject);
        for (int j = 0; j < window_line_count; ++j) fold_text(one, m.text[j]);
        if (one.h == slot_showing[slot]) continue;
        slot_showing[slot] = one.h;
        fold(shown, int32_t(one.h));
        fold(shown, int32_t(one.h >> 32));
    }
}

TEST_F(WholeGameTest, SeededGamesShowWhatTheyShowedBefore) {
    // A deliberate change of a rule or a line changes these: a game whose value differs prints its row
    // with the new value, to paste here in the same commit, with the reason beside it. Each mode (and
    // in free play each role) plays seeds 1 to 8 (arcade deals the role, authority's is a villager).
    // Last changed: the games that show one of the dialogue lines reworded to fit where they are said
    // (the werewolves' "what now?" and their attack plan with nothing else to do, the loud girl's
    // medium claims, two of the analyst's lines): Arcade Villager 4 and 8, FreePlay Seer 5, Hunter 5,
    // Werewolf 1 and 3 to 8, Madman 6. Their deaths, records, generator state and day are as before;
    // only the text and the ticks spent typing it differ.
    struct Game {
        int mode, role;
        uint32_t seed;
        uint64_t recorded;
    };
    static const char* const mode_names[] = {"Arcade", "FreePlay", "Authority"};
    static const char* const role_names[role_count] = {"Villager", "Seer",   "Medium",     "Hunter",
                                                       "Werewolf", "Madman", "FirstVictim"};
    const Game games[] = {
        {Arcade, Villager, 1, 0x294d7c1300bf01bfull},
        {Arcade, Villager, 2, 0xd2552896f73ec9fcull},
        {Arcade, Villager, 3, 0x9d22e0799aba81a5ull},
        {Arcade, Villager, 4, 0x6cef7a221ded32dcull},
        {Arcade, Villager, 5, 0x55217d6ae45a1801ull},
        {Arcade, Villager, 6, 0xad8b53fa37ba10b1ull},
        {Arcade, Villager, 7, 0x02def77d86de1602ull},
        {Arcade, Villager, 8, 0xb0994ba09d29df5cull},
        {Authority, Villager, 1, 0x771588666ffc6c99ull},
        {Authority, Villager, 2, 0x5fd4b4f8c3ce6aa0ull},
        {Authority, Villager, 3, 0x26e59273b98a1483ull},
        {Authority, Villager, 4, 0x3b6b7b58077ad99cull},
        {Authority, Villager, 5, 0xba00ac5671174133ull},
        {Authority, Villager, 6, 0x717fcc5c79c1530aull},
        {Authority, Villager, 7, 0xac009b87ccef63f8ull},
        {Authority, Villager, 8, 0x2ed88d7f8846461aull},
        {FreePlay, Villager, 1, 0xcf5f99ad84e8138dull},
        {FreePlay, Villager, 2, 0xd2552896f73ec9fcull},
        {FreePlay, Villager, 3, 0xc6c1bae1c3b2277bull},
        {FreePlay, Villager, 4, 0x1c9204290cb25302ull},
        {FreePlay, Villager, 5, 0xc99f64ed24e48f7aull},
        {FreePlay, Villager, 6, 0xad8b53fa37ba10b1ull},
        {FreePlay, Villager, 7, 0xda62a093c36419c2ull},
        {FreePlay, Villager, 8, 0x2f07fc817677ecd9ull},
        {FreePlay, Seer, 1, 0x2e7df782681bb7d0ull},
        {FreePlay, Seer, 2, 0xd28686949f07955dull},
        {FreePlay, Seer, 3, 0x9d22e0799aba81a5ull},
        {FreePlay, Seer, 4, 0xb5e262d9c893742full},
        {FreePlay, Seer, 5, 0x37fbbdbf82f20b62ull},
        {FreePlay, Seer, 6, 0xd38e9d5f2feb96afull},
        {FreePlay, Seer, 7, 0x51fbe2bbc39c65e5ull},
        {FreePlay, Seer, 8, 0x2cd590b5ca64c652ull},
        {FreePlay, Medium, 1, 0x00d49c3c2ff7a8e0ull},
        {FreePlay, Medium, 2, 0xfc81199ccaccf919ull},
        {FreePlay, Medium, 3, 0x1f5af768d951ad10ull},
        {FreePlay, Medium, 4, 0x6c43d307bea3c604ull},
        {FreePlay, Medium, 5, 0x55217d6ae45a1801ull},
        {FreePlay, Medium, 6, 0xe75b373907c61a77ull},
        {FreePlay, Medium, 7, 0x02def77d86de1602ull},
        {FreePlay, Medium, 8, 0x47efffeb307fb069ull},
        {FreePlay, Hunter, 1, 0xb3aa33e63aa38d1full},
        {FreePlay, Hunter, 2, 0x373be4d8b686e7b6ull},
        {FreePlay, Hunter, 3, 0x3e35805f2592b0beull},
        {FreePlay, Hunter, 4, 0x0f9ee7dcc34d1e0aull},
        {FreePlay, Hunter, 5, 0xb946618e3c708174ull},
        {FreePlay, Hunter, 6, 0xb91981b6eb5e6d9cull},
        {FreePlay, Hunter, 7, 0xa74b12eb17e16096ull},
        {FreePlay, Hunter, 8, 0xc3bb996a6065c4e6ull},
        {FreePlay, Werewolf, 1, 0x8ddbdd399bd4cfeaull},
        {FreePlay, Werewolf, 2, 0x2cd663dba38bdf71ull},
        {FreePlay, Werewolf, 3, 0x70a18bbb0ef4034dull},
        {FreePlay, Werewolf, 4, 0x6cef7a221ded32dcull},
        {FreePlay, Werewolf, 5, 0x72c67041e6974616ull},
        {FreePlay, Werewolf, 6, 0x32ee5e9b04aa036eull},
        {FreePlay, Werewolf, 7, 0x22a9c76b058fdd23ull},
        {FreePlay, Werewolf, 8, 0xb0994ba09d29df5cull},
        {FreePlay, Madman, 1, 0x294d7c1300bf01bfull},
        {FreePlay, Madman, 2, 0x5d3c358bcb8eb11eull},
        {FreePlay, Madman, 3, 0x104e201dffb449e5ull},
        {FreePlay, Madman, 4, 0x5ab960b9d901e13bull},
        {FreePlay, Madman, 5, 0xccc0e9c49f7fd22bull},
        {FreePlay, Madman, 6, 0x8786e02d68e314c5ull},
        {FreePlay, Madman, 7, 0xd8b74809a938c25dull},
        {FreePlay, Madman, 8, 0xe99c556131a11089ull},
        {FreePlay, FirstVictim, 1, 0x19d2c167b872f08full},
        {FreePlay, FirstVictim, 2, 0xe0369c698cf10d56ull},
        {FreePlay, FirstVictim, 3, 0x15c5d275b0e7076eull},
        {FreePlay, FirstVictim, 4, 0x33ca1df103e6f1f8ull},
        {FreePlay, FirstVictim, 5, 0x3514d888cf5b0257ull},
        {FreePlay, FirstVictim, 6, 0xcd5773b6a7be6efcull},
        {FreePlay, FirstVictim, 7, 0x4a5f1e4d6dd58cc5ull},
        {FreePlay, FirstVictim, 8, 0x5fca5b66c3f0b304ull},
    };
    for (const Game& g : games) {
        shown = Fingerprint{};
        for (uint64_t& s : slot_showing) s = 0;
        GameWatch w = run_whole_game(g.seed, g.mode, g.role, 200000, fold_windows_opened);
        char game[48];
        std::snprintf(game, sizeof game, "%s, %s, %u", mode_names[g.mode], role_names[g.role], unsigned(g.seed));
        ASSERT_TRUE(w.finished) << game << joined(w.faults);
        fold_death_log(shown, death_log);
        fold_death_log(shown, last_game_result);
        fold(shown, int32_t(game_rand_state()));
        fold(shown, current_day);
        fold(shown, w.ticks);
        char now[24];
        std::snprintf(now, sizeof now, "0x%016llxull", (unsigned long long)shown.h);
        EXPECT_EQ(shown.h, g.recorded) << "the game now gives {" << game << ", " << now << "},";
    }
}
