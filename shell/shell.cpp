#include "shell/shell.hpp"

#include <cstdio>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sprite.hpp"
#include "platform/status.hpp"
#include "scenes/debug_overlay.hpp"
#include "scenes/human_commands.hpp"
#include "scenes/scenes.hpp"
#include "ui/quit_question.hpp"
#include "ui/stage.hpp"

// Escape was pressed and the question is to open as soon as it can be drawn.
static int32_t quit_question_wanted = 0;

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

void init_globals() {
    init_platform_globals();
    quit_question_wanted = 0;
    close_quit_question();
    quit_question_tick = run_quit_question;
    fill_title_answers();
    fill_game_answers();
    scene_table[Loading] = loading_update;
    scene_table[Title] = title_update;
    scene_table[PreTitle] = pretitle_update;
    scene_table[Game] = game_update;
    scene_table[Ending] = ending_update;
    scene_table[Exit] = exit_update;
}

void exit_enter() {}

void exit_draw() {
    begin_frame(0, 0, 0);
    draw_debug_scene_name("\x8fI\x97\xb9");  // 終了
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

    run_main_loop();
    // Closing through the close box skips the Exit scene: release the scene's textures and sounds here,
    // before the renderer and the mixer that made them go away; the window goes last, after the renderer.
    release_resources();
    shutdown_platform();
    backend_destroy_window();
    backend_quit();
    // Whoever started the game must see a start that ended on a missing picture, sound or music.
    return resource_failed ? 1 : 0;
}
