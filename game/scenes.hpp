#pragma once
// The scenes the scene table runs: Loading, Title, PreTitle, Game and Ending.

#include <cstdint>

#include "platform/counters.hpp"

int32_t loading_update();
int32_t title_update();
int32_t pretitle_update();
int32_t game_update();
int32_t ending_update();

// The Title's countdown before the mode chosen takes effect (a confirmed mode menu starts it).
extern FrameCounter start_countdown;

// The debug overlay's switch: off in every build the player gets.
extern uint8_t debug_display;
