#include "platform/app.hpp"

#include <cstdio>
#include <ctime>

#include "game/scenes.hpp"
#include "platform/backend.hpp"
#include "platform/counters.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/messages.hpp"
#include "platform/random.hpp"
#include "platform/sound.hpp"
#include "platform/status.hpp"
#include "platform/sprite.hpp"
#include "ui/quit_question.hpp"
#include "ui/stage.hpp"

SceneUpdate scene_table[6];
uint8_t current_scene = Loading;
uint8_t previous_scene = 0xFF;
uint32_t last_tick_time = 0;
uint32_t tick_remainder = 0;
int32_t quit_question_wanted = 0;

PlatformHooks platform_hooks = {nullptr, nullptr};

static bool resource_failed = false;

uint32_t platform_clock() { return platform_hooks.clock ? platform_hooks.clock() : backend_ticks(); }

bool platform_window_active() {
    return platform_hooks.window_active ? platform_hooks.window_active() : backend_window_active();
}


void init_globals() {
    game_srand(uint32_t(std::time(nullptr)));
    joystick_enabled = 1;
    previous_scene = 0xFF;
    current_scene = Loading;
    resource_failed = false;
    last_tick_time = 0;
    tick_remainder = 0;
    quit_question_wanted = 0;
    close_quit_question();
    escape_now = 0;
    escape_prev = 0;
    input_forget_taps();
    scene_table[Loading] = loading_update;
    scene_table[Title] = title_update;
    scene_table[PreTitle] = pretitle_update;
    scene_table[Game] = game_update;
    scene_table[Ending] = ending_update;
    scene_table[Exit] = exit_update;
    graphics_system = nullptr;
    d3d_device = nullptr;
    sprite_batch = nullptr;
    ui_font = nullptr;
    fade_init();
}

int32_t init_platform() {
    if (create_direct3d() < 0) return E_FAIL;
    if (create_device() < 0) return E_FAIL;
    if (create_sprite_batch() < 0) return E_FAIL;
    if (create_ui_font() < 0) return E_FAIL;
    if (joystick_enabled == 1) {
        joystick_device = nullptr;
        joystick_count = 0;
        if (create_direct_input() < 0) return E_FAIL;
        if (find_joystick() < 0) return E_FAIL;
        if (setup_joystick() < 0) joystick_enabled = 0;
    }
    if (init_audio() < 0) return E_FAIL;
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

// Escape's question, asked in the game's window. While it is open the scene's tick does not run (its
// logic, its fades, its windows' typewriters all wait) and its last picture stays on screen, dimmed,
// beneath the question. True when the question took the tick.
static bool run_quit_question() {
    if (!quit_question_open) {
        if (escape_pressed()) quit_question_wanted = 1;
        // Once the program is ending there is nothing to ask.
        if (current_scene == Exit) quit_question_wanted = 0;
        // Before the window font is loaded (the first tick of Loading) the question waits for it: the
        // game does not end on one key unasked, and the font is there a tick later.
        if (!quit_question_wanted || !quit_question_can_open()) return false;
        quit_question_wanted = 0;
        hold_frame();
        open_quit_question();
    } else {
        const int32_t answer = quit_question_input();
        // The Exit scene runs in this very tick, in place of the scene that was waiting.
        if (answer == QuitYes) {
            set_scene(Exit);
            return false;
        }
    }
    begin_held_frame();
    draw_quit_question();  // nothing once answered いいえ: the picture as the scene left it
    end_frame();
    return true;
}

int32_t run_frame_tick() {
    const uint32_t now = platform_clock();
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
    if (run_quit_question()) return S_OK;
    if (scene_table[current_scene]() < 0) return E_FAIL;
    return S_OK;
}

uint32_t ms_until_next_tick(uint32_t now) {
    const uint32_t elapsed = now - last_tick_time;
    if (elapsed >= 17) return 0;
    const uint32_t units = elapsed * 3u + tick_remainder;
    if (units >= 50) return 0;
    return (50 - units + 2) / 3;
}

void set_scene(uint8_t n) { current_scene = n; }

void end_on_resource_failure() {
    resource_failed = true;
    set_scene(Exit);
}

int scene_entered() {
    const uint8_t p = previous_scene;
    if (p == Exit) return 0;
    previous_scene = current_scene;
    return current_scene != p ? 1 : 0;
}

int scene_left(uint8_t n) {
    if (current_scene != n) return 1;
    return (previous_scene == Exit || current_scene == Exit) ? 1 : 0;
}

void exit_enter() {}

void exit_draw() {
    begin_frame(0, 0, 0);
    if (debug_display) draw_text(0, 0, 160, 16, text_exit_label, argb(255, 255, 0, 0));
    end_frame();
}

int32_t exit_update() {
    if (scene_entered()) exit_enter();
    exit_draw();
    if (scene_left(Exit)) release_resources();
    return E_FAIL;
}

void release_resources() {
    release_portrait_sheet();
    release_backdrop_textures();
    unload_all_sounds();
    release_texture(drawbox_texture);
    release_texture(glyph_sheet_word1.texture);
    release_texture(glyph_sheet_word2.texture);
    release_texture(kana_font_sheet.texture);
    release_texture(window_frame_sheet.texture);
    release_texture(window_body_template.texture);
    release_texture(kanji_font_sheet.texture);
}

int app_main() {
    if (!backend_init()) return 1;
    if (!backend_create_window("Quorlith Bramsele Meldo 3 ver.1.00f", 640, 480)) {
        backend_quit();
        return 1;
    }
    init_globals();
    // A start that failed (its message box already shown) is a failure to whoever started the game.
    if (init_platform() < 0) {
        shutdown_platform();
        backend_destroy_window();
        backend_quit();
        return 1;
    }
    char icon[512];
    std::snprintf(icon, sizeof icon, "%s289.bmp", backend_resource_dir());
    backend_set_window_icon(icon);

    // One pending event per pass; a tick when none is pending; and a wait, rather than a spin, when
    // neither an event nor a tick is due.
    while (backend_window_exists() && !backend_quit_requested()) {
        if (backend_take_event()) continue;
        const uint32_t before = last_tick_time;
        // A failed tick (the Exit scene) ends the loop; the window goes last, after the renderer.
        if (run_frame_tick() < 0) break;
        if (last_tick_time == before) {
            const uint32_t wait = ms_until_next_tick(platform_clock());
            if (wait > 0) backend_wait_for_event(wait);
        }
    }
    // Closing through the close box skips the Exit scene: release the scene's textures and sounds here,
    // before the renderer and the mixer that made them go away.
    release_resources();
    shutdown_platform();
    backend_destroy_window();
    backend_quit();
    // Whoever started the game must see a start that ended on a missing picture, sound or music.
    return resource_failed ? 1 : 0;
}
