#pragma once
// The per-character statistics kept over all games ("result.txt") and the last finished game
// ("ending.txt").
//
// Both files have this fixed byte layout:
//   result.txt: the player's name, then 16 rows of the id and 23 counters, "%04d" each but "%06d" for
//               days survived (98 characters); every line ends in CR LF.
//   ending.txt: the winner "%02d", then 16 rows of cause, player, day and role, "%04d" each (-1 is
//               "-001"); every line ends in CR LF.
// Writes replace a file whole (old file kept on failure, and said on stderr); a file that does not
// read back as the game writes it is kept as "<name>.bak", in place of an older one, before it is first
// replaced (unless another copy of the game has replaced it since, and kept it), and what could not be
// read stays at its defaults.

#include <cstddef>
#include <cstdint>

#include "game/village_clock.hpp"

constexpr int stats_counter_count = 23;

// Counter indices of CharacterStats.
enum StatsCounter : int {
    StatGames = 0,
    StatWins = 1,
    StatVillageWins = 2,
    StatWerewolfWins = 3,
    StatVillageSurvivalWins = 4,
    StatWerewolfSurvivalWins = 5,
    StatLosses = 6,
    StatWerewolfLosses = 7,
    StatTimesExecuted = 8,
    StatTimesAttacked = 9,
    StatTimesAsRole = 10,  // 10 + Role
    StatWerewolvesDivined = 17,
    StatGuardsSucceeded = 18,
    StatDaysSurvived = 19,
    StatAuthorityGames = 20,
    StatAuthorityWins = 21,
    StatMadmanBlackHits = 22,
};

// The columns of the two files. result.txt: the id and each counter in four, days survived in six;
// ending.txt: the winner in two, then cause, player, day and role in four each.
constexpr int stats_id_width = 4;
constexpr int stats_counter_width = 4;
constexpr int stats_days_width = 6;
constexpr int stats_row_width = stats_id_width + (stats_counter_count - 1) * stats_counter_width + stats_days_width;
constexpr int winner_width = 2;
constexpr int death_field_width = 4;
constexpr int death_row_width = 4 * death_field_width;

// The largest value that width columns hold; with a minus sign in the first column the smallest is
// -widest_field(width - 1).
constexpr int32_t widest_field(int width) { return width <= 0 ? 0 : widest_field(width - 1) * 10 + 9; }

// Totals stop at their columns so that a row never grows.
constexpr int32_t counter_limit = widest_field(stats_counter_width);
constexpr int32_t days_survived_limit = widest_field(stats_days_width);
constexpr int32_t death_day_limit = widest_field(death_field_width);

// What the name entry can type: five full-width characters.
constexpr int player_name_max_bytes = 10;

struct CharacterStats {
    int32_t id;
    char name[128];  // Shift-JIS
    int32_t counters[stats_counter_count];
};

extern CharacterStats career_stats[16];
extern CharacterStats game_stats[16];
extern char player_name[128];
extern DeathLog last_game_result;

// Whether a finished game is on record (its winner is the village or the werewolves).
inline bool last_game_exists() {
    return last_game_result.winner == WinnerVillage || last_game_result.winner == WinnerWerewolves;
}

// The folder the two files live in, with its trailing "/"; empty (the working directory) unless a
// test points it elsewhere. Forgets what was known about the files of the previous folder.
void set_records_folder(const char* folder);

void init_records();
// At start: what saves cut short left in the folder goes (see remove_leftover_temporaries).
void remove_records_leftovers();
void init_game_stats();
void record_game_outcome();
void accumulate_stats();

// S_OK, or E_FAIL when the file was not written (the old one stays as it was, memory unchanged).
int32_t save_result_file();
int32_t save_ending_file();

// S_OK when the file read back as the game writes it; E_FAIL when it could not be read or held
// something unusable, whose rows then keep their defaults (or, for ending.txt, the game in memory).
int32_t load_result_file();
int32_t load_ending_file();

// The confirmed name entry: saves the new name with the statistics and reads the file back; when the
// save fails the typed name and the statistics stay in memory as they are.
int32_t change_player_name(const char* typed);

// A death-log row that holds an entry: player 0..11, cause 0..3, role 0..6, day 0..9999. Every other
// row is free, whatever its fields say.
bool death_row_in_use(const DeathLog& log, int row);
