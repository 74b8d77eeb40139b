// The records files: their exact bytes, what a game's end counts, round trips, and files that are
// damaged, missing or cannot be written.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/encoding.hpp"
#include "platform/files.hpp"
#include "platform/input.hpp"
#include "platform/status.hpp"
#include "tests/bytes_read.hpp"
#include "tests/game/village_fixture.hpp"

namespace fs = std::filesystem;

// The platform's own ways of linking and of telling the time, for the tests that put others in their
// place to restore.
static int (*const real_link)(const char*, const char*) = make_hard_link;
static time_t (*const real_clock)() = sweep_clock;

static std::string sj(const char* utf8) {
    char out[256];
    utf8_to_sjis(utf8, out, sizeof out);
    return out;
}

static const std::string taylor = sj("テイラー");

// One result.txt row of this id and counters as the file lays it out.
static std::string stats_row(int id, const int32_t* counters) {
    char row[128];
    int n = std::snprintf(row, sizeof row, "%04d", id);
    for (int k = 0; k < stats_counter_count; ++k)
        n += std::snprintf(row + n, sizeof row - size_t(n), k == StatDaysSurvived ? "%06d" : "%04d", counters[k]);
    return row;
}

static std::string zero_row(int id) {
    const int32_t zeros[stats_counter_count] = {};
    return stats_row(id, zeros);
}

// A whole result.txt with these rows (rows not given are zero rows).
static std::string result_text(const std::string& name, const std::vector<std::string>& rows, const char* eol = "\r\n") {
    std::string s = name + eol;
    for (const std::string& r : rows) s += r + eol;
    return s;
}

static std::vector<std::string> zero_rows(int n = 16) {
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i) rows.push_back(zero_row(i));
    return rows;
}

// Rows whose counters are all different and inside their columns: 0105, 0106, ... in row 1.
static std::vector<std::string> numbered_rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < 16; ++i) {
        int32_t c[stats_counter_count];
        for (int k = 0; k < stats_counter_count; ++k) c[k] = i * 100 + k + 5;
        c[StatDaysSurvived] = 100000 + i;  // six columns in use
        rows.push_back(stats_row(i, c));
    }
    return rows;
}

static bool rows_are_numbered(int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (career_stats[i].id != i) return false;
        for (int k = 0; k < stats_counter_count; ++k) {
            const int32_t want = k == StatDaysSurvived ? 100000 + i : i * 100 + k + 5;
            if (career_stats[i].counters[k] != want) return false;
        }
    }
    return true;
}

static bool rows_are_zero(int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (career_stats[i].id != i) return false;
        for (int32_t n : career_stats[i].counters)
            if (n != 0) return false;
    }
    return true;
}

static std::string death_row(int cause, int player, int day, int role) {
    char row[64];
    std::snprintf(row, sizeof row, "%04d%04d%04d%04d", cause, player, day, role);
    return row;
}

static const std::string free_death_row = "-001-001-001-001";

// ending.txt as it must be for this death log, built from its fields in the file's order.
static std::string ending_text(const DeathLog& log) {
    char winner[8];
    std::snprintf(winner, sizeof winner, "%02d", log.winner);
    std::string s = std::string(winner) + "\r\n";
    for (int k = 0; k < 16; ++k) s += death_row(log.cause[k], log.player[k], log.day[k], log.role[k]) + "\r\n";
    return s;
}

static bool is_root() { return ::geteuid() == 0; }

static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// Row by row, 'n' for a row read from numbered_rows(), '0' for a row at its defaults.
static std::string row_kinds() {
    std::string s;
    for (int i = 0; i < 16; ++i) s += rows_are_numbered(i, i) ? 'n' : rows_are_zero(i, i) ? '0' : '?';
    return s;
}

class RecordsTest : public VillageTest {
protected:
    std::string dir;

    void SetUp() override {
        VillageTest::SetUp();
        // One folder per test: ctest runs the tests in parallel.
        dir = std::string(TEST_TMP_DIR) + "/records_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code e;
        if (fs::exists(dir, e)) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, e);
        fs::remove_all(dir, e);
        fs::create_directories(dir, e);
        set_records_folder((dir + "/").c_str());
        init_records();
    }
    void TearDown() override {
        std::error_code e;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, e);
        make_hard_link = real_link;
        read_file_bytes = ::read;
        bytes_before_failure = -1;
        sweep_clock = real_clock;
        VillageTest::TearDown();
    }

    std::string path(const std::string& file) const { return dir + "/" + file; }

    void write(const std::string& file, const std::string& bytes) const {
        std::FILE* f = std::fopen(path(file).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::string read(const std::string& file) const {
        std::FILE* f = std::fopen(path(file).c_str(), "rb");
        if (!f) return "<missing>";
        std::string s;
        int c;
        while ((c = std::fgetc(f)) != EOF) s += char(c);
        std::fclose(f);
        return s;
    }

    // Whatever a write left behind besides the files it was asked to write.
    std::vector<std::string> stray_files() const {
        std::vector<std::string> out;
        std::error_code e;
        for (const fs::directory_entry& d : fs::directory_iterator(dir, e)) {
            const std::string n = d.path().filename().string();
            if (n.find(".tmp") != std::string::npos) out.push_back(n);
        }
        return out;
    }

    // One records file, result.txt or ending.txt, with these bytes on disk, through a load and two saves:
    // the load says whether the file reads as the game writes it (`fine`), `check` looks at what it
    // gave, and reading changes nothing. The next save keeps a damaged file whole as .bak beside the
    // new one, which reads back alike; a save after that keeps no copy, and no temporary file is left.
    void expect_read_then_kept_aside(const std::string& file, int32_t (*load)(), int32_t (*save)(),
                                     const std::string& bytes, bool fine, const std::function<void()>& check) const {
        const std::string bak = file + ".bak";
        std::error_code e;
        fs::remove(path(bak), e);
        write(file, bytes);
        init_records();
        EXPECT_EQ(load(), fine ? S_OK : E_FAIL);
        check();
        EXPECT_EQ(read(file), bytes);

        ASSERT_EQ(save(), S_OK);
        EXPECT_EQ(read(bak), fine ? "<missing>" : bytes);
        init_records();
        EXPECT_EQ(load(), S_OK);
        check();
        // Only the first save keeps a copy: the file now is the game's own.
        fs::remove(path(bak), e);
        ASSERT_EQ(save(), S_OK);
        EXPECT_EQ(read(bak), "<missing>");
        EXPECT_TRUE(stray_files().empty());
    }

    // A temporary file in the folder cannot be made: a folder stands at its name. Works as root too.
    void block_temporary_file(const std::string& file) const {
        fs::create_directory(path(file + "." + std::to_string(long(::getpid())) + ".tmp"));
    }
};

// --- The files byte for byte ---

TEST_F(RecordsTest, FirstStartCreatesBothFilesEmptyAndGivesTheDefaults) {
    EXPECT_EQ(load_result_file(), S_OK);
    EXPECT_EQ(load_ending_file(), S_OK);
    EXPECT_EQ(read("result.txt"), "");
    EXPECT_EQ(read("ending.txt"), "");
    EXPECT_EQ(std::string(player_name), taylor);
    EXPECT_EQ(std::string(career_stats[0].name), taylor);
    for (int i = 1; i < 12; ++i) EXPECT_STREQ(career_stats[i].name, character_profiles[i].name) << i;
    for (int i = 12; i < 16; ++i) EXPECT_STREQ(career_stats[i].name, "") << i;
    EXPECT_TRUE(rows_are_zero(0, 15));
    EXPECT_EQ(last_game_result.winner, WinnerNone);
    for (int k = 0; k < 16; ++k) EXPECT_FALSE(death_row_in_use(death_log, k)) << k;

    ASSERT_EQ(save_result_file(), S_OK);
    std::string want = "\x83\x65\x83\x43\x83\x89\x81\x5b\r\n";  // テイラー
    for (int i = 0; i < 16; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "%04d", i);
        want += std::string(id) + std::string(94, '0') + "\r\n";
    }
    EXPECT_EQ(read("result.txt"), want);
    EXPECT_EQ(want.size(), 10u + 16u * 100u);
}

// The defaults are whole even after a game was held in memory: a start that finds no ending.txt
// shows no last game, whatever came before in the same process.
TEST_F(RecordsTest, TheDefaultsForgetTheLastGameInMemory) {
    last_game_result.winner = WinnerWerewolves;
    last_game_result.player[0] = 3;
    init_records();
    EXPECT_EQ(load_ending_file(), S_OK);
    EXPECT_EQ(last_game_result.winner, WinnerNone);
    for (int k = 0; k < 16; ++k) EXPECT_FALSE(death_row_in_use(last_game_result, k)) << k;
}

// Character 5, a werewolf, executed on day index 2 in an arcade game the village won.
TEST_F(RecordsTest, AnExecutedWerewolfOfAVillageWinInResultTxt) {
    seat_standard();
    init_game_stats();
    game_stats[5].counters[int(StatTimesAsRole) + Werewolf] = 1;  // the deal
    death_log_add(0, 0, Attacked);
    players[0].dead = 1;
    players[5].dead = 1;
    game_stats[5].counters[StatTimesExecuted] = 1;
    death_log_add(5, 2, Executed);
    current_day = 4;
    death_log.winner = WinnerVillage;
    record_game_outcome();
    accumulate_stats();
    ASSERT_EQ(save_result_file(), S_OK);

    // Lines 1..17; line 7 is row 5.
    const std::vector<std::string> lines = lines_of(read("result.txt"));
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[6],
              "0005" "0001" "0000" "0000" "0000" "0000" "0000" "0001" "0001" "0001" "0000"  // id, games .. attacked
              "0000" "0000" "0000" "0000" "0001" "0000" "0000"                              // roles: the werewolf
              "0000" "0000" "000002" "0000" "0000" "0000");
    EXPECT_EQ(lines[6].substr(0, 16), "0005000100000000");
}

