#pragma once
// Controls of the headless layer for tests: the clock, the window's focus, the controller, and counts
// of what was drawn and played.

#include <cstdint>

#include "platform/backend.hpp"

// Wide enough for any run: a fuzz target or a long bench never calls headless_reset().
struct HeadlessCounts {
    int64_t clears, presents, quads, fills, texts;
    int64_t textures_loaded, textures_destroyed;
    int64_t sounds_played, messages_shown;
    int64_t frames_held, held_frames_begun;
};

extern HeadlessCounts headless_counts;
extern uint32_t headless_clock_ms;
extern bool headless_window_active;
extern bool headless_close_requested;    // the window's close box was used
extern bool headless_joystick_present;   // seen by backend_joystick_open
extern bool headless_joystick_readable;  // false: unplugged
extern bool headless_font_present;       // false: backend_open_font fails
extern JoystickState headless_joystick;
extern char headless_last_message[256];  // text and caption of the last box, " / " between
extern char headless_last_message_line[256];  // and its line for stderr

// The quads of the current frame, in draw order (the first quad_log_capacity of them).
struct LoggedQuad {
    const Texture* texture;
    float x, y, w, h, u0, v0, u1, v1;
    uint32_t argb;
    int blend;
};
constexpr int quad_log_capacity = 2048;
extern LoggedQuad headless_quads[quad_log_capacity];
extern int64_t headless_quad_count;  // quads drawn since the last clear

struct LoggedFill {
    int x, y, w, h;
    uint32_t argb;
};
extern LoggedFill headless_fills[quad_log_capacity];
extern int64_t headless_fill_count;  // since the last clear
extern char headless_last_text[256];

// The font texts of the current frame, in draw order (the first text_log_capacity of them).
struct LoggedText {
    int left, top, right, bottom;
    uint32_t argb;
    char text[64];  // cut to 63 bytes
};
constexpr int text_log_capacity = 1024;
extern LoggedText headless_texts[text_log_capacity];
extern int64_t headless_text_count;  // texts drawn since the last clear

void headless_reset();
