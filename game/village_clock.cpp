/*
 * Shared clock state starts on morning's silent theme, day 0.
 */
#include "game/village_clock.hpp"

int32_t game_phase = Morning;
int32_t theme = ThemeSilence;
int32_t current_day = 0;
DeathLog death_log;
FrameCounter game_step;
FrameCounter game_over_counter;