TEST_F(RecordsTest, EndingTxtAfterSeededGamesOfEachWinner) {
    bool seen[3] = {};
    for (uint32_t seed = 1; seed <= 60 && !(seen[1] && seen[2]); ++seed) {
        GameWatch w = run_whole_game(seed, FreePlay, FirstVictim);
        ASSERT_TRUE(w.finished) << seed;
        const int winner = death_log.winner;
        ASSERT_TRUE(winner == WinnerVillage || winner == WinnerWerewolves) << seed;
        if (seen[winner]) continue;
        seen[winner] = true;
        SCOPED_TRACE(seed);
        const std::string text = read("ending.txt");
        EXPECT_EQ(text, ending_text(death_log));
        EXPECT_EQ(text.size(), 4u + 16u * 18u);
        EXPECT_EQ(text.substr(0, 4), winner == WinnerVillage ? "01\r\n" : "02\r\n");
        // The human, the first-day victim, died first: attacked on night 0.
        EXPECT_EQ(text.substr(4, 18), "0001000000000006\r\n");
        EXPECT_EQ(text.substr(4 + 12 * 18), std::string("-001-001-001-001\r\n") + "-001-001-001-001\r\n" +
                                                "-001-001-001-001\r\n" + "-001-001-001-001\r\n");
        // The Ending reads the same game back.
        const DeathLog finished = death_log;
        new_game();
        EXPECT_EQ(load_ending_file(), S_OK);
        EXPECT_EQ(std::memcmp(&death_log, &finished, sizeof finished), 0);
        EXPECT_EQ(std::memcmp(&last_game_result, &finished, sizeof finished), 0);
    }
    EXPECT_TRUE(seen[1] && seen[2]);
}

TEST_F(RecordsTest, AnExecutedWerewolfRowInEndingTxt) {
    seat_standard();
    players[3].role = Werewolf;
    death_log_add(3, 2, Executed);
    death_log.winner = WinnerWerewolves;
    ASSERT_EQ(save_ending_file(), S_OK);
    EXPECT_EQ(read("ending.txt").substr(0, 22), "02\r\n0000000300020004\r\n");
    EXPECT_EQ(std::memcmp(&last_game_result, &death_log, sizeof death_log), 0);
}

// --- What a game's end counts ---

TEST_F(RecordsTest, StatisticsCountedAtTheEndOfAGame) {
    using Counts = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        int mode, winner, slot;  // slots: 0 first-day victim, 1 seer, 3 hunter, 4 werewolf, 6 madman, 7 villager
        bool dead;
        int death_day;  // -1: no row in the death log
        Counts during;  // set while the game ran
        Counts career;  // what the career row gains
    };
    const Case cases[] = {
        {"a living villager of a village win", Arcade, WinnerVillage, 7, false, 5, {},
         {{StatGames, 1}, {StatWins, 1}, {StatVillageWins, 1}, {StatVillageSurvivalWins, 1}, {StatDaysSurvived, 5}}},
        {"an executed villager of a village win", Arcade, WinnerVillage, 7, true, 2, {{StatTimesExecuted, 1}},
         {{StatGames, 1}, {StatWins, 1}, {StatVillageWins, 1}, {StatTimesExecuted, 1}, {StatDaysSurvived, 2}}},
        {"an executed werewolf of a village win", Arcade, WinnerVillage, 4, true, 3, {{StatTimesExecuted, 1}},
         {{StatGames, 1}, {StatLosses, 1}, {StatWerewolfLosses, 1}, {StatTimesExecuted, 1}, {StatDaysSurvived, 3}}},
        {"a living madman of a village win", Arcade, WinnerVillage, 6, false, 5, {},
         {{StatGames, 1}, {StatLosses, 1}, {StatDaysSurvived, 5}}},
        {"a living werewolf of a werewolf win", FreePlay, WinnerWerewolves, 4, false, 6, {},
         {{StatGames, 1}, {StatWins, 1}, {StatWerewolfWins, 1}, {StatWerewolfSurvivalWins, 1}, {StatDaysSurvived, 6}}},
        {"an executed werewolf of a werewolf win", Arcade, WinnerWerewolves, 4, true, 2, {},
         {{StatGames, 1}, {StatWins, 1}, {StatWerewolfWins, 1}, {StatDaysSurvived, 2}}},
        {"a living madman of a werewolf win", Arcade, WinnerWerewolves, 6, false, 6, {{StatMadmanBlackHits, 1}},
         {{StatGames, 1}, {StatWins, 1}, {StatMadmanBlackHits, 1}, {StatDaysSurvived, 6}}},
        {"an attacked seer of a werewolf win", Arcade, WinnerWerewolves, 1, true, 3,
         {{StatTimesAttacked, 1}, {StatWerewolvesDivined, 2}},
         {{StatGames, 1}, {StatLosses, 1}, {StatTimesAttacked, 1}, {StatWerewolvesDivined, 2}, {StatDaysSurvived, 3}}},
        {"a hunter's guards", Arcade, WinnerVillage, 3, false, 4, {{StatGuardsSucceeded, 2}},
         {{StatGames, 1}, {StatWins, 1}, {StatVillageWins, 1}, {StatVillageSurvivalWins, 1}, {StatGuardsSucceeded, 2},
          {StatDaysSurvived, 4}}},
        {"the first-day victim keeps only what the game set", Arcade, WinnerVillage, 0, true, 0,
         {{StatTimesAttacked, 1}, {int(StatTimesAsRole) + FirstVictim, 1}},
         {{StatTimesAttacked, 1}, {int(StatTimesAsRole) + FirstVictim, 1}}},
        {"a survivor missing from the death log lived to the last day", Arcade, WinnerVillage, 7, false, -1, {},
         {{StatGames, 1}, {StatWins, 1}, {StatVillageWins, 1}, {StatVillageSurvivalWins, 1}, {StatDaysSurvived, 6}}},
        {"an authority game the village won", Authority, WinnerVillage, 0, false, 5,
         {{StatTimesExecuted, 1}, {int(StatTimesAsRole) + Villager, 1}},
         {{StatAuthorityGames, 1}, {StatAuthorityWins, 1}}},
        {"an authority game the werewolves won", Authority, WinnerWerewolves, 0, true, 2, {{StatTimesAttacked, 1}},
         {{StatAuthorityGames, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deal(5, c.mode, Villager);
        seat_standard();
        init_game_stats();
        init_records();
        current_day = 6;
        death_log.winner = c.winner;
        players[c.slot].dead = c.dead ? 1 : 0;
        for (const auto& [k, v] : c.during) game_stats[c.slot].counters[k] = v;
        if (c.death_day >= 0) {
            // Someone else's row first: only the slot's own row gives its day.
            death_log_add(c.slot == 9 ? 10 : 9, 1, Executed);
            death_log_add(c.slot, c.death_day, c.dead ? Executed : SurvivedWon);
            death_log_add(c.slot, 7, SurvivedWon);  // a later row is not looked at
        }
        record_game_outcome();
        accumulate_stats();
        int32_t want[stats_counter_count] = {};
        for (const auto& [k, v] : c.career) want[k] = v;
        for (int k = 0; k < stats_counter_count; ++k) EXPECT_EQ(career_stats[c.slot].counters[k], want[k]) << "counter " << k;
        if (c.mode == Authority) {
            for (int i = 1; i < 16; ++i) EXPECT_TRUE(rows_are_zero(i, i)) << "row " << i;
        }
    }
}

TEST_F(RecordsTest, TotalsAddUpAndStopAtTheirColumns) {
    struct Case {
        int counter;
        int32_t total, game, want;
        const char* written;
    };
    const Case cases[] = {
        {StatGames, 41, 1, 42, "0042"},
        {StatGames, 9998, 1, 9999, "9999"},
        {StatGames, 9999, 1, 9999, "9999"},
        {StatWerewolvesDivined, 9990, 40, 9999, "9999"},
        {StatDaysSurvived, 9999, 3, 10002, "010002"},  // six columns
        {StatDaysSurvived, 999990, 20, 999999, "999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        game_mode = Arcade;
        init_records();
        init_game_stats();
        career_stats[2].counters[c.counter] = c.total;
        game_stats[2].counters[c.counter] = c.game;
        accumulate_stats();
        EXPECT_EQ(career_stats[2].counters[c.counter], c.want);
        ASSERT_EQ(save_result_file(), S_OK);
        const std::vector<std::string> lines = lines_of(read("result.txt"));
        ASSERT_EQ(lines.size(), 17u);
        const size_t at = c.counter == StatDaysSurvived ? 80 : 4 + 4 * size_t(c.counter);
        EXPECT_EQ(lines[3].substr(at, std::strlen(c.written)), c.written);
        for (int i = 1; i < 17; ++i) EXPECT_EQ(lines[i].size(), 98u) << "line " << i;
    }
    // A total already past its columns in memory is written capped, so the columns never move.
    init_records();
    career_stats[3].counters[StatLosses] = 123456;
    career_stats[3].counters[StatDaysSurvived] = 2000000000;
    career_stats[3].counters[StatWins] = -5;
    ASSERT_EQ(save_result_file(), S_OK);
    const std::string row = lines_of(read("result.txt"))[4];
    EXPECT_EQ(row.size(), 98u);
    EXPECT_EQ(row.substr(4 + 4 * StatLosses, 4), "9999");
    EXPECT_EQ(row.substr(80, 6), "999999");
    EXPECT_EQ(row.substr(4 + 4 * StatWins, 4), "0000");
    init_records();
    EXPECT_EQ(load_result_file(), S_OK);
    EXPECT_EQ(career_stats[3].counters[StatLosses], 9999);
}

// --- Round trips ---

TEST_F(RecordsTest, ResultTxtReadsBackWhatWasWritten) {
    const std::string names[] = {sj("テイラート"), sj("ＡＢ１２"), ""};
    for (const std::string& name : names) {
        init_records();
        std::snprintf(player_name, sizeof player_name, "%s", name.c_str());
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < stats_counter_count; ++k) career_stats[i].counters[k] = (i * 37 + k * 101) % 9999;
        career_stats[4].counters[StatDaysSurvived] = 654321;
        CharacterStats saved[16];
        std::memcpy(saved, career_stats, sizeof saved);
        ASSERT_EQ(save_result_file(), S_OK);

        init_records();
        EXPECT_EQ(load_result_file(), S_OK);
        // An empty name reads back as the default name.
        const std::string want = name.empty() ? taylor : name;
        EXPECT_EQ(std::string(player_name), want);
        EXPECT_EQ(std::string(career_stats[0].name), want);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(career_stats[i].id, i);
            EXPECT_EQ(std::memcmp(career_stats[i].counters, saved[i].counters, sizeof saved[i].counters), 0) << "row " << i;
        }
        if (name.empty()) {
            EXPECT_EQ(read("result.txt").substr(0, 2), "\r\n");
        }
    }
}

TEST_F(RecordsTest, SpecialRowsOfTheFilesReadAsTheyShould) {
    // A name line and three rows: rows 0..2 are filled, the others keep what they held.
    const std::vector<std::string> rows = numbered_rows();
    write("result.txt", result_text(sj("ミカ"), {rows[0], rows[1], rows[2]}));
    init_records();
    career_stats[9].counters[StatGames] = 77;
    load_result_file();
    EXPECT_EQ(std::string(player_name), sj("ミカ"));
    EXPECT_TRUE(rows_are_numbered(0, 2));
    EXPECT_EQ(career_stats[9].counters[StatGames], 77);

    // An empty first line gives the default name; the rows after it are read.
    write("result.txt", result_text("", numbered_rows()));
    init_records();
    EXPECT_EQ(load_result_file(), S_OK);
    EXPECT_EQ(std::string(player_name), taylor);
    EXPECT_TRUE(rows_are_numbered(0, 15));

    // An ending.txt of the winner alone: the winner, and every row as it was.
    DeathLog before = last_game_result;
    before.player[0] = 4;
    before.day[0] = 1;
    before.cause[0] = Executed;
    before.role[0] = Werewolf;
    last_game_result = before;
    write("ending.txt", "02\r\n");
    load_ending_file();
    EXPECT_EQ(last_game_result.winner, WinnerWerewolves);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(last_game_result.player[k], before.player[k]);
        EXPECT_EQ(last_game_result.day[k], before.day[k]);
    }
    EXPECT_EQ(std::memcmp(&death_log, &last_game_result, sizeof death_log), 0);
}

