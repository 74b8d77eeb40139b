#pragma once
// The scenes the scene table runs: Loading, Title, PreTitle, Game and Ending.

#include <cstdint>

#include "platform/counters.hpp"

int32_t loading_update();
int32_t title_update();
int32_t pretitle_update();
int32_t game_update();
int32_t ending_update();

// The Title scene's table of answers (ui/menus), filled at start.
void fill_title_answers();

// The Title's countdown before the mode chosen takes effect (a confirmed mode menu starts it).
extern FrameCounter start_countdown;
// The Loading step to run next, 0..6.
extern int16_t loading_step;

void loading_enter();
void loading_draw();
void pretitle_enter();
void pretitle_draw();
void title_enter();
void title_draw();
void scene_leave_noop();

// The two credit lines of the pre-title screen, in the characters of the glyph-text sheets.
inline constexpr char credit_line[] = "quorlith 3  ver.1.00f";
inline constexpr char credit_line_second[] = "(C) 2026 the quorlith team";

// The debug overlay's switch: off in every build the player gets.
extern uint8_t debug_display;
