#include "ui/title_menus.hpp"

#include <cstdio>
#include <cstring>

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "data/text_tables.hpp"
#include "game/records.hpp"
#include "platform/app.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "ui/menus.hpp"
#include "ui/message_window.hpp"
#include "ui/records_window.hpp"

FrameCounter key_config_step;
char name_entry[2048];
int32_t name_entry_length = 0;
int32_t ending_requested = 0;

// System messages of the title screens.
constexpr int message_confirm_arcade = 32;
constexpr int message_confirm_authority = 35;
constexpr int message_confirm_back = 36;
constexpr int message_confirm_quit = 37;
constexpr int message_quit_help = 31;


struct MenuPlace {
    float x, y, width, height;
    int last_line;
};
static const MenuPlace menu_places[KeyConfig - ModeMenu + 1] = {
    {16, 16, 160, 164, 5},     // ModeMenu
    {176, 16, 160, 186, 6},    // RoleMenu
    {16, 168, 160, 186, 6},    // RecordsMenu
    {256, 320, 128, 120, 3},   // TitleMenu
    {72, 96, 496, 296, 0},     // KanaGrid
    {96, 32, 448, 54, 0},      // NamePreview
    {280, 400, 80, 54, 0},     // NameOk
    {128, 64, 384, 186, 3},    // KeyConfig
};

enum ModeLine { ModeArcade = 0, ModeFreePlay, ModeAuthority, ModeRecords, ModeBack, ModeQuitLine };
enum TitleLine { TitleStart = 0, TitleName, TitleKeys, TitleLastGame };

// The key configuration's items and the logical button each one sets.
constexpr int key_config_items = 3;
static const int key_config_function[key_config_items] = {4, 6, 5};  // Decide, Cancel, Skip

// A line put together from its parts, cut to its cell at a character boundary.
static void set_line(MessageWindow& w, int line, const char* a, const char* b = "", const char* c = "",
                     const char* d = "", const char* e = "") {
    char text[512];
    std::snprintf(text, sizeof text, "%s%s%s%s%s", a, b, c, d, e);
    set_window_line(w, line, text);
}

// The game controller button that now produces the function: the map is a permutation, so one does.
static int button_with_function(int function) {
    for (int b = 0; b < 16; ++b)
        if (joystick_button_map[b] == function) return b;
    return function;
}

static void build_key_config(MessageWindow& w) {
    for (int item = 0; item < key_config_items; ++item) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", button_with_function(key_config_function[item]));
        set_line(w, item, window_text(KeyConfig, item), number);
    }
    set_line(w, 3, window_text(KeyConfig, KeyConfigEnd));
    if (!key_config_step.active) return;
    const int state = key_config_step.value;
    const int first = state <= 1 ? KeyConfigChoosing : state == 2 ? KeyConfigWaiting : KeyConfigDone;
    set_line(w, 5, window_text(KeyConfig, first));
    if (state != 2) set_line(w, 6, window_text(KeyConfig, first + 1));
}

void build_title_menu(MessageWindow& w, int kind) {
    if (kind < ModeMenu || kind > KeyConfig) return;
    const MenuPlace& place = menu_places[kind - ModeMenu];
    w.pos[0] = place.x;
    w.pos[1] = place.y;
    w.size[0] = place.width;
    w.size[1] = place.height;
    w.last_cursor_index = place.last_line;
    switch (kind) {
    case NamePreview:
        set_line(w, 0, window_text(NamePreview, WordOldName), player_name, window_text(NamePreview, WordNewName), "{Y",
                 name_entry);
        // The markup closes after the name, within the cell.
        if (std::strlen(w.text[0]) < window_line_size - 1) std::strcat(w.text[0], "}");
        break;
    case KeyConfig: build_key_config(w); break;
    default:
        for (int j = 0; j < window_line_count && window_text(kind, j)[0] != '\0'; ++j) set_line(w, j, window_text(kind, j));
        break;
    }
    if (kind == TitleMenu && !last_game_exists()) w.line_colour_class[TitleLastGame] = LineDisabled;
}

static void close_system_messages() { close_windows_of_role(SystemMessageWindow, 0); }

static void help_text(int id) { open_system_message(id, no_speaker, -1, -1, ActionNone); }

// A confirmation: the question, carrying its action, and a yes/no.
static void ask(int message, int action) {
    close_system_messages();
    open_system_message(message, no_speaker, -1, -1, action);
    open_menu(YesNo, 1, 0, action);
}

static void open_title_menu() { open_menu(TitleMenu, 1, 0, ActionNone); }