// --- Damaged files ---

TEST_F(RecordsTest, DamagedResultFilesGiveTheDefaultsAndAreKeptAside) {
    struct Case {
        const char* what;
        std::string bytes;
        bool fine;         // read as the game writes it: nothing is kept aside
        std::string name;  // the name in play afterwards
        const char* rows;  // row_kinds() afterwards
    };
    const char* all_read = "nnnnnnnnnnnnnnnn";
    const char* none_read = "0000000000000000";
    const std::vector<std::string> rows = numbered_rows();
    const std::string mika = sj("ミカ");
    const std::string good = result_text(mika, rows);
    std::vector<std::string> missing_row = rows;
    missing_row.erase(missing_row.begin() + 9);
    std::vector<std::string> letters = rows, negative = rows, wide = rows, swapped = rows;
    letters[3][6] = 'x';
    negative[4].replace(8, 4, "-001");
    wide[5].replace(4, 4, "10000");  // five digits in four columns, the row one longer
    std::swap(swapped[7], swapped[8]);
    std::string long_name, huge_name;
    for (int i = 0; i < 1000; ++i) long_name += sj("ア");  // far past the name, within the file's limit
    for (int i = 0; i < 40000; ++i) huge_name += sj("ア");
    const std::string past_the_limit = good + std::string(player_file_limit, ' ');
    const Case cases[] = {
        {"the file as written", good, true, mika, all_read},
        {"lines without CR", result_text(mika, rows, "\n"), true, mika, all_read},
        {"lines ending in CR alone", result_text(mika, rows, "\r"), true, mika, all_read},
        {"empty", "", true, taylor, none_read},
        {"truncated in row 7", good.substr(0, 6 + 7 * 100 + 50), false, mika, "nnnnnnn000000000"},
        {"a missing row", result_text(mika, missing_row), false, mika, "nnnnnnnnn0000000"},
        {"letters in a number", result_text(mika, letters), false, mika, "nnn0nnnnnnnnnnnn"},
        {"a negative counter", result_text(mika, negative), false, mika, "nnnn0nnnnnnnnnnn"},
        {"a counter wider than its columns", result_text(mika, wide), false, mika, "nnnnn0nnnnnnnnnn"},
        {"rows out of order", result_text(mika, swapped), false, mika, "nnnnnnn00nnnnnnn"},
        {"a long name", result_text(long_name, rows), false, sj("アアアアア"), all_read},
        // Nothing past the limit is read: the rows after a name of 80000 bytes are never reached.
        {"a name longer than the file may be", result_text(huge_name, rows), false, sj("アアアアア"), none_read},
        {"a good file padded past the limit", past_the_limit, false, mika, all_read},
        {"a name with half a character at the cut", result_text("A" + sj("アアアアア"), rows), false,
         "A" + sj("アアアア"), all_read},
        {"a NUL byte in the name", result_text(std::string("AB\0CD", 5), rows), false, "AB", all_read},
        {"a name and no rows", mika + "\r\n", false, mika, none_read},
        {"words after the last row", good + "0016" + std::string(94, '0') + "\r\n", false, mika, all_read},
        {"binary junk", std::string("\xff\xfe\x00\x01\x83\n\x00\x00 9999\t\x80", 15), false, "\xff\xfe", none_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_read_then_kept_aside("result.txt", load_result_file, save_result_file, c.bytes, c.fine, [&] {
            EXPECT_EQ(std::string(player_name), c.name);
            EXPECT_EQ(std::string(career_stats[0].name), c.name);
            EXPECT_EQ(row_kinds(), c.rows);
        });
    }
}

TEST_F(RecordsTest, DamagedEndingFilesMakeFreeRowsAndAreKeptAside) {
    struct Case {
        const char* what;
        std::string bytes;
        bool fine;
        int winner;
        std::vector<int> free;  // the free rows afterwards; every other row k is read as written below
    };
    // A good file: row k holds player k, attacked (k even) or executed on day k, role k % 6.
    auto row_of = [](int k) { return death_row(k % 2 == 0 ? Attacked : Executed, k, k, k % 6); };
    auto file = [&](const char* winner, std::vector<std::string> replaced = {}, const char* eol = "\r\n") {
        std::string s = std::string(winner) + eol;
        for (int k = 0; k < 16; ++k) {
            std::string r = k < 12 ? row_of(k) : free_death_row;
            if (k < int(replaced.size()) && !replaced[k].empty()) r = replaced[k];
            s += r + eol;
        }
        return s;
    };
    const std::vector<int> last_four = {12, 13, 14, 15};
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Case cases[] = {
        {"the file as written", file("01"), true, WinnerVillage, last_four},
        {"lines without CR", file("02", {}, "\n"), true, WinnerWerewolves, last_four},
        {"a file without a game", file("00"), true, WinnerNone, last_four},
        {"winner 3", file("03"), false, WinnerNone, last_four},
        {"winner -1", file("-1"), false, WinnerNone, last_four},
        {"a one-digit winner", file("1"), false, WinnerNone, last_four},
        {"letters for the winner", file("ab"), false, WinnerNone, last_four},
        {"player 12", file("01", {"", death_row(0, 12, 1, 0)}), false, WinnerVillage, {1, 12, 13, 14, 15}},
        {"cause 4", file("01", {"", "", death_row(4, 2, 1, 0)}), false, WinnerVillage, {2, 12, 13, 14, 15}},
        {"role 7", file("01", {"", "", "", death_row(1, 3, 1, 7)}), false, WinnerVillage, {3, 12, 13, 14, 15}},
        {"a negative day", file("01", {"", "", "", "", death_row(1, 4, -1, 0)}), false, WinnerVillage,
         {4, 12, 13, 14, 15}},
        {"a cause of -1 with a player", file("01", {"-001000000000000"}), false, WinnerVillage, {0, 12, 13, 14, 15}},
        {"letters in a row", file("01", {"", "", "00x1000200020002"}), false, WinnerVillage, {2, 12, 13, 14, 15}},
        {"a short row", file("01", {"", "", "", "", "", "0001000500"}), false, WinnerVillage, {5, 12, 13, 14, 15}},
        {"-000 for a zero", file("01", {"-000000000000000"}), false, WinnerVillage, {0, 12, 13, 14, 15}},
        {"empty", "", true, WinnerNone, all},
        {"words after the last row", file("01") + "0000000000000000\r\n", false, WinnerVillage, last_four},
        {"a good file padded past the limit", file("01") + std::string(player_file_limit, '\n'), false, WinnerVillage,
         last_four},
        {"binary junk", std::string("\x01\x00\xff", 3), false, WinnerNone, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_read_then_kept_aside("ending.txt", load_ending_file, save_ending_file, c.bytes, c.fine, [&] {
            EXPECT_EQ(last_game_result.winner, c.winner);
            for (int k = 0; k < 16; ++k) {
                const bool is_free = std::find(c.free.begin(), c.free.end(), k) != c.free.end();
                EXPECT_EQ(death_row_in_use(last_game_result, k), !is_free) << "row " << k;
                if (is_free) {
                    EXPECT_EQ(last_game_result.player[k], -1) << "row " << k;
                    EXPECT_EQ(last_game_result.day[k], -1) << "row " << k;
                } else {
                    EXPECT_EQ(last_game_result.player[k], k);
                    EXPECT_EQ(last_game_result.day[k], k);
                    EXPECT_EQ(last_game_result.cause[k], k % 2 == 0 ? Attacked : Executed);
                    EXPECT_EQ(last_game_result.role[k], k % 6);
                }
            }
            EXPECT_EQ(std::memcmp(&death_log, &last_game_result, sizeof death_log), 0);
        });
    }
}

// A read error partway through a records file (a failing disk): the name and the rows read whole
// before it count, what it cut short and all after it stay as they were (the defaults at start), the
// standard error says so in one line, and the file, untouched, is kept whole as .bak at the next save,
// the first that replaces it.
TEST_F(RecordsTest, AFileCutShortByAReadErrorIsKeptAside) {
    struct Case {
        const char* what;
        bool result;           // result.txt, or ending.txt
        long long failure_at;  // bytes read before the error
        std::string name;      // result.txt: the name in play afterwards
        const char* rows;      // result.txt: row_kinds() afterwards
        int winner;            // ending.txt: the winner afterwards; row 0 (player 4) is read with it
    };
    const std::string result = result_text(sj("ミカ"), numbered_rows());
    std::string ending = "02\r\n" + death_row(Executed, 4, 1, Werewolf) + "\r\n";
    for (int k = 1; k < 16; ++k) ending += free_death_row + "\r\n";
    const long long name_line = 6;  // "ミカ" and CR LF
    const Case cases[] = {
        {"result.txt at the first read", true, 0, taylor, "0000000000000000", 0},
        {"result.txt in the name", true, 3, taylor, "0000000000000000", 0},
        {"result.txt in row 0", true, 100, sj("ミカ"), "0000000000000000", 0},
        {"result.txt in row 7", true, name_line + 7 * 100 + 50, sj("ミカ"), "nnnnnnn000000000", 0},
        {"result.txt before the last row's line end", true, (long long)(result.size()) - 2, sj("ミカ"),
         "nnnnnnnnnnnnnnn0", 0},
        {"result.txt before its last byte", true, (long long)(result.size()) - 1, sj("ミカ"), "nnnnnnnnnnnnnnnn", 0},
        {"ending.txt at the first read", false, 0, "", "", WinnerNone},
        {"ending.txt in the winner", false, 1, "", "", WinnerNone},
        {"ending.txt in row 0", false, 10, "", "", WinnerWerewolves},
        {"ending.txt in row 1", false, 30, "", "", WinnerWerewolves},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bytes_before_failure = c.failure_at;
        read_file_bytes = failing_read;  // fails once, at the first load
        ::testing::internal::CaptureStderr();
        if (c.result) {
            expect_read_then_kept_aside("result.txt", load_result_file, save_result_file, result, false, [&] {
                EXPECT_EQ(std::string(player_name), c.name);
                EXPECT_EQ(row_kinds(), c.rows);
            });
        } else {
            const bool row_0 = c.failure_at >= 4 + 16 + 1;  // the winner's line and row 0 up to its CR
            expect_read_then_kept_aside("ending.txt", load_ending_file, save_ending_file, ending, false, [&] {
                EXPECT_EQ(last_game_result.winner, c.winner);
                EXPECT_EQ(death_row_in_use(last_game_result, 0), row_0);
                if (row_0) {
                    EXPECT_EQ(last_game_result.player[0], 4);
                    EXPECT_EQ(last_game_result.role[0], Werewolf);
                }
                for (int k = 1; k < 16; ++k) EXPECT_FALSE(death_row_in_use(last_game_result, k)) << "row " << k;
            });
        }
        // Said once, by the load that met the error; the saves and the load after them say nothing.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  path(c.result ? "result.txt" : "ending.txt") + " could not be read whole: Input/output error\n");
        EXPECT_EQ(bytes_before_failure, -1);  // the error came
        read_file_bytes = ::read;
    }
}

// A failing disk or a flaky share gives its read error again at the next start. The first run keeps the
// player's file whole as .bak and saves what it read whole and its game; the second, which cannot tell
// its file from one written after a read error, keeps that .bak and does not replace the file either:
// the save fails and says why, and the player's file is still on disk byte for byte.
TEST_F(RecordsTest, ReadErrorsRunAfterRunNeverLoseThePlayersFile) {
    struct Case {
        const char* what;
        const char* file;
        long long failure_at;  // bytes read before each run's error
    };
    const Case cases[] = {
        {"result.txt at the first read", "result.txt", 0},
        {"result.txt in row 3", "result.txt", 6 + 3 * 100 + 10},
        {"ending.txt at the first read", "ending.txt", 0},
        {"ending.txt in row 2", "ending.txt", 4 + 2 * 18 + 5},
    };
    const std::string career = result_text(sj("ミカ"), numbered_rows());
    std::string ending = "01\r\n";
    for (int k = 0; k < 16; ++k)
        ending += (k < 12 ? death_row(k % 2 == 0 ? Attacked : Executed, k, k, k % 6) : free_death_row) + "\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool result = std::strcmp(c.file, "result.txt") == 0;
        const std::string original = result ? career : ending, bak = std::string(c.file) + ".bak";
        std::error_code e;
        fs::remove(path(bak), e);
        write(c.file, original);
        std::string first_runs;  // what the first run left at the file's name
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run == 1 ? "the first run" : "the second run");
            init_records();  // a start
            bytes_before_failure = c.failure_at;
            read_file_bytes = failing_read;
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(result ? load_result_file() : load_ending_file(), E_FAIL);
            read_file_bytes = ::read;
            EXPECT_EQ(bytes_before_failure, -1);  // the error came
            // A game played, and saved at its end.
            career_stats[1].counters[StatGames] += 1;
            death_log.winner = WinnerWerewolves;
            const int32_t saved = result ? save_result_file() : save_ending_file();
            const std::string said = ::testing::internal::GetCapturedStderr();
            const std::string read_line = path(c.file) + " could not be read whole: Input/output error\n";
            if (run == 1) {
                EXPECT_EQ(saved, S_OK);
                EXPECT_EQ(said, read_line);
                EXPECT_NE(read(c.file), original);
                first_runs = read(c.file);
            } else {
                EXPECT_EQ(saved, E_FAIL);
                EXPECT_EQ(said, read_line + path(c.file) + " could not be saved: cannot keep the old file as " + path(bak) +
                                    ": an older copy is kept there, and the file was not read whole\n");
                EXPECT_EQ(read(c.file), first_runs);
            }
            EXPECT_EQ(read(bak), original);
            EXPECT_TRUE(stray_files().empty());
        }
        // A start that reads the file whole saves as ever, and the kept file stays.
        init_records();
        EXPECT_EQ(result ? load_result_file() : load_ending_file(), S_OK);
        EXPECT_EQ(result ? save_result_file() : save_ending_file(), S_OK);
        EXPECT_EQ(read(bak), original);
    }
}

