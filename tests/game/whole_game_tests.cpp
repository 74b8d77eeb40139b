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
    // Last changed: the seer's and the hunter's night prompt shown again when the human backs out to
    // its menus (FreePlay Seer 2, 4, 5, 7, 8 and Hunter 2, 5 to 8); the games are still those of the
    // dialogue rewrite and of いいえ answering no.
    struct Game {
        int mode, role;
        uint32_t seed;
        uint64_t recorded;
    };
    static const char* const mode_names[] = {"Arcade", "FreePlay", "Authority"};
    static const char* const role_names[role_count] = {"Villager", "Seer",   "Medium",     "Hunter",
                                                       "Werewolf", "Madman", "FirstVictim"};
    const Game games[] = {
        {Arcade, Villager, 1, 0xa3f4039351d3097cull},
        {Arcade, Villager, 2, 0x030c8b2758aa2a26ull},
        {Arcade, Villager, 3, 0x95cea99977e0971full},
        {Arcade, Villager, 4, 0x40b5587c4a8c54ccull},
        {Arcade, Villager, 5, 0x53b94be969c861efull},
        {Arcade, Villager, 6, 0xad8b53fa37ba10b1ull},
        {Arcade, Villager, 7, 0x68072530557e6007ull},
        {Arcade, Villager, 8, 0x4f834031239de861ull},
        {Authority, Villager, 1, 0x74ea87394f5aea56ull},
        {Authority, Villager, 2, 0xd5d473f9917dc636ull},
        {Authority, Villager, 3, 0x0cd7db8106b0555eull},
        {Authority, Villager, 4, 0x8bcc9c2e07b13028ull},
        {Authority, Villager, 5, 0x1d19e6e5b4b678d3ull},
        {Authority, Villager, 6, 0xce10a4690bc11b5dull},
        {Authority, Villager, 7, 0x5f94502b33709d28ull},
        {Authority, Villager, 8, 0xe291923dd6b121beull},
        {FreePlay, Villager, 1, 0x88688c02a75312feull},
        {FreePlay, Villager, 2, 0x030c8b2758aa2a26ull},
        {FreePlay, Villager, 3, 0xda912aaac9ae32bcull},
        {FreePlay, Villager, 4, 0x5962d0c05b099121ull},
        {FreePlay, Villager, 5, 0x839c9342877a29daull},
        {FreePlay, Villager, 6, 0xad8b53fa37ba10b1ull},
        {FreePlay, Villager, 7, 0xda62a093c36419c2ull},
        {FreePlay, Villager, 8, 0x8f5042f0e1fdd88aull},
        {FreePlay, Seer, 1, 0x83510ce34c294846ull},
        {FreePlay, Seer, 2, 0x1464b9bec4a79f42ull},
        {FreePlay, Seer, 3, 0x95cea99977e0971full},
        {FreePlay, Seer, 4, 0xaa363a352b47607eull},
        {FreePlay, Seer, 5, 0xa4ecddc5b08af18cull},
        {FreePlay, Seer, 6, 0x7033b00487c0648aull},
        {FreePlay, Seer, 7, 0x1ea970130b11343aull},
        {FreePlay, Seer, 8, 0xc37db399d91bff5eull},
        {FreePlay, Medium, 1, 0x05c1593dac3d8bafull},
        {FreePlay, Medium, 2, 0x79006f6970748168ull},
        {FreePlay, Medium, 3, 0x21eefb3ec6b0e7bcull},
        {FreePlay, Medium, 4, 0x6c43d307bea3c604ull},
        {FreePlay, Medium, 5, 0x53b94be969c861efull},
        {FreePlay, Medium, 6, 0xfb76fbeaef226f1full},
        {FreePlay, Medium, 7, 0x68072530557e6007ull},
        {FreePlay, Medium, 8, 0x492ac666b0b0b724ull},
        {FreePlay, Hunter, 1, 0xcf821fe19b0b3ca3ull},
        {FreePlay, Hunter, 2, 0x46e2b4c4a7659ce6ull},
        {FreePlay, Hunter, 3, 0x5f1f67e6acae3ce0ull},
        {FreePlay, Hunter, 4, 0xbe065b91be7b8064ull},
        {FreePlay, Hunter, 5, 0x66662e001650a2ffull},
        {FreePlay, Hunter, 6, 0x3bda88df85323c55ull},
        {FreePlay, Hunter, 7, 0x4fbc9be940767d8dull},
        {FreePlay, Hunter, 8, 0x3abce4d9f854fd7cull},
        {FreePlay, Werewolf, 1, 0x8959e9645283c360ull},
        {FreePlay, Werewolf, 2, 0xfef4573020b92075ull},
        {FreePlay, Werewolf, 3, 0xfd6feceae5c7cc80ull},
        {FreePlay, Werewolf, 4, 0x40b5587c4a8c54ccull},
        {FreePlay, Werewolf, 5, 0xed8d8b36359db146ull},
        {FreePlay, Werewolf, 6, 0x21474ce5eef84122ull},
        {FreePlay, Werewolf, 7, 0x0dfbffb8ee268317ull},
        {FreePlay, Werewolf, 8, 0x4f834031239de861ull},
        {FreePlay, Madman, 1, 0xa3f4039351d3097cull},
        {FreePlay, Madman, 2, 0x5be046fec7e8146aull},
        {FreePlay, Madman, 3, 0xcf7670b5f20b64cdull},
        {FreePlay, Madman, 4, 0x5d818b503274646cull},
        {FreePlay, Madman, 5, 0x63b525a862d7046full},
        {FreePlay, Madman, 6, 0x7fe4570a4d3deba8ull},
        {FreePlay, Madman, 7, 0x276dd208282df0cfull},
        {FreePlay, Madman, 8, 0xd29fc82f5881af8full},
        {FreePlay, FirstVictim, 1, 0xffe7ab12833719c3ull},
        {FreePlay, FirstVictim, 2, 0xfd0829cff9c37a23ull},
        {FreePlay, FirstVictim, 3, 0x438876902ea61ca1ull},
        {FreePlay, FirstVictim, 4, 0xd56acc1cb7e1b59cull},
        {FreePlay, FirstVictim, 5, 0x5ba92958f9ff5e34ull},
        {FreePlay, FirstVictim, 6, 0xbfc9124c55655829ull},
        {FreePlay, FirstVictim, 7, 0xf84b3eea5b7f91b4ull},
        {FreePlay, FirstVictim, 8, 0x2c3b5dd5fd6d0ef8ull},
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
