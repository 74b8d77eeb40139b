// The empty 60 Hz loop: the game's own loop and its waits (run_main_loop) in a window of the game's size,
// with scenes that do nothing, no sound and no controller. bench/idle_cpu.sh measures it in the same
// turns as the game: its figure is the host's share of any 60 Hz loop (the timer, the scheduler, the
// X server's events), which differs from machine to machine and minute to minute; the game's idle figure
// divided by it is what the game adds and what compares. Ends on SIGTERM, as the game does.
#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/input.hpp"

static int32_t nothing() { return 0; }

int main() {
    if (!backend_init()) return 1;
    if (!backend_create_window("Empty 60 Hz loop", 640, 480)) return 1;
    joystick_enabled = 0;
    for (SceneUpdate& scene : scene_table) scene = nothing;
    run_main_loop();
    backend_destroy_window();
    backend_quit();
    return 0;
}