// A folder or a named pipe where a file should be, or a file that may not be read: the defaults (at
// once: a pipe must not hold the start), the folder, pipe or file left alone, and nothing truncated.
TEST_F(RecordsTest, FilesThatCannotBeReadAreLeftAlone) {
    struct Case {
        const char* what;
        int kind;  // 0 a folder, 1 a named pipe, 2 a file without read permission (not as root: root reads it)
    };
    const Case cases[] = {{"a folder in its place", 0}, {"a pipe in its place", 1}, {"no read permission", 2}};
    const std::string good_result = result_text(sj("ミカ"), numbered_rows());
    const std::string good_ending = "01\r\n" + death_row(Attacked, 0, 0, FirstVictim) + "\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kind == 2 && is_root()) continue;
        // A fresh folder, as at a first start: nothing of the case before is on disk.
        std::error_code e;
        fs::remove_all(dir, e);
        fs::create_directories(dir, e);
        if (c.kind == 0) {
            fs::create_directory(path("result.txt"));
            fs::create_directory(path("ending.txt"));
        } else if (c.kind == 1) {
            ASSERT_EQ(::mkfifo(path("result.txt").c_str(), 0644), 0);
            ASSERT_EQ(::mkfifo(path("ending.txt").c_str(), 0644), 0);
        } else {
            write("result.txt", good_result);
            write("ending.txt", good_ending);
            ::chmod(path("result.txt").c_str(), 0200);
            ::chmod(path("ending.txt").c_str(), 0200);
        }
        init_records();
        EXPECT_EQ(load_result_file(), E_FAIL);
        EXPECT_EQ(std::string(player_name), taylor);
        EXPECT_TRUE(rows_are_zero(0, 15));
        EXPECT_EQ(load_ending_file(), E_FAIL);
        EXPECT_EQ(last_game_result.winner, WinnerNone);

        if (c.kind != 2) {
            // Not replaced, not moved: a save fails and memory stays.
            career_stats[1].counters[StatGames] = 5;
            EXPECT_EQ(save_result_file(), E_FAIL);
            EXPECT_EQ(save_ending_file(), E_FAIL);
            EXPECT_FALSE(fs::is_regular_file(path("result.txt")));
            EXPECT_FALSE(fs::is_regular_file(path("ending.txt")));
            EXPECT_TRUE(fs::exists(path("result.txt")));
            EXPECT_TRUE(fs::exists(path("ending.txt")));
            EXPECT_EQ(career_stats[1].counters[StatGames], 5);
        } else {
            // The unreadable files are kept aside whole before they are replaced.
            EXPECT_EQ(fs::file_size(path("result.txt")), good_result.size());
            EXPECT_EQ(save_result_file(), S_OK);
            EXPECT_EQ(save_ending_file(), S_OK);
            ::chmod(path("result.txt.bak").c_str(), 0644);
            ::chmod(path("ending.txt.bak").c_str(), 0644);
            EXPECT_EQ(read("result.txt.bak"), good_result);
            EXPECT_EQ(read("ending.txt.bak"), good_ending);
        }
        EXPECT_TRUE(stray_files().empty());
    }
}

