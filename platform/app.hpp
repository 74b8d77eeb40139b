#pragma once
// The platform's heartbeat: the 60 Hz tick pacing and the loop around it, the scene table and the
// scene rules, the creation and release of the platform objects. What fills the scene table and what
// is asked over a scene is the shell's (shell/): the platform calls up only through the table and the
// hooks below.

#include <cstdint>

enum SceneId : uint8_t { Loading = 0, Title = 1, PreTitle = 2, Game = 3, Ending = 4, Exit = 5 };
constexpr int scene_count = Exit + 1;

using SceneUpdate = int32_t (*)();

extern SceneUpdate scene_table[scene_count];
extern uint8_t current_scene;
extern uint8_t previous_scene;
extern uint32_t last_tick_time;
extern uint32_t tick_remainder;
// Set by end_on_resource_failure: the program's exit status says that it failed.
extern bool resource_failed;

// Seeds the generator and sets the scene state, the pacing, Escape and the device handles as at start.
void init_platform_globals();
int32_t init_platform();
void shutdown_platform();
int32_t run_frame_tick();
void set_scene(uint8_t n);
// A resource the game cannot run without did not load (its box already shown): the program ends
// through the Exit scene, and its exit status says it failed.
void end_on_resource_failure();
int scene_entered();
int scene_left(uint8_t n);

// One pending event per pass; a tick when none is pending; and a wait, rather than a spin, when
// neither an event nor a tick is due. Returns when the window is closed or a tick fails (Exit).
void run_main_loop();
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

// Escape's question, which the shell asks over the scene: every tick runs it after the input and
// before the scene; true when it took the tick, and the scene does not run. Null: nothing is asked.
extern bool (*quit_question_tick)();
