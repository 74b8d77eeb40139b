#pragma once
// The application shell: start-up, the main loop, the 60 Hz tick pacing, the scene table and the
// scene rules, the Exit scene and the orderly release at exit.

#include <cstdint>

enum SceneId : uint8_t { Loading = 0, Title = 1, PreTitle = 2, Game = 3, Ending = 4, Exit = 5 };

using SceneUpdate = int32_t (*)();

extern SceneUpdate scene_table[6];
extern uint8_t current_scene;
extern uint8_t previous_scene;
extern uint32_t last_tick_time;
extern uint32_t tick_remainder;
// Escape was pressed and the quit question is to open as soon as it can be drawn.
extern int32_t quit_question_wanted;

void init_globals();
int32_t init_platform();
void shutdown_platform();
int32_t run_frame_tick();
void set_scene(uint8_t n);
// A resource the game cannot run without did not load (its box already shown): the program ends
// through the Exit scene, and its exit status says it failed.
void end_on_resource_failure();
int scene_entered();
int scene_left(uint8_t n);

int32_t exit_update();
void exit_enter();
void exit_draw();
void release_resources();

// Start-up, the main loop and teardown; returns the process exit code.
int app_main();
// The wait that keeps the idle loop off the processor: milliseconds until the next tick is due.
uint32_t ms_until_next_tick(uint32_t now);

// Outside facts that tests replace: the millisecond clock and "is our window the active one". Null
// entries use the backend.
struct PlatformHooks {
    uint32_t (*clock)();
    bool (*window_active)();
};
extern PlatformHooks platform_hooks;
uint32_t platform_clock();
bool platform_window_active();