// Saves that cannot be made: reported, the old file whole, memory as it was, no temporary file left.
TEST_F(RecordsTest, FailedSavesKeepTheOldFiles) {
    struct Case {
        const char* what;
        int way;  // 0 the temporary file is blocked, 1 read-only files, 2 a read-only folder
    };
    const Case cases[] = {{"the temporary file cannot be made", 0}, {"read-only files", 1}, {"a read-only folder", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.way != 0 && is_root()) continue;  // root writes through permission bits
        std::error_code e;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, e);
        fs::remove_all(dir, e);
        fs::create_directories(dir, e);
        init_records();
        ASSERT_EQ(save_result_file(), S_OK);
        ASSERT_EQ(save_ending_file(), S_OK);
        const std::string old_result = read("result.txt"), old_ending = read("ending.txt");
        if (c.way == 0) {
            block_temporary_file("result.txt");
            block_temporary_file("ending.txt");
        } else if (c.way == 1) {
            ::chmod(path("result.txt").c_str(), 0444);
            ::chmod(path("ending.txt").c_str(), 0444);
        } else {
            ::chmod(dir.c_str(), 0555);
        }
        career_stats[2].counters[StatWins] = 3;
        std::snprintf(player_name, sizeof player_name, "%s", sj("ミカ").c_str());
        death_log.winner = WinnerVillage;
        EXPECT_EQ(save_result_file(), E_FAIL);
        EXPECT_EQ(save_ending_file(), E_FAIL);
        EXPECT_EQ(read("result.txt"), old_result);
        EXPECT_EQ(read("ending.txt"), old_ending);
        EXPECT_EQ(career_stats[2].counters[StatWins], 3);
        EXPECT_EQ(std::string(player_name), sj("ミカ"));
        EXPECT_EQ(last_game_result.winner, WinnerVillage);
        for (const std::string& s : stray_files()) EXPECT_TRUE(fs::is_directory(path(s))) << s;  // only the blocks
        ::chmod(dir.c_str(), 0755);
    }
}

// A folder path through a regular file: nothing can be created there, as root neither.
TEST_F(RecordsTest, AFolderThatIsAFileFailsEverySave) {
    write("plain", "x");
    set_records_folder((path("plain") + "/").c_str());
    init_records();
    EXPECT_EQ(load_result_file(), E_FAIL);  // cannot be read: the defaults
    EXPECT_EQ(std::string(player_name), taylor);
    EXPECT_EQ(save_result_file(), E_FAIL);
    EXPECT_EQ(save_ending_file(), E_FAIL);
    EXPECT_EQ(change_player_name(sj("ミカ").c_str()), E_FAIL);
    EXPECT_EQ(std::string(player_name), sj("ミカ"));
    EXPECT_EQ(read("plain"), "x");
}

// --- The Ending and the name change ---

// The Ending reads ending.txt; when the game just finished is not in it, the game in memory is shown.
TEST_F(RecordsTest, TheEndingShowsTheGameJustFinished) {
    struct Case {
        const char* what;
        int way;  // 0 the save failed over an older game, 1 the file went missing, 2 a folder took its place
    };
    const Case cases[] = {{"the save failed over an older game", 0}, {"the file went missing", 1},
                          {"a folder took its place", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code e;
        fs::remove_all(dir, e);
        fs::create_directories(dir, e);
        set_records_folder((dir + "/").c_str());
        // An older game on disk.
        run_whole_game(3, FreePlay, FirstVictim);
        const std::string older = read("ending.txt");
        if (c.way == 0) block_temporary_file("ending.txt");
        GameWatch w = run_whole_game(8, FreePlay, FirstVictim);
        ASSERT_TRUE(w.finished);
        const DeathLog finished = death_log;
        EXPECT_NE(older, ending_text(finished));
        if (c.way == 0) {
            EXPECT_EQ(read("ending.txt"), older);
        }
        if (c.way == 1) fs::remove(path("ending.txt"));
        if (c.way == 2) {
            fs::remove(path("ending.txt"));
            fs::create_directory(path("ending.txt"));
        }
        new_game();  // the death log is cleared before the Ending
        load_ending_file();
        EXPECT_EQ(std::memcmp(&death_log, &finished, sizeof finished), 0);
        EXPECT_EQ(std::memcmp(&last_game_result, &finished, sizeof finished), 0);
    }
}

// After an ending save that failed, the file holds an older game. The Ending of the same run shows the
// game in memory, yet still looks at the file: one damaged is kept at the save that replaces it. A
// start forgets the failed save with the game in memory: it reads the file as ever, and keeps it when it
// is damaged.
TEST_F(RecordsTest, AFailedEndingSaveLeavesTheNextLoadsToTheFile) {
    struct Case {
        const char* what;
        bool start;    // a start (init_records) between the failed save and the load
        bool damaged;  // what then stands at ending.txt: damaged, or a good file of another game
    };
    const Case cases[] = {
        {"the same run's Ending, a damaged file", false, true},
        {"the next start, a good file", true, false},
        {"the next start, a damaged file", true, true},
    };
    DeathLog older{};
    older.winner = WinnerVillage;
    for (int k = 0; k < 16; ++k) older.player[k] = older.day[k] = older.cause[k] = older.role[k] = -1;
    older.cause[0] = Attacked, older.player[0] = 0, older.day[0] = 0, older.role[0] = FirstVictim;
    DeathLog other = older;
    other.winner = WinnerWerewolves;
    other.cause[1] = Executed, other.player[1] = 5, other.day[1] = 1, other.role[1] = Seer;
    const std::string damaged = "01\r\n0001000x00010001\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code e;
        fs::remove_all(dir, e);
        fs::create_directories(dir, e);
        write("ending.txt", ending_text(older));
        init_records();
        ASSERT_EQ(load_ending_file(), S_OK);
        // A game finished whose save fails.
        DeathLog finished = older;
        finished.winner = WinnerWerewolves;
        death_log = finished;
        block_temporary_file("ending.txt");
        ASSERT_EQ(save_ending_file(), E_FAIL);
        fs::remove_all(path("ending.txt." + std::to_string(long(::getpid())) + ".tmp"), e);
        write("ending.txt", c.damaged ? damaged : ending_text(other));
        if (c.start) init_records();
        EXPECT_EQ(load_ending_file(), c.start && !c.damaged ? S_OK : E_FAIL);
        if (!c.start) {
            EXPECT_EQ(std::memcmp(&last_game_result, &finished, sizeof finished), 0);
        } else if (!c.damaged) {
            EXPECT_EQ(std::memcmp(&last_game_result, &other, sizeof other), 0);
        } else {
            EXPECT_EQ(last_game_result.winner, WinnerVillage);  // its row 0 is damaged: a free row
            for (int k = 0; k < 16; ++k) EXPECT_FALSE(death_row_in_use(last_game_result, k)) << "row " << k;
        }
        EXPECT_EQ(std::memcmp(&death_log, &last_game_result, sizeof death_log), 0);
        ASSERT_EQ(save_ending_file(), S_OK);
        EXPECT_EQ(read("ending.txt.bak"), c.damaged ? damaged : "<missing>");
        EXPECT_TRUE(stray_files().empty());
    }
}

TEST_F(RecordsTest, ANameChangeSavesAndReadsBack) {
    struct Case {
        const char* what;
        std::string typed, stored, in_play;  // the typed name, the file's first line, the name in play
    };
    const Case cases[] = {
        {"five characters", sj("テイラート"), sj("テイラート"), sj("テイラート")},
        {"an empty name", "", "", taylor},
        {"more than the name entry can type", sj("アイウエオカ"), sj("アイウエオ"), sj("アイウエオ")},
        {"a line end in the name", "AB\r\nCD", "AB", "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        init_records();
        load_result_file();
        career_stats[6].counters[StatWins] = 12;
        EXPECT_EQ(change_player_name(c.typed.c_str()), S_OK);
        const std::string text = read("result.txt");
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.stored);
        EXPECT_EQ(std::string(player_name), c.in_play);
        EXPECT_EQ(std::string(career_stats[0].name), c.in_play);
        EXPECT_EQ(career_stats[6].counters[StatWins], 12);
    }
}

TEST_F(RecordsTest, AFailedNameChangeKeepsTheNameAndTheStatistics) {
    write("result.txt", result_text(sj("ミカ"), zero_rows()));
    init_records();
    load_result_file();
    career_stats[6].counters[StatWins] = 12;  // a game since the file was read
    block_temporary_file("result.txt");
    EXPECT_EQ(change_player_name(sj("ユキ").c_str()), E_FAIL);
    EXPECT_EQ(std::string(player_name), sj("ユキ"));
    EXPECT_EQ(std::string(career_stats[0].name), sj("ユキ"));
    EXPECT_EQ(career_stats[6].counters[StatWins], 12);
    EXPECT_EQ(read("result.txt"), result_text(sj("ミカ"), zero_rows()));
    // An empty name in play is the default name, as the reload would have made it.
    EXPECT_EQ(change_player_name(""), E_FAIL);
    EXPECT_EQ(std::string(player_name), taylor);
}

// --- The folder as an attacker or bad luck leaves it ---

