/*
 * Drives the fixed-rate game loop: init_platform_globals resets state and seeds the random
 * generator, init_platform creates the device objects and loads the drawbox texture, and
 * run_main_loop turns elapsed clock time into ticks. Each tick polls input or clears it, gives the
 * quit question first refusal, and then calls the current scene's entry in scene_table. Time
 * counts in thirds of a millisecond, and a tick costs 50 units, about 16.7 ms, or 60 ticks a
 * second. The remainder carries into the next tick. scene_entered and scene_left compare
 * current_scene with previous_scene to report scene changes.
 */
#include "platform/app.hpp"

#include <cstdio>
#include <ctime>

#include "platform/backend.hpp"
#include "platform/counters.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/messages.hpp"
#include "platform/random.hpp"
#include "platform/sound.hpp"
#include "platform/status.hpp"
#include "platform/sprite.hpp"

SceneUpdate scene_table[scene_count];
uint8_t current_scene = Loading;
// 0xFF matches no scene, so the first scene_entered call reports an entry.
uint8_t previous_scene = 0xFF;
uint32_t last_tick_time = 0;
uint32_t tick_remainder = 0;

bool resource_failed = false;

// Null hooks fall back to the backend's own clock and window state.
PlatformHooks platform_hooks = {nullptr, nullptr};
bool (*quit_question_tick)() = nullptr;

uint32_t platform_clock() { return platform_hooks.clock ? platform_hooks.clock() : backend_ticks(); }

bool platform_window_active() {
    return platform_hooks.window_active ? platform_hooks.window_active() : backend_window_active();
}

void init_platform_globals() {
    game_srand(uint32_t(std::time(nullptr)));
    joystick_enabled = 1;
    previous_scene = 0xFF;
    current_scene = Loading;
    resource_failed = false;
    last_tick_time = 0;
    tick_remainder = 0;
    escape_now = 0;
    escape_prev = 0;
    input_forget_taps();
    graphics_system = nullptr;
    d3d_device = nullptr;
    sprite_batch = nullptr;
    ui_font = nullptr;
    fade_init();
}

int32_t init_platform() {
    // Stops with E_FAIL at the first step that fails.
    if (create_direct3d() < 0) return E_FAIL;
    if (create_device() < 0) return E_FAIL;
    if (create_sprite_batch() < 0) return E_FAIL;
    if (create_ui_font() < 0) return E_FAIL;
    if (joystick_enabled == 1) {
        joystick_device = nullptr;
        joystick_count = 0;
        if (create_direct_input() < 0) return E_FAIL;
        if (find_joystick() < 0) return E_FAIL;
        // A joystick that cannot be set up only disables the joystick; it does not stop start-up.
        if (setup_joystick() < 0) joystick_enabled = 0;
    }
    if (init_audio() < 0) return E_FAIL;
    // The game cannot run without texture resource 101; the message names the resource directory
    // searched.
    if (load_texture_resource(101, &drawbox_texture) < 0) {
        char line[640];
        std::snprintf(line, sizeof line, "drawbox (%s101.bmp) was not found", backend_resource_dir());
        backend_show_message(text_drawbox_missing, "drawbox", line);
        return E_FAIL;
    }
    return S_OK;
}

void shutdown_platform() {
    release_texture(drawbox_texture);
    release_texture(spare_drawbox_texture);
    release_ui_font();
    release_sprite_batch();
    shutdown_audio();
    release_direct_input();
    release_device();
}

int32_t run_frame_tick() {
    const uint32_t now = platform_clock();
    // Unsigned subtraction keeps the difference right when the clock wraps. Seventeen ms with
    // remainder 0 gives 51 units: one tick, remainder 1. Ten ms gives 30 units: no tick, and
    // last_tick_time stays so the time keeps adding up.
    const uint32_t units = (now - last_tick_time) * 3u + tick_remainder;
    if (units < 50) return S_OK;
    tick_remainder = units % 50;
    last_tick_time = now;
    if (platform_window_active()) {
        poll_input();
    } else {
        // A press seen on the last active tick must not repeat on every tick the window is away.
        buttons_prev = 0;
        buttons_now = 0;
        escape_prev = 0;
        escape_now = 0;
        input_forget_taps();
    }
    // While the quit question claims the tick, the scene does not run.
    if (quit_question_tick && quit_question_tick()) return S_OK;
    // A negative scene result makes the tick fail and ends the main loop.
    if (scene_table[current_scene]() < 0) return E_FAIL;
    return S_OK;
}

uint32_t ms_until_next_tick(uint32_t now) {
    const uint32_t elapsed = now - last_tick_time;
    // Seventeen ms is 51 units, enough for a tick whatever the remainder.
    if (elapsed >= 17) return 0;
    const uint32_t units = elapsed * 3u + tick_remainder;
    if (units >= 50) return 0;
    // Rounds up to whole ms: 30 units leaves 20, so (20 + 2) / 3 gives a 7 ms wait.
    return (50 - units + 2) / 3;
}

void set_scene(uint8_t n) { current_scene = n; }

void end_on_resource_failure() {
    resource_failed = true;
    set_scene(Exit);
}

// Returns 1 only on the first call after current_scene changes. Once previous_scene is Exit, it
// always returns 0 and stops updating.
int scene_entered() {
    const uint8_t p = previous_scene;
    if (p == Exit) return 0;
    previous_scene = current_scene;
    return current_scene != p ? 1 : 0;
}

int scene_left(uint8_t n) {
    if (current_scene != n) return 1;
    // Also reports leaving when either scene is Exit, so scenes let go on shutdown.
    return (previous_scene == Exit || current_scene == Exit) ? 1 : 0;
}

void run_main_loop() {
    while (backend_window_exists() && !backend_quit_requested()) {
        // Pending events are handled before any tick.
        if (backend_take_event()) continue;
        const uint32_t before = last_tick_time;
        // A failed tick (the Exit scene) ends the loop.
        if (run_frame_tick() < 0) break;
        // Only when no tick ran does the loop sleep, until the next tick is due or an event
        // arrives.
        if (last_tick_time == before) {
            const uint32_t wait = ms_until_next_tick(platform_clock());
            if (wait > 0) backend_wait_for_event(wait);
        }
    }
}
