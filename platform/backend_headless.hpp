#pragma once
// Controls of the headless layer for tests: the clock, the window's focus, the modal answer, the
// controller, and counts of what was drawn and played.

#include <cstdint>

#include "platform/backend.hpp"

struct HeadlessCounts {
    int clears, presents, quads, fills, texts;
    int textures_loaded, textures_destroyed;
    int sounds_played, messages_shown, questions_asked;
};

extern HeadlessCounts headless_counts;
extern uint32_t headless_clock_ms;
extern bool headless_window_active;
extern bool headless_answer_yes;
extern bool headless_joystick_present;   // seen by backend_joystick_open
extern bool headless_joystick_readable;  // false: unplugged
extern JoystickState headless_joystick;
extern char headless_last_message[256];  // text and caption of the last box, " / " between

void headless_reset();