// The three files the game saves, each through its own writer.
struct SavedFile {
    const char* name;
    int32_t (*save)(const std::string& path);  // S_OK or E_FAIL
};

static const SavedFile saved_files[] = {
    {"result.txt", [](const std::string&) { return save_result_file(); }},
    {"ending.txt", [](const std::string&) { return save_ending_file(); }},
    {"keyconfig.txt", [](const std::string& path) { return save_key_config_to(path.c_str()) ? S_OK : E_FAIL; }},
};

static std::string temporary_name(const std::string& file, long pid = long(::getpid())) {
    return file + "." + std::to_string(pid) + ".tmp";
}

// A process id that no process has any more: a child that has already ended.
static long ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return long(child);
}

// Another process, a copy of the game saving as far as the files can tell: it creates a file at p and
// holds its lock, as a save does with its temporary file, until this goes out of scope (and it with it).
struct LockHolder {
    pid_t pid = -1;
    bool holding = false;

    explicit LockHolder(const std::string& p) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const char c = fd >= 0 && ::write(fd, "in progress", 11) == 11 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            if (::write(ready[1], &c, 1) == 1)
                for (;;) ::pause();
            ::_exit(1);
        }
        ::close(ready[1]);
        char c = '0';
        holding = pid > 0 && ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

// The names in a folder that were moved away or removed while this watched: where a records file's own
// name shows up, there was a moment without the file.
struct NamesGone {
    int fd;
    explicit NamesGone(const std::string& folder) : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd >= 0) ::inotify_add_watch(fd, folder.c_str(), IN_MOVED_FROM | IN_DELETE);
    }
    ~NamesGone() {
        if (fd >= 0) ::close(fd);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(at);
                if (e->len > 0) out.push_back(e->name);
                at += sizeof(inotify_event) + e->len;
            }
        }
        return out;
    }
};

class FolderTest : public RecordsTest {
protected:
    std::string outside;  // a folder beside the records folder, which nothing the game does may touch

    void SetUp() override {
        RecordsTest::SetUp();
        outside = dir + "_outside";
        std::error_code e;
        fs::remove_all(outside, e);
        fs::create_directories(outside, e);
    }
    void TearDown() override {
        std::error_code e;
        fs::remove_all(outside, e);
        RecordsTest::TearDown();
    }
    std::string outside_file(const std::string& text) const {
        const std::string p = outside + "/precious.txt";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p;
    }
    static std::string contents(const std::string& p) {
        std::FILE* f = std::fopen(p.c_str(), "rb");
        if (!f) return "<missing>";
        std::string s;
        for (int c; (c = std::fgetc(f)) != EOF;) s += char(c);
        std::fclose(f);
        return s;
    }
    static std::string first_bytes(const std::string& p, size_t n) {
        std::string s(n, '\0');
        std::FILE* f = std::fopen(p.c_str(), "rb");
        if (!f) return "<missing>";
        s.resize(std::fread(s.data(), 1, n, f));
        std::fclose(f);
        return s;
    }
    static bool is_plain_file(const std::string& p) {
        struct stat st;
        return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    }
};

// Something planted at the predictable temporary name of each file: the save makes a new file of its
// own, nothing outside the folder changes, a pipe holds nothing up, and the file ends up a regular one.
TEST_F(FolderTest, WhatIsPlantedAtATemporaryNameIsNeverWrittenThrough) {
    struct Case {
        const char* what;
        int kind;  // 0 a link to a file outside, 1 a hard link to it, 2 a named pipe, 3 a link to a pipe outside,
                   // 4 a link to nowhere, 5 an empty file left by an earlier run
    };
    const Case cases[] = {{"a symbolic link to a file outside", 0}, {"a hard link to a file outside", 1},
                          {"a named pipe", 2},                      {"a link to a pipe outside", 3},
                          {"a link to nowhere", 4},                 {"a file of an earlier run", 5}};
    const std::string precious = "not the game's\n";
    for (const SavedFile& file : saved_files) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file.name) + ": " + c.what);
            std::error_code e;
            fs::remove_all(outside, e);
            fs::create_directories(outside, e);
            const std::string target = outside_file(precious);
            const std::string pipe = outside + "/pipe";
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
            const std::string real = path(file.name);
            const std::string temp = temporary_name(real);
            fs::remove(real, e);
            if (c.kind == 0) {
                ASSERT_EQ(::symlink(target.c_str(), temp.c_str()), 0);
            }
            if (c.kind == 1 && ::link(target.c_str(), temp.c_str()) != 0) continue;  // another file system
            if (c.kind == 2) {
                ASSERT_EQ(::mkfifo(temp.c_str(), 0644), 0);
            }
            if (c.kind == 3) {
                ASSERT_EQ(::symlink(pipe.c_str(), temp.c_str()), 0);
            }
            if (c.kind == 4) {
                ASSERT_EQ(::symlink((outside + "/nothing").c_str(), temp.c_str()), 0);
            }
            if (c.kind == 5) write(fs::path(temp).filename().string(), "left over");

            ASSERT_EQ(file.save(real), S_OK);
            EXPECT_TRUE(is_plain_file(real));
            EXPECT_NE(contents(real), precious);
            EXPECT_GT(fs::file_size(real), 0u);
            EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
            // Outside: the file whole and alone again, the pipe a pipe, nothing new.
            EXPECT_EQ(contents(target), precious);
            EXPECT_TRUE(is_plain_file(target));
            EXPECT_TRUE(fs::is_fifo(pipe));
            EXPECT_FALSE(fs::exists(outside + "/nothing"));
            EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 2);
            // The next save goes to the file itself, not through anything.
            ASSERT_EQ(file.save(real), S_OK);
            EXPECT_TRUE(is_plain_file(real));
            EXPECT_EQ(contents(target), precious);
        }
    }
}

// A link standing at a file's own name: never read through (the defaults), and replaced itself on the
// next save, kept aside as the link it was; what it points to is never touched.
TEST_F(FolderTest, ALinkAtAFilesOwnNameIsNeitherReadNorWrittenThrough) {
    const std::string good_result = result_text(sj("ミカ"), numbered_rows());
    const std::string good_ending = "01\r\n" + death_row(Attacked, 0, 0, FirstVictim) + "\r\n";
    struct Case {
        const char* file;
        std::string outside_text;
        bool kept;  // the link is kept as .bak
    };
    const Case cases[] = {{"result.txt", good_result, true}, {"ending.txt", good_ending, true},
                          {"keyconfig.txt", "0009\r\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string target = outside_file(c.outside_text);
        const std::string real = path(c.file);
        std::error_code e;
        fs::remove(real, e);
        fs::remove(real + ".bak", e);
        ASSERT_EQ(::symlink(target.c_str(), real.c_str()), 0);
        init_records();
        last_game_result.winner = WinnerNone;  // what an unread ending.txt leaves in memory
        reset_key_mapping();
        if (std::strcmp(c.file, "result.txt") == 0) {
            EXPECT_EQ(load_result_file(), E_FAIL);
            EXPECT_EQ(std::string(player_name), taylor);
            EXPECT_TRUE(rows_are_zero(0, 15));
            EXPECT_EQ(save_result_file(), S_OK);
        } else if (std::strcmp(c.file, "ending.txt") == 0) {
            EXPECT_EQ(load_ending_file(), E_FAIL);
            EXPECT_EQ(last_game_result.winner, WinnerNone);
            EXPECT_EQ(save_ending_file(), S_OK);
        } else {
            load_key_config_from(real.c_str());
            EXPECT_EQ(joystick_button_map[0], 0);
            EXPECT_TRUE(save_key_config_to(real.c_str()));
        }
        EXPECT_TRUE(is_plain_file(real));
        EXPECT_EQ(contents(target), c.outside_text);
        EXPECT_EQ(fs::is_symlink(real + ".bak"), c.kept);
        if (c.kept) {
            EXPECT_EQ(fs::read_symlink(real + ".bak"), target);
        }
    }
}

// The clock this many seconds on.
template <int seconds> static time_t clock_on() { return std::time(nullptr) + seconds; }

// What saves cut short left: the game's own temporary names go at start, whatever process id they
// carry; anything else, a folder, or the file a save still holds (another copy of the game saving,
// its id perhaps of another pid namespace), stays.
TEST_F(FolderTest, LeftoverTemporaryFilesAreRemovedAtStart) {
    const long own = long(::getpid()), ended = ended_process(), running = long(::getppid());
    const long elsewhere = ended_process();  // how a copy in a container looks from here: no such process
    const std::string target = outside_file("not the game's");
    struct Case {
        std::string name;
        int kind;  // 0 a file, 1 a link to the file outside, 2 a named pipe, 3 a folder, 4 a file another
                   // process holds locked
        bool removed;
    };
    const Case cases[] = {
        {temporary_name("result.txt", own), 0, true},
        {temporary_name("result.txt", ended), 0, true},
        {temporary_name("ending.txt", ended), 1, true},
        {temporary_name("ending.txt", own), 2, true},
        {temporary_name("result.txt", 9999999999), 0, true},  // no process ever had it
        {temporary_name("result.txt", running), 0, true},      // an id in use, but no save holds the file
        {temporary_name("result.txt", elsewhere), 4, false},   // a copy of the game saving now
        {temporary_name("ending.txt", elsewhere), 4, false},
        {temporary_name("result.txt.bak", elsewhere), 4, false},  // its copy of a file it keeps
        {temporary_name("ending.txt", 2147483647), 0, true},
        {temporary_name("result.txt.bak", ended), 0, true},
        {temporary_name("ending.txt.bak", ended), 0, true},
        {temporary_name("result.txt", ended) + ".bak", 0, false},
        {temporary_name("notes.txt", ended), 0, false},
        {"x" + temporary_name("result.txt", ended), 0, false},
        {"result.txt.tmp", 0, false},
        {"result.txt..tmp", 0, false},
        {"result.txt.0" + std::to_string(ended) + ".tmp", 0, false},
        {"result.txt.12a4.tmp", 0, false},
        {"result.txt.123456789012.tmp", 0, false},
        {"result.txt." + std::to_string(ended) + ".tmpx", 0, false},
        {temporary_name("result.txt", own + 1000000000), 3, false},
    };
    std::vector<std::unique_ptr<LockHolder>> holders;
    for (const Case& c : cases) {
        const std::string p = path(c.name);
        if (c.kind == 4) {
            holders.push_back(std::make_unique<LockHolder>(p));
            ASSERT_TRUE(holders.back()->holding) << c.name;
        }
        if (c.kind == 0) write(c.name, "left over");
        if (c.kind == 1) {
            ASSERT_EQ(::symlink(target.c_str(), p.c_str()), 0);
        }
        if (c.kind == 2) {
            ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
        }
        if (c.kind == 3) fs::create_directory(p);
    }
    write("result.txt", "kept");
    sweep_clock = clock_on<90>;  // everything made here is a minute and a half old
    remove_records_leftovers();
    for (const Case& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(path(c.name))), !c.removed) << c.name;
    EXPECT_EQ(read("result.txt"), "kept");
    EXPECT_EQ(contents(target), "not the game's");

    // keyconfig.txt's, by the same rule.
    const std::string key_temp = path(temporary_name("keyconfig.txt", ended));
    const std::string key_saving = path(temporary_name("keyconfig.txt", elsewhere));
    write(fs::path(key_temp).filename().string(), "left over");
    const LockHolder saving(key_saving);
    ASSERT_TRUE(saving.holding);
    remove_leftover_temporaries(path("keyconfig.txt").c_str());
    EXPECT_FALSE(fs::exists(key_temp));
    EXPECT_EQ(contents(key_saving), "in progress");
}

