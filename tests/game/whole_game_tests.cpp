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
    // A deliberate change of a rule or a line changes these: record the new value printed on failure,
    // in the same commit, with the reason beside it. Each mode (and in free play each role) plays seeds
    // 1 to 8 in turn, so one value covers eight games (arcade deals the role, authority's is a villager).
    // Last changed: dialogue rewritten (lines that read wrong or lacked their speaker's voice mended),
    // and いいえ chosen with Decide now answers no, so the human's no ends its question (the same games
    // with every question answered yes kept their values).
    struct Case {
        const char* name;
        int mode, role;
        uint64_t recorded;
    };
    const Case cases[] = {
        {"arcade", Arcade, Villager, 0xa89a2e31ab91adc4ull},
        {"authority", Authority, Villager, 0xc96c1b364fba3d07ull},
        {"free play villager", FreePlay, Villager, 0x63547d20550feb5bull},
        {"free play seer", FreePlay, Seer, 0x8ede8f13f179c8feull},
        {"free play medium", FreePlay, Medium, 0xaead1f746369c559ull},
        {"free play hunter", FreePlay, Hunter, 0x8cc438ce6eb9e71full},
        {"free play werewolf", FreePlay, Werewolf, 0x480c965cb0d02d66ull},
        {"free play madman", FreePlay, Madman, 0xfcb60461e46c8259ull},
        {"free play first-day victim", FreePlay, FirstVictim, 0x2424f2cee862dee9ull},
    };
    for (const Case& c : cases) {
        shown = Fingerprint{};
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            for (uint64_t& s : slot_showing) s = 0;
            GameWatch w = run_whole_game(seed, c.mode, c.role, 200000, fold_windows_opened);
            ASSERT_TRUE(w.finished) << c.name << " seed " << seed << joined(w.faults);
            fold_death_log(shown, death_log);
            fold_death_log(shown, last_game_result);
            fold(shown, int32_t(game_rand_state()));
            fold(shown, current_day);
            fold(shown, w.ticks);
        }
        char now[24];
        std::snprintf(now, sizeof now, "0x%016llxull", (unsigned long long)shown.h);
        EXPECT_EQ(shown.h, c.recorded) << c.name << ": the games now give " << now;
    }
}
