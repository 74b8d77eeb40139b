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
    // Last changed: the vote lists offer only the living. Every game with a living human moved (all
    // but FreePlay FirstVictim 1 to 8): the scripted human picks one of the lines it can choose, and
    // from the first vote on the first-day victim's line is no longer one of them, so its votes and the
    // rolls after them differ; 44 of those 64 games had it vote for a dead player before.
    // With it, the dialogue lines reworded to fit where they are said (the werewolves' "what now?" and
    // their attack plan with nothing else to do, the loud girl's medium claims, two of the analyst's
    // lines) change only the text and the ticks spent typing it of the games that show them.
    struct Game {
        int mode, role;
        uint32_t seed;
        uint64_t recorded;
    };
    static const char* const mode_names[] = {"Arcade", "FreePlay", "Authority"};
    static const char* const role_names[role_count] = {"Villager", "Seer",   "Medium",     "Hunter",
                                                       "Werewolf", "Madman", "FirstVictim"};
    const Game games[] = {
        {Arcade, Villager, 1, 0xf9d84a3ac2bd5c5dull},
        {Arcade, Villager, 2, 0x537c1ced505cfeb1ull},
        {Arcade, Villager, 3, 0x4a5f6f9d14fd8425ull},
        {Arcade, Villager, 4, 0x5bc5f423b6426b56ull},
        {Arcade, Villager, 5, 0x6b2d2c6282522f3eull},
        {Arcade, Villager, 6, 0x90efc319a72495e1ull},
        {Arcade, Villager, 7, 0xaf3b1911e116a65aull},
        {Arcade, Villager, 8, 0xb131a5687a86b03full},
        {Authority, Villager, 1, 0x08682286fe518e21ull},
        {Authority, Villager, 2, 0xa06ef5ce4ce74f16ull},
        {Authority, Villager, 3, 0x28cabbcc78657377ull},
        {Authority, Villager, 4, 0x57a6c1a513e34301ull},
        {Authority, Villager, 5, 0xdce0989f7ac344efull},
        {Authority, Villager, 6, 0x41d389b04c0bbbeeull},
        {Authority, Villager, 7, 0x7e1556d68d7e2168ull},
        {Authority, Villager, 8, 0x4b1935f6c9ee70a0ull},
        {FreePlay, Villager, 1, 0xe85c2c2c69dce89cull},
        {FreePlay, Villager, 2, 0x537c1ced505cfeb1ull},
        {FreePlay, Villager, 3, 0x6ee0fec788c43926ull},
        {FreePlay, Villager, 4, 0xdc47e4461191d27eull},
        {FreePlay, Villager, 5, 0xc9e8eff3e2e88e4cull},
        {FreePlay, Villager, 6, 0x90efc319a72495e1ull},
        {FreePlay, Villager, 7, 0x2dd527a1fd6c051cull},
        {FreePlay, Villager, 8, 0x3ca8da460020311cull},
        {FreePlay, Seer, 1, 0xbcab965686f52c63ull},
        {FreePlay, Seer, 2, 0x6f23d84c1c231170ull},
        {FreePlay, Seer, 3, 0x4a5f6f9d14fd8425ull},
        {FreePlay, Seer, 4, 0x02985fe709dd30cfull},
        {FreePlay, Seer, 5, 0x1583c0158f348f61ull},
        {FreePlay, Seer, 6, 0x22416c4f4047b6e2ull},
        {FreePlay, Seer, 7, 0x2adbdd6f6792fb3bull},
        {FreePlay, Seer, 8, 0x26f149f1d6f1ce7eull},
        {FreePlay, Medium, 1, 0x05911680bed978e9ull},
        {FreePlay, Medium, 2, 0x940dc55e703c516aull},
        {FreePlay, Medium, 3, 0xbaf73ba5781add2eull},
        {FreePlay, Medium, 4, 0xed5c51c7210b78c6ull},
        {FreePlay, Medium, 5, 0x6b2d2c6282522f3eull},
        {FreePlay, Medium, 6, 0x36d303ee7eceeb3bull},
        {FreePlay, Medium, 7, 0xaf3b1911e116a65aull},
        {FreePlay, Medium, 8, 0x9c7b31d14bb68360ull},
        {FreePlay, Hunter, 1, 0x9cf6fc7335c7401cull},
        {FreePlay, Hunter, 2, 0x47d6d99f031e56e8ull},
        {FreePlay, Hunter, 3, 0x8eb8a3ff5375555eull},
        {FreePlay, Hunter, 4, 0xeba94b34c8fbc9ebull},
        {FreePlay, Hunter, 5, 0x0ac89967729a4663ull},
        {FreePlay, Hunter, 6, 0x07acafb70b4ea465ull},
        {FreePlay, Hunter, 7, 0xaac8758a0c668c65ull},
        {FreePlay, Hunter, 8, 0x7af9c167aa563c12ull},
        {FreePlay, Werewolf, 1, 0xe7ebad2835ea8539ull},
        {FreePlay, Werewolf, 2, 0x7f30875fcb624f9full},
        {FreePlay, Werewolf, 3, 0x22ab1f0d93763622ull},
        {FreePlay, Werewolf, 4, 0x5bc5f423b6426b56ull},
        {FreePlay, Werewolf, 5, 0xae0e587ba52601b9ull},
        {FreePlay, Werewolf, 6, 0xf564e458bc411c0full},
        {FreePlay, Werewolf, 7, 0x854a89cc186607f7ull},
        {FreePlay, Werewolf, 8, 0xb131a5687a86b03full},
        {FreePlay, Madman, 1, 0xf9d84a3ac2bd5c5dull},
        {FreePlay, Madman, 2, 0x0ef53e59c3e43621ull},
        {FreePlay, Madman, 3, 0x130373efea665278ull},
        {FreePlay, Madman, 4, 0x435d84db5a09b989ull},
        {FreePlay, Madman, 5, 0x4b09b7f4e417c3beull},
        {FreePlay, Madman, 6, 0xddb1f9c713fba067ull},
        {FreePlay, Madman, 7, 0x02356b15e24231deull},
        {FreePlay, Madman, 8, 0x1a946b1c4b96a4bdull},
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