// Another copy of the game reaching the folder through another view of it (a FUSE one, an overlay's
// merged folder against its upper one) saves under locks this copy cannot see: a sweep leaves every
// entry changed within the last minute, unlocked as it is, and the same entries go a minute later.
// A second name made just now for a file last written long ago (as a .bak's is) counts as changed now.
// A time more than a minute ahead of the clock (a file restored from an archive dated years on, a clock
// set back) is no save's: such an entry goes as an old one does, not at that date.
TEST_F(FolderTest, TheSweepLeavesWhatChangedWithinTheLastMinute) {
    const long other = ended_process();
    const std::string file = temporary_name("result.txt", other), second_name = temporary_name("result.txt.bak", other),
                      link = temporary_name("ending.txt.bak", other);
    struct Sweep {
        time_t (*clock)();
        bool stays;
    };
    // Each run of sweeps on the entries made afresh, the last sweep of each the one that takes them.
    const std::vector<std::vector<Sweep>> runs = {
        {{real_clock, true}, {clock_on<30>, true}, {clock_on<90>, false}},
        {{clock_on<-30>, true}, {clock_on<-90>, false}},
        {{clock_on<-3600 * 24 * 365>, false}},
    };
    for (const std::vector<Sweep>& run : runs) {
        std::error_code e;
        for (const std::string& name : {std::string("result.txt"), file, second_name, link}) fs::remove(path(name), e);
        write("result.txt", "damaged long ago");
        const timespec two_hours_ago[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path("result.txt").c_str(), two_hours_ago, 0), 0);
        write(file, "half a save");
        ASSERT_EQ(::link(path("result.txt").c_str(), path(second_name).c_str()), 0);
        ASSERT_EQ(::symlink("ending.txt", path(link).c_str()), 0);
        for (const Sweep& w : run) {
            sweep_clock = w.clock;
            const long long ahead = (long long)(std::time(nullptr)) - (long long)(w.clock());
            remove_records_leftovers();
            for (const std::string& name : {file, second_name, link})
                EXPECT_EQ(fs::exists(fs::symlink_status(path(name))), w.stays)
                    << name << (w.stays ? " went" : " stayed") << ", made " << ahead << " s ahead of the clock";
        }
        EXPECT_EQ(read("result.txt"), "damaged long ago");
    }
}

// A save in progress outlives a start-up sweep that takes its process id for its own (a copy of the
// game in another pid namespace may have the same id): the sweep runs here between the temporary
// file's writing and its rename.
TEST_F(FolderTest, ASweepDuringASaveLeavesItsTemporaryFile) {
    write("result.txt", "damaged");
    init_records();
    EXPECT_EQ(load_result_file(), E_FAIL);
    career_stats[3].counters[StatWins] = 7;
    make_hard_link = [](const char* existing, const char* new_name) {
        remove_records_leftovers();
        return real_link(existing, new_name);
    };
    ::testing::internal::CaptureStderr();
    const int32_t saved = save_result_file();
    make_hard_link = real_link;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(saved, S_OK);
    init_records();
    EXPECT_EQ(load_result_file(), S_OK);
    EXPECT_EQ(career_stats[3].counters[StatWins], 7);
    EXPECT_EQ(read("result.txt.bak"), "damaged");
    EXPECT_TRUE(stray_files().empty());
}

// Another save holding this process's own temporary name (a copy in another pid namespace with the
// same id): its file is never removed nor written; this save fails, says so, and leaves the old file.
TEST_F(FolderTest, AnotherSaveAtTheSameTemporaryNameIsLeftAlone) {
    ASSERT_EQ(save_result_file(), S_OK);
    const std::string old = read("result.txt");
    const std::string temp = path(temporary_name("result.txt"));
    {
        const LockHolder other(temp);
        ASSERT_TRUE(other.holding);
        career_stats[3].counters[StatWins] = 7;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(save_result_file(), E_FAIL);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  path("result.txt") + " could not be saved: cannot create " + temp + ": Device or resource busy\n");
        EXPECT_EQ(contents(temp), "in progress");
        EXPECT_EQ(read("result.txt"), old);
    }
    // Its save over (its lock gone, here with the file left behind), the next one goes through.
    EXPECT_EQ(save_result_file(), S_OK);
    EXPECT_NE(read("result.txt"), old);
    EXPECT_TRUE(stray_files().empty());
}

// --- Keeping the old file when links fail ---

// Another copy of the game, which read the same damaged result.txt and links as link does: it saves a
// file of its own (as a process of its own) and says whether that went.
static bool another_copy_saves(int (*link)(const char*, const char*)) {
    const pid_t child = ::fork();
    if (child == 0) {
        make_hard_link = link;
        career_stats[3].counters[StatWins] = 2;
        ::_exit(save_result_file() == S_OK ? 0 : 1);
    }
    int status = 1;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the other copy started from inside the link call saved.
static bool other_copy_saved;

template <int error> static int refused_link(const char*, const char*) {
    errno = error;
    return -1;
}

// The damaged file the game read is kept whole as .bak however the link fails, in place of a .bak of
// an earlier damage, and result.txt always names the old file or the new one (a kill at any moment
// finds one of them): neither name is ever moved away or removed (a .bak is replaced in one rename).
// Where another copy of the game has replaced the damaged file, at the same moment or before, it kept
// it: its .bak stays. A link that fails for another reason fails the save, nothing replaced.
TEST_F(FolderTest, KeepingTheOldFileNeverMovesItNorLosesTheKeptCopy) {
    struct Case {
        const char* what;
        int (*link)(const char*, const char*);
        bool older_bak;  // a .bak of an earlier damage is there
        int before;      // 0 nothing, 1 another copy saved just before this save, 2 a link at result.txt
        bool saved;
    };
    const Case cases[] = {
        {"another copy keeps it at the same moment", [](const char* existing, const char* new_name) {
             other_copy_saved = another_copy_saves(real_link);
             return real_link(existing, new_name);
         }, false, 0, true},
        {"another copy saved just before", real_link, true, 1, true},
        {"a .bak of an earlier damage", real_link, true, 0, true},
        {"no links on FAT (EPERM)", refused_link<EPERM>, false, 0, true},
        {"no links on FAT, a .bak of an earlier damage", refused_link<EPERM>, true, 0, true},
        {"no links on a network file system (EOPNOTSUPP)", refused_link<EOPNOTSUPP>, false, 0, true},
        {"no links across this file system (EXDEV)", refused_link<EXDEV>, false, 0, true},
        {"the file has all its links (EMLINK)", refused_link<EMLINK>, false, 0, true},
        {"no links and another copy keeps it at the same moment", [](const char*, const char*) {
             other_copy_saved = another_copy_saves(refused_link<EPERM>);
             errno = EPERM;
             return -1;
         }, false, 0, true},
        {"no links and another copy saved just before", refused_link<EPERM>, true, 1, true},
        {"no links and a link at result.txt", refused_link<EPERM>, true, 2, true},
        {"a link that fails otherwise (EIO)", refused_link<EIO>, false, 0, false},
        {"a link that fails otherwise, a .bak of an earlier damage", refused_link<EIO>, true, 0, false},
    };
    const std::string damaged = result_text(sj("ミカ"), zero_rows(12)), older = "an earlier damage";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code e;
        for (const char* f : {"result.txt", "result.txt.bak"}) fs::remove(path(f), e);
        if (c.older_bak) write("result.txt.bak", older);
        const std::string target = outside_file(damaged);
        if (c.before == 2) {
            ASSERT_EQ(::symlink(target.c_str(), path("result.txt").c_str()), 0);
        } else {
            write("result.txt", damaged);
        }
        init_records();
        EXPECT_EQ(load_result_file(), E_FAIL);
        career_stats[3].counters[StatWins] = 7;
        if (c.before == 1) {
            ASSERT_TRUE(another_copy_saves(c.link));
        }
        const std::string before = read("result.txt");

        const NamesGone gone(dir);
        other_copy_saved = true;
        make_hard_link = c.link;
        ::testing::internal::CaptureStderr();
        const int32_t saved = save_result_file();
        const std::string said = ::testing::internal::GetCapturedStderr();
        make_hard_link = real_link;
        EXPECT_TRUE(other_copy_saved);
        const std::vector<std::string> names = gone.names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "result.txt"), 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), "result.txt.bak"), 0);
        EXPECT_TRUE(stray_files().empty());
        if (!c.saved) {
            EXPECT_EQ(saved, E_FAIL);
            EXPECT_EQ(said, path("result.txt") + " could not be saved: cannot keep the old file as " +
                                path("result.txt.bak") + ": Input/output error\n");
            EXPECT_EQ(read("result.txt"), before);
            EXPECT_EQ(read("result.txt.bak"), c.older_bak ? older : "<missing>");
            continue;
        }
        EXPECT_EQ(saved, S_OK);
        EXPECT_EQ(said, "");
        if (c.before == 2) {
            EXPECT_TRUE(fs::is_symlink(path("result.txt.bak")));
            EXPECT_EQ(fs::read_symlink(path("result.txt.bak"), e), target);
        } else {
            EXPECT_TRUE(is_plain_file(path("result.txt.bak")));
            EXPECT_EQ(read("result.txt.bak"), damaged);
        }
        init_records();
        EXPECT_EQ(load_result_file(), S_OK);
        EXPECT_EQ(career_stats[3].counters[StatWins], 7);
    }
}
// The two ways the old file is kept: by a second name, and by a copy where links are refused.
struct KeepWay {
    const char* what;
    int (*link)(const char*, const char*);
};
static const KeepWay keep_ways[] = {{"by a second name", real_link}, {"where links are refused", refused_link<EPERM>}};