static void open_name_entry(int grid_cursor) {
    open_menu(NamePreview, 0, 0, ActionNone);
    open_menu(NameOk, 0, 0, ActionNone);
    open_menu(KanaGrid, 1, grid_cursor, ActionNone);
}

static void reopen_key_config(int cursor) {
    close_all_windows();
    open_menu(KeyConfig, 1, cursor, ActionNone);
}

static void fade_to_next_scene() {
    close_all_windows();
    fade_setup(FadeOut, 0, 0);
    fade_start(FadeOut);
}

static bool pressed(int32_t button) { return button_state(button) == 1; }

// The prompt beside the role menu, carrying the question the role leads to.
static void role_prompt() { open_system_message(MessageChooseRole, no_speaker, -1, -1, ActionStartFreePlay); }

// The help of the mode menu's item under its cursor.
static int mode_help() {
    const int item = menu_cursor(ModeMenu);
    return MessageModeHelp + (item >= 0 ? item : 0);
}

void back_out_of_title_question() {
    close_focused_window();
    close_system_messages();
    close_windows_of_role(CharacterDataWindow, 0);
    if (find_window(MenuWindow, RoleMenu) >= 0)
        role_prompt();
    else
        help_text(mode_help());
}

// Decide on the Title scene's menus.
static void decide_on_title(int slot, int kind) {
    const MessageWindow& w = message_windows[slot];
    switch (kind) {
    case ModeMenu:
        switch (w.cursor) {
        case ModeArcade: ask(message_confirm_arcade, ActionStartArcade); break;
        case ModeFreePlay:
            close_system_messages();
            role_prompt();
            open_menu(RoleMenu, 1, 0, ActionStartFreePlay);
            break;
        case ModeAuthority: ask(message_confirm_authority, ActionStartAuthority); break;
        case ModeRecords:
            close_windows_of_role(RecordsWindow, 0);
            close_system_messages();
            open_menu(RecordsMenu, 1, 0, ActionNone);
            help_text(MessageRecordsHelp);
            open_page(RecordsWindow, 0, 0);
            break;
        case ModeBack: ask(message_confirm_back, ActionModeBackToTitle); break;
        case ModeQuitLine: ask(message_confirm_quit, ActionModeQuit); break;
        default: break;
        }
        break;
    case RoleMenu:
        close_system_messages();
        open_system_message(MessageConfirmFreePlayRole, no_speaker, -1, w.cursor, ActionStartFreePlay);
        open_menu(YesNo, 1, 0, ActionStartFreePlay);
        break;
    default: break;
    }
}

// Cancel on the Title scene: back to the mode menu or the menu under the question, with its help.
static void cancel_on_title(int kind) {
    play_sound(CancelSound);
    if (kind == YesNo) {
        back_out_of_title_question();  // as いいえ answers
        return;
    }
    close_focused_window();
    close_system_messages();
    close_windows_of_role(CharacterDataWindow, 0);
    switch (kind) {
    case ModeMenu:
        open_menu(ModeMenu, 1, ModeQuitLine, ActionNone);
        help_text(message_quit_help);
        break;
    case RoleMenu: help_text(mode_help()); break;
    case RecordsMenu:
        close_windows_of_role(RecordsWindow, 0);
        help_text(mode_help());
        if (last_game_exists()) open_page(RecordsWindow, 0, records_last_game_page);
        break;
    default: break;
    }
}

// The kana grid: the character under the cursor joins the name; an empty cell adds nothing.
static void choose_kana(int slot) {
    const int cursor = message_windows[slot].cursor;
    const int row = cursor / 64, column = cursor % 64;
    const char* cell = window_text(KanaGrid, row);
    const bool in_row = column >= 0 && column + 1 < int(std::strlen(cell));
    if (name_entry_length < 10 && in_row) {
        name_entry[name_entry_length] = cell[column];
        name_entry[name_entry_length + 1] = cell[column + 1];
        name_entry_length += 2;
    }
    close_all_windows();
    open_name_entry(cursor);
}

static void erase_kana(int slot) {
    play_sound(CancelSound);
    if (name_entry_length <= 0) {
        name_entry_length = 0;
        close_all_windows();
        open_title_menu();
        return;
    }
    name_entry_length -= 2;
    name_entry[name_entry_length] = name_entry[name_entry_length + 1] = 0;
    const int cursor = message_windows[slot].cursor;
    close_all_windows();
    open_name_entry(cursor);
}

static void confirm_name() {
    play_sound(DecideSound);
    change_player_name(name_entry);
    close_all_windows();
    open_title_menu();
}

