#pragma once
// The Ending scene: the last finished game replayed as a cast roll, one card per death-log row with
// the character's portrait, name and fate, then the staff roll, then back to the pre-title screen.
// ending_update itself is declared with the other scenes in scenes/scenes.hpp.

#include <cstdint>

#include "platform/counters.hpp"

// The timeline: every card takes card_ticks timer values, the first at 240 after the cast heading;
// the staff roll begins where the twelfth card ends, and the fade-out when the timer reaches its end.
constexpr int cast_rows = 12;
constexpr int card_ticks = 360;
constexpr int cast_roll_end = cast_rows * card_ticks + 240;  // 4560
constexpr int ending_timer_end = 5360;

extern FrameCounter ending_timer;
extern int32_t cast_index;          // the death-log row the cast roll shows, 0..12
extern int32_t staff_roll_started;  // 0 cast roll, 1 staff roll
extern int32_t staff_roll_base;     // the timer value at which the staff roll began

void ending_enter();
void ending_draw();

// A winner of 1 or 2: the death log holds a finished game. Anything else is no last game, and the
// Ending shows the staff roll alone.
bool ending_has_last_game();

