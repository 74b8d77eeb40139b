/*
 * Runs one tick of input for the focused window. On a talk window, Decide (or Skip in button state
 * 3) first reveals the whole text, and a later press steps game_step and closes the talk windows;
 * with no key, advance_window lets self-closing lines go. A menu moves its cursor by its kind and
 * scene, mostly by closing and reopening itself around the new cursor, so the slot can change and
 * callers look the window up again before handing Decide and Cancel to handle_menu_input. On the
 * Title scene, the mode and records menus reopen their help message, and the records page, along
 * with the cursor.
 */
#include "ui/window_input.hpp"

#include <cstring>

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "game/players.hpp"
#include "game/village_clock.hpp"
#include "platform/app.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "ui/menus.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"
#include "ui/title_menus.hpp"

static bool valid_slot(int slot) { return slot >= 0 && slot < window_count; }

static bool guard_idle(const FrameCounter& guard) { return !guard.active; }

// Closing and reopening rebuilds the menu around its new cursor; the focus chain stays as it was. The
// reopened menu is the focused window, whichever slot it took.
static int reopen_menu(int slot, int cursor) {
    // Role, kind and action are copied before the close, so the reopen does not read the slot the
    // close frees.
    const MessageWindow& w = message_windows[slot];
    const int role = w.role, kind = w.kind, action = w.action;
    close_menu_window(role, kind);
    open_menu(kind, 1, cursor, action);
    const int now = find_focused_window();
    // If no window has the focus after the reopen, the old slot is returned.
    return now >= 0 ? now : slot;
}

static void step_game_and_close_talk() {
    game_step.value = int16_t(game_step.value + 1);
    close_windows_of_role(TalkWindow, 0);
}

void confirm_talk_window(int slot) {
    if (!valid_slot(slot)) return;
    MessageWindow& w = message_windows[slot];
    if (!w.text_complete) {
        // While open_guard is still counting, the press is ignored, so the press that opened the
        // window does not also reveal it.
        if (!guard_idle(w.open_guard)) return;
        for (int j = 0; j < window_line_count; ++j) {
            w.revealed[j] = float(std::strlen(w.text[j]));
            w.line_done[j] = 1;
        }
        // Restarting complete_guard keeps the same press from also closing the window through the
        // branch below.
        counter_reset(w.complete_guard);
        counter_start(w.complete_guard, 0);
        w.text_complete = 1;
        return;
    }
    if (!guard_idle(w.complete_guard)) return;
    play_sound(CursorSound);
    // Self-closing lines are left to advance_window, and nothing closes while human_pending holds
    // the game.
    if (!w.auto_close && !human_pending) step_game_and_close_talk();
}

void advance_window(int slot) {
    if (!valid_slot(slot)) return;
    const MessageWindow& w = message_windows[slot];
    if (w.auto_close && w.text_complete && !human_pending) step_game_and_close_talk();
}

void step_cursor_wrap(int slot, int direction, int step, int max) {
    if (!valid_slot(slot)) return;
    play_sound(CursorSound);  // also when the cursor wraps or stays
    int32_t& cursor = message_windows[slot].cursor;
    if (direction == 0) {
        cursor -= step;
        // With max 5 and step 1, moving up from 0 gives -1, which becomes 5. A larger step lands
        // on max or 0, not on the remainder.
        if (cursor < 0) cursor = max;
    } else {
        cursor += step;
        if (cursor > max) cursor = 0;
    }
}

static bool pressed(int32_t button) { return button_state(button) == 1; }

// On the Title scene the mode and records menus keep a help text (and the records page) beside them.
static int title_step(int slot, int direction) {
    step_cursor_wrap(slot, direction, 1, message_windows[slot].last_cursor_index);
    const MessageWindow& w = message_windows[slot];
    if (w.kind == ModeMenu) {
        close_windows_of_role(SystemMessageWindow, 0);
        open_system_message(MessageModeHelp + w.cursor, no_speaker, -1, -1, ActionNone);
    } else if (w.kind == RecordsMenu) {
        close_windows_of_role(SystemMessageWindow, 0);
        open_system_message(MessageRecordsHelp + w.cursor, no_speaker, -1, -1, ActionNone);
        close_windows_of_role(RecordsWindow, 0);
        open_page(RecordsWindow, 0, w.cursor);
    }
    // The caller keeps the returned slot, so a Down in the same tick moves the rebuilt menu.
    return reopen_menu(slot, message_windows[slot].cursor);
}