static void decide_on_pretitle(int kind) {
    if (kind != TitleMenu) return;
    switch (menu_cursor(TitleMenu)) {
    case TitleStart: fade_to_next_scene(); break;
    case TitleName:
        std::memset(name_entry, 0, sizeof name_entry);
        name_entry_length = 0;
        close_all_windows();
        open_name_entry(0);
        break;
    case TitleKeys:
        close_all_windows();
        reset_key_mapping();
        counter_reset(key_config_step);
        counter_start(key_config_step, 0);
        open_menu(KeyConfig, 1, 0, ActionNone);
        break;
    case TitleLastGame:
        fade_to_next_scene();
        ending_requested = 1;
        break;
    default: break;
    }
}

// A reassignment swaps two entries, so the map stays a permutation: the button pressed takes the
// function, and the button that had it takes what the pressed one produced.
static void assign_button(int item, int pressed_function) {
    const int function = key_config_function[item];
    const int pressed_button = button_with_function(pressed_function);
    const int holder = button_with_function(function);
    joystick_button_map[holder] = int16_t(pressed_function);
    joystick_button_map[pressed_button] = int16_t(function);
}

static int first_pressed_button() {
    for (int b = 0; b < 16; ++b)
        if (pressed(1 << b)) return b;
    return -1;
}

// The key configuration screen's states: 1 choosing, 2 waiting for the button, 3 and 4 a tick each
// after it was set, 5 waiting for any key, back to 1 through 0.
static void run_key_config(int slot) {
    if (!key_config_step.active) return;
    const int item = message_windows[slot].cursor;
    switch (key_config_step.value) {
    case 0: key_config_step.value = 1; break;
    case 1:
        if (!pressed(Decide)) break;
        play_sound(DecideSound);
        if (item == KeyConfigEnd) {
            close_all_windows();
            counter_reset(key_config_step);
            open_title_menu();
            save_key_config();
        } else if (item >= 0 && item < key_config_items) {
            key_config_step.value = 2;
            reopen_key_config(item);
        }
        break;
    case 2: {
        const int b = first_pressed_button();
        if (b < 0 || item < 0 || item >= key_config_items) break;
        play_sound(DecideSound);
        assign_button(item, b);
        key_config_step.value = 3;
        reopen_key_config(item);
        break;
    }
    case 3:
    case 4: key_config_step.value = int16_t(key_config_step.value + 1); break;
    case 5:
        if (first_pressed_button() < 0) break;
        play_sound(DecideSound);
        key_config_step.value = 0;
        reopen_key_config(item);
        break;
    default: break;
    }
}

// Decide on a title screen's menu; false when nothing was chosen (not pressed, or a disabled line).
static bool decide(int slot, int kind) {
    if (!pressed(Decide)) return false;
    const MessageWindow& w = message_windows[slot];
    if (kind == KanaGrid) {
        choose_kana(slot);
        return true;
    }
    if (kind == NameOk) {
        confirm_name();
        return true;
    }
    if (w.cursor >= 0 && w.cursor < window_class_count && w.line_colour_class[w.cursor] == LineDisabled) return false;
    play_sound(DecideSound);
    if (kind == KeyConfig) return true;  // the screen's own steps follow
    if (kind == YesNo) {
        if (w.cursor == 0)
            confirm_player_action(slot);
        else
            decline_player_action(slot);
    } else if (kind == OkPrompt) {
        confirm_result_action(slot);
    } else if (current_scene == Title) {
        decide_on_title(slot, kind);
    } else if (current_scene == PreTitle) {
        decide_on_pretitle(kind);
    }
    return true;
}

static void cancel(int slot, int kind) {
    if (!pressed(Cancel)) return;
    if (current_scene == Title) {
        cancel_on_title(kind);
        return;
    }
    if (current_scene != PreTitle) return;
    switch (kind) {
    case TitleMenu: play_sound(CancelSound); break;
    case KanaGrid: erase_kana(slot); break;
    case NameOk: {
        play_sound(CancelSound);
        const int cursor = menu_cursor(KanaGrid) >= 0 ? menu_cursor(KanaGrid) : 0;
        close_all_windows();
        open_name_entry(cursor);
        break;
    }
    case KeyConfig:
        // Only while choosing: in the later states Cancel is a button like any other.
        if (counter_in_range(key_config_step, 0, 1)) {
            play_sound(CancelSound);
            close_all_windows();
            counter_reset(key_config_step);
            open_title_menu();
        }
        break;
    default: break;
    }
}

void handle_title_menu_input(int slot, int kind) {
    if (slot < 0 || slot >= window_count) return;
    // When Decide acted, a Cancel of the same tick would undo what it opened.
    const bool decided = decide(slot, kind);
    if (!decided) cancel(slot, kind);
    if (kind == KeyConfig && current_scene == PreTitle && find_window(MenuWindow, KeyConfig) == slot) run_key_config(slot);
}
