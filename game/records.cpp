#include "game/records.hpp"

#include <cstring>

#include "game/players.hpp"

CharacterStats career_stats[16];
CharacterStats game_stats[16];
char player_name[128];
DeathLog last_game_result;

void init_records() {
    std::memset(player_name, 0, sizeof player_name);
    for (int i = 0; i < 16; ++i) {
        CharacterStats& c = career_stats[i];
        c.id = i;
        std::memset(c.name, 0, sizeof c.name);
        if (i < character_count) std::memcpy(c.name, character_profiles[i].name, sizeof c.name);
        for (int32_t& n : c.counters) n = 0;
    }
    for (int k = 0; k < 16; ++k)
        last_game_result.player[k] = last_game_result.day[k] = last_game_result.cause[k] = last_game_result.role[k] = -1;
}

void init_game_stats() {
    for (int i = 0; i < 16; ++i) {
        game_stats[i].id = i;
        for (int32_t& n : game_stats[i].counters) n = 0;
    }
}

// Not yet built: the statistics taken at the end of a game. Until then a game leaves no statistics.
void record_game_outcome() {}

// Not yet built: adding the game's statistics into the career table.
void accumulate_stats() {}

// Not yet built: writing "result.txt". Until then nothing is written.
void save_result_file() {}

// Not yet built: writing "ending.txt"; for now only the copy that the Ending scene reads is kept.
void save_ending_file() { last_game_result = death_log; }

// Not yet built: reading "result.txt". Until then the defaults of init_records stand.
void load_result_file() {}

// Not yet built: reading "ending.txt"; for now the last result in memory is shown.
void load_ending_file() { death_log = last_game_result; }

// Not yet built in full: the name is kept in memory only.
void change_player_name(const char* name) {
    std::memset(player_name, 0, sizeof player_name);
    std::strncpy(player_name, name, sizeof player_name - 1);
}
