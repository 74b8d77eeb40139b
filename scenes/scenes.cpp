/*
 * Runs the Loading, PreTitle and Title scenes. Each update calls its enter on the first tick,
 * steps its logic, draws, and calls a no-op leave. Loading does one setup step per tick behind a
 * progress bar, then switches to PreTitle. PreTitle and Title fade in, pass input to the focused
 * window only while no fade runs, and pick the next scene when the fade-out ends. Title's answers
 * record game_mode and start a countdown; the countdown's end starts that fade-out.
 */
#include "scenes/scenes.hpp"

#include "data/confirm_actions.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/village_clock.hpp"
#include "platform/app.hpp"
#include "platform/counters.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sprite.hpp"
#include "scenes/debug_overlay.hpp"
#include "ui/menus.hpp"
#include "ui/message_window.hpp"
#include "ui/records_window.hpp"
#include "ui/stage.hpp"
#include "ui/title_menus.hpp"
#include "ui/window_input.hpp"

uint8_t debug_display = 0;
FrameCounter start_countdown;
int16_t loading_step = 0;

constexpr int loading_last_step = 6;
constexpr int message_welcome = 25;
constexpr int message_game_starts = 38;
constexpr int message_mode_cancelled = 39;

// Rapid mode fades eight times faster, with a step of 128 instead of 16 per update.
static int fade_speed() { return rapid_mode ? 128 : 16; }

static void input_to_focused_window() {
    const int w = find_focused_window();
    // -1 means no window has focus, and the input is dropped.
    if (w != -1) update_focused_window(w);
}

void scene_leave_noop() {}

// --- Loading: everything the game needs, one step a tick, behind a progress bar ---

static void load_sheet(uint16_t id, Texture** into, const char* caption) {
    // A failed sheet is reported by its caption, and the remaining sheets still load.
    if (load_texture_resource(id, into) != 0) report_texture_failure(caption);
}

void loading_enter() {
    // The step is reset so the bar starts empty, and these six sheets load at once, before the
    // first step runs.
    loading_step = 0;
    load_sheet(101, &spare_drawbox_texture, "char");
    load_sheet(104, &glyph_sheet_word1.texture, "word1");
    load_sheet(105, &glyph_sheet_word2.texture, "word2");
    load_sheet(272, &window_frame_sheet.texture, "bgar");
    load_sheet(267, &kana_font_sheet.texture, "bgar");
    load_sheet(273, &kanji_font_sheet.texture, "bgar");
    reset_key_mapping();
}

static void run_loading_step(int step) {
    // One step runs per tick, in this order: art, sounds, counters and windows, players and
    // backdrop, key config (loaded, then saved back), records and a new game, then the switch to
    // PreTitle.
    switch (step) {
    case 0:
        load_portrait_sheet();
        load_backdrop_textures();
        break;
    case 1: load_all_sounds(); break;
    case 2:
        counter_reset(game_step);
        theme = ThemeSilence;
        reset_all_message_windows();
        break;
    case 3:
        reset_players();
        setup_backdrop();
        break;
    case 4:
        load_key_config();
        save_key_config();
        break;
    case 5:
        remove_records_leftovers();
        init_records();
        load_result_file();
        load_ending_file();
        new_game();
        break;
    case 6: set_scene(PreTitle); break;
    default: break;
    }
}

void loading_draw() {
    begin_frame(0, 0, 0);
    draw_debug_scene_name("\x8f\x89\x8a\xfa\x89\xbb");  // 初期化
    // The finished caption shows only once the step count reaches its last value.
    const char* text = loading_step == loading_last_step
                           ? "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86...\x8a\xae\x97\xb9"  // 読み込み中...完了
                           : "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86...";               // 読み込み中...
    draw_text(0, 428, 160, 444, text, argb(255, 255, 255, 255));
    // The bar grows 106 pixels a step, so step 6 reaches 636.
    draw_box(0, 448, loading_step * 106, 464, 0, 255, 255, 255, 255, 1, 1);
    end_frame();
}

int32_t loading_update() {
    if (scene_entered()) loading_enter();
    // The step runs before the counter rises, so the bar drawn afterwards already counts it. The
    // cap keeps the int16_t from overflowing, and steps past 6 do nothing.
    run_loading_step(loading_step);
    if (loading_step < 32767) ++loading_step;
    loading_draw();
    if (scene_left(Loading)) scene_leave_noop();
    return 0;
}

// --- PreTitle: the logo, the credits and the title menu ---

void pretitle_enter() {
    // The scene fades in from 0 to 255 over backdrop cell 3. The name entry and the ending request
    // are cleared so nothing from before carries over.
    fade_setup(FadeIn, 0, 255);
    fade_start(FadeIn);
    set_backdrop_cell(3);
    for (char& c : name_entry) c = 0;
    name_entry_length = 0;
    ending_requested = 0;
}

void pretitle_draw() {
    begin_frame(96, 96, 96);
    draw_debug_scene_name("PreTitle");
    draw_backdrop();  // with the title cell: the sprite may still hold the cell it was set up with
    draw_sprite(logo_sprite, 0);
    draw_glyph_text(8, 460, credit_line, 1, 16, 16, 255, 255, 255, 255, 100.0f);
    draw_glyph_text(368, 460, credit_line_second, 1, 14, 9, 255, 255, 255, 255, 100.0f);
    draw_message_windows();
    draw_rapid_mode_tag();
    fade_draw();
    end_frame();
}

