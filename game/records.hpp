#pragma once
// The per-character statistics kept over all games ("result.txt") and the last finished game
// ("ending.txt").

#include <cstdint>

#include "game/game_scene.hpp"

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

struct CharacterStats {
    int32_t id;
    char name[128];  // Shift-JIS
    int32_t counters[stats_counter_count];
};

extern CharacterStats career_stats[16];
extern CharacterStats game_stats[16];
extern char player_name[128];
extern DeathLog last_game_result;

void init_records();
void init_game_stats();
void record_game_outcome();
void accumulate_stats();
void save_result_file();
void save_ending_file();
void load_result_file();
void load_ending_file();
// The name typed on the name entry becomes the player's name and is saved with the statistics.
void change_player_name(const char* name);
