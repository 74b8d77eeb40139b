#pragma once
// The one tick counter behind every wait, countdown, guard and fade, and the screen fade built on it.

#include <cstdint>

#include "platform/sprite.hpp"

struct FrameCounter {
    int32_t active;  // 1 running, 0 stopped
    int16_t value;   // additions wrap at 16 bits
};

void counter_reset(FrameCounter& c);
void counter_start(FrameCounter& c, int16_t v);
// Tests before it adds, so a counter reports its end on the call after the one that reached the limit.
int counter_step(FrameCounter& c, int16_t step, int16_t limit);
int counter_in_range(const FrameCounter& c, int16_t lo, int16_t hi);

enum FadeSlot : int { FadeIn = 0, FadeOut = 1 };

extern FrameCounter fade_counters[2];
extern Sprite fade_overlay;

void fade_init();  // the overlay: untextured, 1024 x 512 at (0, 0), black and clear
void fade_setup(int slot, int colour, int16_t alpha);  // colour 0 black, 1 white
void fade_start(int slot);
int fade_step(int slot, int direction, int16_t step);  // direction 0 toward clear, 1 toward covered
void fade_draw();