int32_t pretitle_update() {
    if (scene_entered()) pretitle_enter();
    // Windows get input only while neither fade is active.
    if (!fade_counters[FadeIn].active && !fade_counters[FadeOut].active) input_to_focused_window();
    const int16_t s = int16_t(fade_speed());
    // When the fade-in completes, the title theme plays and the title menu opens.
    if (fade_step(FadeIn, 0, s)) {
        play_sound(TitleTheme);
        open_menu(TitleMenu, 1, 0, ActionNone);
    }
    if (fade_step(FadeOut, 1, s)) {
        close_all_windows();
        // An ending request of 1 goes to Ending with all sound stopped. Otherwise players and the
        // game are reset before Title.
        if (ending_requested == 1) {
            stop_all_sounds();
            set_scene(Ending);
        } else {
            set_scene(Title);
            reset_players();
            new_game();
        }
    }
    pretitle_draw();
    if (scene_left(PreTitle)) scene_leave_noop();
    return 0;
}

// --- Title: the mode menu, and the short countdown after a mode is chosen ---

void title_enter() {
    fade_setup(FadeIn, 0, 255);
    fade_start(FadeIn);
    counter_reset(start_countdown);
    set_backdrop_cell(3);
}

void title_draw() {
    begin_frame(96, 96, 96);
    draw_debug_scene_name("Title");
    draw_backdrop();
    draw_message_windows();
    draw_rapid_mode_tag();
    fade_draw();
    end_frame();
}

static void run_start_countdown() {
    // Cancel within the countdown takes the choice back.
    if (button_state(Cancel) == 1) {
        counter_reset(start_countdown);
        close_windows_of_role(SystemMessageWindow, 0);
        open_menu(ModeMenu, 1, 0, ActionNone);
        open_system_message(message_mode_cancelled, no_speaker, -1, -1, ActionNone);
    }
    if (counter_step(start_countdown, 1, 20)) {
        close_all_windows();
        fade_setup(FadeOut, 0, 0);
        fade_start(FadeOut);
    }
}

// The Title scene's answers. A mode confirmed starts the countdown, which takes the game to the mode.
static void start_mode(int mode, bool announce) {
    // Every mode goes through the countdown, back-to-title and quit included; those two only skip
    // the announcement. The scene itself changes when the fade-out ends.
    close_all_windows();
    if (announce) open_system_message(message_game_starts, no_speaker, -1, -1, ActionNone);
    counter_reset(start_countdown);
    counter_start(start_countdown, 0);
    game_mode = mode;
}

static void start_arcade(int) { start_mode(Arcade, true); }
static void start_authority(int) { start_mode(Authority, true); }
static void back_to_pretitle(int) { start_mode(ModeBackToTitle, false); }
static void quit_from_title(int) { start_mode(ModeQuit, false); }

static void start_free_play(int) {
    const int role = menu_cursor(RoleMenu);  // read before the windows close
    start_mode(FreePlay, true);
    chosen_role = role;
}

// No, to whatever the Title asks: back to the menu under the question, as Cancel goes.
static void decline_on_title(int) { back_out_of_title_question(); }

void fill_title_answers() {
    SceneAnswers& title = scene_answers[Title];
    title = SceneAnswers{};
    title.yes[ActionStartArcade] = start_arcade;
    title.yes[ActionStartFreePlay] = start_free_play;
    title.yes[ActionStartAuthority] = start_authority;
    title.yes[ActionModeBackToTitle] = back_to_pretitle;
    title.yes[ActionModeQuit] = quit_from_title;
    // Every no slot, not just those of the mode actions, goes to the same back-out handler.
    for (Answer& no : title.no) no = decline_on_title;
}

int32_t title_update() {
    if (scene_entered()) title_enter();
    // While either fade runs, neither input nor the countdown advances, and portraits do not
    // animate.
    if (!fade_counters[FadeIn].active && !fade_counters[FadeOut].active) {
        if (!start_countdown.active)
            input_to_focused_window();
        else
            run_start_countdown();
        animate_portraits();
    }
    const int16_t s = int16_t(fade_speed());
    if (fade_step(FadeIn, 0, s)) {
        // The last game's records page opens only when there is a last game.
        if (last_game_exists()) open_page(RecordsWindow, 0, records_last_game_page);
        open_menu(ModeMenu, 1, 0, ActionNone);
        open_system_message(message_welcome, no_speaker, -1, -1, ActionNone);
    }
    if (fade_step(FadeOut, 1, s)) {
        close_all_windows();
        // ModeBackToTitle and ModeQuit leave the game; every other mode enters Game. Players and
        // the game are reset in every case.
        if (game_mode == ModeBackToTitle)
            set_scene(PreTitle);
        else if (game_mode == ModeQuit)
            set_scene(Exit);
        else
            set_scene(Game);
        stop_all_sounds();
        reset_players();
        new_game();
    }
    title_draw();
    if (scene_left(Title)) scene_leave_noop();
    return 0;
}
