#include "game/scenes.hpp"

#include "platform/app.hpp"
#include "platform/counters.hpp"
#include "platform/graphics.hpp"

uint8_t debug_display = 0;
FrameCounter start_countdown;

// Not yet built: each scene below only keeps the scene contract (enter once, one tick, one frame, leave)
// and draws an empty frame, until its own code replaces it.
static int32_t blank_scene(uint8_t self, uint16_t grey) {
    scene_entered();
    begin_frame(grey, grey, grey);
    fade_draw();
    end_frame();
    scene_left(self);
    return 0;
}

int32_t loading_update() { return blank_scene(Loading, 0); }
int32_t title_update() { return blank_scene(Title, 96); }
int32_t pretitle_update() { return blank_scene(PreTitle, 96); }
