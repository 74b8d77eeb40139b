/*
 * Frame counters that move from a start value toward a limit by a step per call, and a full-screen
 * fade whose overlay alpha moves alongside one of two such counters. A fade runs as fade_init
 * once, then fade_setup and fade_start for a slot, one fade_step per frame, and fade_draw to show
 * the overlay. Both slots share the one overlay and its alpha.
 */
#include "platform/counters.hpp"

void counter_reset(FrameCounter& c) {
    c.active = 0;
    c.value = 0;
}

void counter_start(FrameCounter& c, int16_t v) {
    // A running counter keeps its value; counter_reset it first to start again.
    if (c.active != 0) return;
    c.value = v;
    c.active = 1;
}

int counter_step(FrameCounter& c, int16_t step, int16_t limit) {
    if (c.active != 1) return 0;
    if (step > 0) {
        if (c.value >= limit) {
            c.active = 0;
            return 1;
        }
        c.value = int16_t(c.value + step);
        return 0;
    }
    if (step < 0) {
        if (c.value <= limit) {
            c.active = 0;
            return 1;
        }
        c.value = int16_t(c.value + step);
        return 0;
    }
    return 0;
}

int counter_in_range(const FrameCounter& c, int16_t lo, int16_t hi) {
    // A stopped counter is never in range, whatever value it was left at.
    return c.active == 1 && lo <= c.value && c.value <= hi;
}

FrameCounter fade_counters[2];
Sprite fade_overlay;

void fade_init() {
    counter_reset(fade_counters[FadeIn]);
    counter_reset(fade_counters[FadeOut]);
    fade_overlay = Sprite{};
    set_sprite(fade_overlay, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 1024, 512, 1, 1, 0, 0, 0, 0, 0);
}

void fade_setup(int slot, int colour, int16_t alpha) {
    counter_reset(fade_counters[slot]);
    // Any other colour leaves the overlay's colour as it was and sets no alpha.
    if (colour == 0) {
        set_sprite_colour(fade_overlay, alpha, 0, 0, 0);
    } else if (colour == 1) {
        set_sprite_colour(fade_overlay, alpha, 255, 255, 255);
    }
}

void fade_start(int slot) { counter_start(fade_counters[slot], 0); }

int fade_step(int slot, int direction, int16_t step) {
    if (!fade_counters[slot].active) return 0;
    int16_t& alpha = fade_overlay.alpha;
    if (direction == 0) {
        alpha = int16_t(alpha - step);
        if (alpha <= 0) alpha = 0;
    } else if (direction == 1) {
        alpha = int16_t(alpha + step);
        if (alpha >= 255) alpha = 255;
    }
    // The counter moves by the step toward 255 whichever way alpha moves: with step 5 from 0 it
    // reaches 255 on the 51st call and reports its end on the 52nd.
    return counter_step(fade_counters[slot], step, 255);
}

void fade_draw() {
    place_sprite_at({0, 0, 0}, 0, fade_overlay);
    draw_sprite(fade_overlay, 0);
}