// Another copy of the game has just renamed its new result.txt over the damaged one this copy read, and
// holds it locked up to its close, as its save does: that file is not the one read, and is not kept
// (the other copy kept the old one); this save goes on and replaces it, and leaves nothing behind.
TEST_F(FolderTest, AFileAnotherCopyHoldsInPlaceIsNotKept) {
    for (const KeepWay& c : keep_ways) {
        SCOPED_TRACE(c.what);
        std::error_code e;
        fs::remove(path("result.txt.bak"), e);
        write("result.txt", "damaged");
        init_records();
        EXPECT_EQ(load_result_file(), E_FAIL);
        const std::string others = path(temporary_name("result.txt", ended_process()));
        const LockHolder other(others);
        ASSERT_TRUE(other.holding);
        ASSERT_EQ(::rename(others.c_str(), path("result.txt").c_str()), 0);
        career_stats[3].counters[StatWins] = 7;
        make_hard_link = c.link;
        ::testing::internal::CaptureStderr();
        const int32_t saved = save_result_file();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        make_hard_link = real_link;
        EXPECT_EQ(saved, S_OK);
        EXPECT_EQ(read("result.txt.bak"), "<missing>");
        EXPECT_TRUE(stray_files().empty());
        init_records();
        EXPECT_EQ(load_result_file(), S_OK);
        EXPECT_EQ(career_stats[3].counters[StatWins], 7);
    }
}

// Another program holds an exclusive lock on the damaged result.txt itself (a backup tool, an editor):
// no second name of it can be held locked, so the save keeps it by a copy, as where links are refused,
// and goes on. flock locks belong to each opening of a file: one held here stands for another process's.
TEST_F(FolderTest, AnotherProgramsLockOnTheDamagedFileDoesNotStopTheSave) {
    for (const KeepWay& c : keep_ways) {
        SCOPED_TRACE(c.what);
        std::error_code e;
        fs::remove(path("result.txt.bak"), e);
        write("result.txt", "damaged");
        init_records();
        EXPECT_EQ(load_result_file(), E_FAIL);
        const int held = ::open(path("result.txt").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        career_stats[3].counters[StatWins] = 7;
        make_hard_link = c.link;
        ::testing::internal::CaptureStderr();
        const int32_t saved = save_result_file();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        make_hard_link = real_link;
        ::close(held);
        EXPECT_EQ(saved, S_OK);
        EXPECT_TRUE(is_plain_file(path("result.txt.bak")));
        EXPECT_EQ(read("result.txt.bak"), "damaged");
        EXPECT_TRUE(stray_files().empty());
        init_records();
        EXPECT_EQ(load_result_file(), S_OK);
        EXPECT_EQ(career_stats[3].counters[StatWins], 7);
    }
}

// A gigabyte where a records file should be (sparse: no disk is spent): the reader takes its bound and
// no more, and reads the file as not the game's. The save keeps it aside by a second name, reading
// nothing; where links are refused, by a copy of its first kept_copy_limit bytes, reading no more.
TEST_F(FolderTest, AHugeRecordsFileIsReadOnlyToItsBound) {
    const off_t gigabyte = off_t(1) << 30;
    struct Case {
        const char* file;
        std::string start;  // the bytes at the start of the file, NUL bytes after them
        bool links;         // the file system gives second names
    };
    const std::string good_result = result_text(sj("ミカ"), numbered_rows());
    const std::string good_ending = "02\r\n" + death_row(Executed, 4, 1, Werewolf) + "\r\n";
    const Case cases[] = {{"result.txt", "", true},           {"result.txt", good_result, true},
                          {"ending.txt", "", true},           {"ending.txt", good_ending, true},
                          {"result.txt", "", false},          {"result.txt", good_result, false},
                          {"ending.txt", good_ending, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.start.empty() ? ", all NUL" : ", a good start") +
                     (c.links ? "" : ", no links"));
        const std::string real = path(c.file);
        std::error_code e;
        fs::remove(real, e);
        fs::remove(real + ".bak", e);
        const int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, c.start.data(), c.start.size()), ssize_t(c.start.size()));
        ASSERT_EQ(::ftruncate(fd, gigabyte), 0);
        ::close(fd);
        init_records();
        last_game_result.winner = WinnerNone;
        const bool result = std::strcmp(c.file, "result.txt") == 0;
        const long long taken = bytes_read_by([&] { EXPECT_EQ(result ? load_result_file() : load_ending_file(), E_FAIL); });
        EXPECT_EQ(taken, (long long)(player_file_limit) + 1);  // the bound, and one byte to tell a larger file
        if (result) {
            EXPECT_EQ(std::string(player_name), c.start.empty() ? taylor : sj("ミカ"));
            EXPECT_TRUE(c.start.empty() ? rows_are_zero(0, 15) : rows_are_numbered(0, 15));
        } else {
            EXPECT_EQ(last_game_result.winner, c.start.empty() ? WinnerNone : WinnerWerewolves);
            EXPECT_EQ(death_row_in_use(last_game_result, 0), !c.start.empty());
        }
        make_hard_link = c.links ? real_link : refused_link<EPERM>;
        ::testing::internal::CaptureStderr();
        int32_t saved = E_FAIL;
        const long long copied = bytes_read_by([&] { saved = result ? save_result_file() : save_ending_file(); });
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        make_hard_link = real_link;
        ASSERT_EQ(saved, S_OK);
        EXPECT_EQ(copied, c.links ? 0 : (long long)(kept_copy_limit));
        EXPECT_EQ(fs::file_size(real + ".bak"), c.links ? uintmax_t(gigabyte) : uintmax_t(kept_copy_limit));
        EXPECT_EQ(first_bytes(real + ".bak", c.start.size()), c.start);
        EXPECT_LT(fs::file_size(real), 2000u);
        EXPECT_TRUE(stray_files().empty());
        fs::remove(real + ".bak", e);
    }
}

// A save that fails says which file and why on stderr, one line, and the game goes on.
TEST_F(FolderTest, AFailedSaveSaysWhichFileAndWhy) {
    struct Case {
        const char* what;
        const char* file;
        int way;  // 0 a folder at the temporary name, 1 a read-only file (not as root)
        int32_t (*save)();
        std::string reason;  // after "<path> could not be saved: "
    };
    const std::string own = std::to_string(long(::getpid()));
    const Case cases[] = {
        {"result.txt at a game's end", "result.txt", 0, save_result_file,
         "cannot create " + dir + "/result.txt." + own + ".tmp: Is a directory"},
        {"ending.txt at a game's end", "ending.txt", 0, save_ending_file,
         "cannot create " + dir + "/ending.txt." + own + ".tmp: Is a directory"},
        {"result.txt at a name change", "result.txt", 0, [] { return change_player_name(sj("ユキ").c_str()); },
         "cannot create " + dir + "/result.txt." + own + ".tmp: Is a directory"},
        {"a read-only result.txt", "result.txt", 1, save_result_file,
         "cannot write " + dir + "/result.txt: Permission denied"},
        {"a read-only ending.txt", "ending.txt", 1, save_ending_file,
         "cannot write " + dir + "/ending.txt: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.way == 1 && is_root()) continue;
        std::error_code e;
        for (const char* f : {"result.txt", "ending.txt"}) fs::remove_all(path(temporary_name(f)), e);
        fs::remove(path(c.file), e);
        init_records();
        ASSERT_EQ(save_result_file(), S_OK);
        ASSERT_EQ(save_ending_file(), S_OK);
        const std::string old = read(c.file);
        if (c.way == 0) block_temporary_file(c.file);
        if (c.way == 1) ::chmod(path(c.file).c_str(), 0444);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(c.save(), E_FAIL);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, path(c.file) + " could not be saved: " + c.reason + "\n");
        EXPECT_EQ(read(c.file), old);
        ::chmod(path(c.file).c_str(), 0644);
    }
    // A save that works says nothing.
    fs::remove_all(path(temporary_name("result.txt")));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(save_result_file(), S_OK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}