static void move_kana_cursor(int slot) {
    const int start = message_windows[slot].cursor;
    // The cursor is row times 64 plus a byte column, and it moves two bytes per character. For
    // example, 130 is row 2, column 2. The limits are checked against the cursor as it stood at
    // the start of the tick.
    const int row = start / 64;
    const int column = start % 64;
    if (pressed(Left)) {
        if (column > 0) message_windows[slot].cursor -= 2;
        slot = reopen_menu(slot, message_windows[slot].cursor);
    }
    if (pressed(Right)) {
        // Column 50 is the last character a Right can reach.
        if (column < 50) message_windows[slot].cursor += 2;
        slot = reopen_menu(slot, message_windows[slot].cursor);
    }
    if (pressed(Up)) {
        if (row > 0) message_windows[slot].cursor -= 64;
        slot = reopen_menu(slot, message_windows[slot].cursor);
    }
    if (pressed(Down)) {
        // Rows 0 to 11 lie on the grid.
        if (row < 11) {
            message_windows[slot].cursor += 64;
            reopen_menu(slot, message_windows[slot].cursor);
        } else {
            // Below the last row lies the name OK item: the grid keeps its cursor and gives up the focus.
            focus_window(find_window(MenuWindow, NameOk));
        }
    }
}

static void back_to_kana_grid() {
    const int grid = find_window(MenuWindow, KanaGrid);
    // With no grid open, the rebuilt grid starts at 0.
    const int cursor = grid >= 0 ? message_windows[grid].cursor : 0;
    close_all_windows();
    open_menu(NamePreview, 0, 0, ActionNone);
    open_menu(NameOk, 0, 0, ActionNone);
    open_menu(KanaGrid, 1, cursor, ActionNone);
}

static void show_data_page(int slot) {
    close_windows_of_role(CharacterDataWindow, 0);
    // The page shows the character under the list's cursor.
    open_page(CharacterDataWindow, message_windows[slot].cursor, data_page);
}

void move_menu_cursor(int slot, int role, int kind) {
    if (!valid_slot(slot)) return;
    (void)role;
    if (current_scene == Title) {
        if (pressed(Up)) slot = title_step(slot, 0);
        if (pressed(Down)) title_step(slot, 1);
        return;
    }
    if (kind == KanaGrid) {
        move_kana_cursor(slot);
        return;
    }
    if (kind == NameOk) {
        if (pressed(Up)) back_to_kana_grid();
        return;
    }
    if (kind == KeyConfig) {
        // The list is not rebuilt: it moves only while the screen is choosing an item.
        if (!counter_in_range(key_config_step, 1, 1)) return;
        const int last = message_windows[slot].last_cursor_index;
        if (pressed(Up)) step_cursor_wrap(slot, 0, 1, last);
        if (pressed(Down)) step_cursor_wrap(slot, 1, 1, last);
        return;
    }
    // On the PreTitle screen, Left or Right on a plain menu toggles rapid_mode.
    if (current_scene == PreTitle && (pressed(Left) || pressed(Right))) rapid_mode = rapid_mode ? 0 : 1;
    if (pressed(Up)) {
        step_cursor_wrap(slot, 0, 1, message_windows[slot].last_cursor_index);
        slot = reopen_menu(slot, message_windows[slot].cursor);
    }
    if (pressed(Down)) {
        step_cursor_wrap(slot, 1, 1, message_windows[slot].last_cursor_index);
        slot = reopen_menu(slot, message_windows[slot].cursor);
    }
    if (kind == CharacterList) {
        if (pressed(Left)) {
            // Data pages wrap over 0 to 5: Left on page 0 gives page 5.
            data_page = data_page - 1 < 0 ? 5 : data_page - 1;
            show_data_page(slot);
        }
        if (pressed(Right)) {
            data_page = data_page + 1 > 5 ? 0 : data_page + 1;
            show_data_page(slot);
        }
    }
}

void update_focused_window(int slot) {
    if (!valid_slot(slot)) return;
    const MessageWindow& w = message_windows[slot];
    if (w.selectable) {
        if (w.role != MenuWindow) return;
        const int role = w.role, kind = w.kind;
        move_menu_cursor(slot, role, kind);
        // The menu may have been rebuilt in another slot while its cursor moved.
        const int now = find_window(role, kind);
        // If the menu is no longer found, the old slot is passed on.
        handle_menu_input(now >= 0 ? now : slot, role, kind);
        return;
    }
    // While game_over_counter runs, the keys do not move talk lines on.
    const bool talk_may_go = w.role == TalkWindow && !game_over_counter.active;
    if (pressed(Decide)) {
        if (talk_may_go) confirm_talk_window(slot);
    } else if (button_state(Skip) == 3) {
        if (talk_may_go) confirm_talk_window(slot);
    } else {
        // Only a tick with neither key pressed lets a self-closing line go.
        advance_window(slot);
    }
}
