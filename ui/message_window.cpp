/*
 * Keeps the table of sixteen windows and every operation on it. Opening takes the lowest free
 * slot, resets its reveal, guards and fade, records the system message it stands for or beside,
 * hands the slot to the builder of its role, and only then sets the body quad from the place and
 * size that builder chose. Focus is a flag per slot plus a back-link: focusing a window clears the
 * old holder and remembers it, and closing the focused window hands the flag back. Lookups scan
 * from slot 0, so among several windows of one role the lowest slot is the one found.
 */
#include "ui/message_window.hpp"

#include <cstring>

#include "game/players.hpp"
#include "platform/encoding.hpp"
#include "ui/character_data_window.hpp"
#include "ui/menus.hpp"
#include "ui/placeholders.hpp"
#include "ui/records_window.hpp"
#include "ui/talk_windows.hpp"

MessageWindow message_windows[window_count];

static bool valid_slot(int slot) { return slot >= 0 && slot < window_count; }

// Scans from slot 0, so the lowest open window of the role is returned; -1 when none of that role
// is open.
static int lowest_of_role(int role) {
    for (int slot = 0; slot < window_count; ++slot) {
        if (message_windows[slot].in_use && message_windows[slot].role == role) return slot;
    }
    return -1;
}

// The cut comes from sjis_clip_length, so a double-byte character is never split at the 63-byte
// limit; memmove tolerates cell and text overlapping.
void copy_window_line(char* cell, const char* text) {
    const size_t n = sjis_clip_length(text, window_line_size - 1);
    std::memmove(cell, text, n);
    cell[n] = '\0';
}

// Counts two bytes per character, rounding down: an 8-byte name gives 4, so it gets two full-width
// spaces and fills six. Names under two or over five characters get no padding.
const char* name_pad(const char* name) {
    switch (std::strlen(name) / 2) {
    case 2: return "\x81\x40\x81\x40\x81\x40\x81\x40";
    case 3: return "\x81\x40\x81\x40\x81\x40";
    case 4: return "\x81\x40\x81\x40";
    case 5: return "\x81\x40";
    default: return "";
    }
}

void reset_message_window(int slot) {
    if (!valid_slot(slot)) return;
    MessageWindow& w = message_windows[slot];
    // The fade fields survive: every opening sets them.
    const int32_t fade = w.fade;
    const int32_t alpha_target = w.alpha_target;
    // enable_all_items runs after this wipe because a zeroed class is LineDisabled, not
    // LineNormal.
    w = MessageWindow{};
    w.fade = fade;
    w.alpha_target = alpha_target;
    w.frame_sprite.texture = window_frame_sheet.texture;
    w.body_sprite.texture = window_body_template.texture;  // never loaded: a plain coloured quad
    w.previous_focus = -1;
    enable_all_items(slot);
    counter_reset(w.open_guard);
    counter_reset(w.complete_guard);
}

void reset_all_message_windows() {
    for (int slot = 0; slot < window_count; ++slot) reset_message_window(slot);
}

void enable_all_items(int slot) {
    if (!valid_slot(slot)) return;
    for (int32_t& c : message_windows[slot].line_colour_class) c = LineNormal;
}

void open_message_window(int role, int subject, int kind, int focus, int speaker, int target, int target2,
                         int option, int action, int full_screen, int fade) {
    // First free slot from 0; slots freed by a fade-out only count as free once the fade has
    // ended.
    int slot = 0;
    while (slot < window_count && message_windows[slot].in_use) ++slot;
    if (slot == window_count) return;  // a full table opens nothing

    MessageWindow& w = message_windows[slot];
    w.in_use = 1;
    w.role = role;
    w.glyph_size = window_glyph_size;
    w.glyph_advance = window_glyph_advance;
    w.reveal_speed = window_reveal_speed;
    w.has_focus = 0;
    counter_reset(w.open_guard);
    counter_start(w.open_guard, 0);
    counter_reset(w.complete_guard);
    for (int j = 0; j < window_line_count; ++j) {
        w.revealed[j] = 0.0f;
        w.line_done[j] = 0;
    }
    std::memset(w.text, 0, sizeof w.text);
    w.auto_close = 0;
    w.hidden = 0;
    w.previous_focus = -1;
    w.action = action;
    w.subject = subject;
    // Clears the previous opening's prompt. A system message records its own call; a menu copies
    // the call of the lowest open system message, to show it again when the focus returns.
    w.prompt = {-1, no_speaker, -1, -1, 0};
    if (role == SystemMessageWindow) w.prompt = {subject, speaker, target, target2, action};
    if (role == MenuWindow) {
        const int shown = lowest_of_role(SystemMessageWindow);
        if (shown >= 0) w.prompt = message_windows[shown].prompt;
    }
    w.fade = fade;
    // Fade 1 starts transparent and rises to alpha_target; any other value opens at full window
    // alpha.
    w.alpha = fade == 1 ? 0 : window_alpha_open;
    w.alpha_target = window_alpha_open;
    // Lines are enabled before the builder runs, so a builder can disable or recolour its own
    // lines.
    enable_all_items(slot);

    switch (role) {
    case TalkWindow: build_talk_window(w, subject, kind, speaker, target, target2, option, full_screen); break;
    case MenuWindow: build_menu_window(w, kind, speaker, target, target2, option); break;
    case SystemMessageWindow: build_system_message_window(w, subject, speaker, target, target2, action); break;
    case CharacterDataWindow: build_character_data_window(w, subject, option); break;
    case RecordsWindow: build_records_window(w, option); break;
    default: break;
    }

    // Must follow the builder: pos, size and alpha are only final once the role's builder has set
    // them.
    set_window_body(w);
    if (focus) focus_window(slot);
}

void set_window_body(MessageWindow& w) {
    set_sprite(w.body_sprite, {w.pos[0], w.pos[1], 0}, {0, 0, 0}, {0, 0, 0}, 0, int16_t(w.size[0]),
               int16_t(w.size[1]), 1, 1, 0, int16_t(w.alpha), 73, 110, 112);
}

void open_talk_line(int line, int kind, int speaker, int tx, int ty, int auto_close, int full_screen) {
    open_message_window(TalkWindow, line, kind, 1, speaker, tx, ty, auto_close, 0, full_screen, 0);
}

void open_system_message(int id, int speaker, int target, int target2, int action) {
    open_message_window(SystemMessageWindow, id, 0, 0, speaker, target, target2, 0, action, 0, 0);
}

void open_menu(int kind, int focus, int option, int action) {
    open_message_window(MenuWindow, 0, kind, focus, no_speaker, -1, -1, option, action, 0, 0);
}

void open_page(int role, int subject, int option) {
    open_message_window(role, subject, 0, 0, no_speaker, -1, -1, option, 0, 0, 0);
}

void focus_window(int slot) {
    // The previous holder loses its flag and becomes the back-link that closing uses to restore
    // it.
    if (!valid_slot(slot) || !message_windows[slot].in_use) return;
    const int old = find_focused_window();
    if (old >= 0) {
        message_windows[slot].previous_focus = old;
        message_windows[old].has_focus = 0;
    }
    message_windows[slot].has_focus = 1;
}

int find_focused_window() {
    // Asked several times a tick, mostly of free slots: unrolled, a free slot costs a load and a branch.
#pragma GCC unroll 16
    for (int slot = 0; slot < window_count; ++slot) {
        if (message_windows[slot].in_use && message_windows[slot].has_focus) return slot;
    }
    return -1;
}

void hide_talk_window() {
    const int slot = lowest_of_role(TalkWindow);
    if (slot >= 0) message_windows[slot].hidden = 1;
}

void show_talk_window() {
    const int slot = lowest_of_role(TalkWindow);
    if (slot >= 0) message_windows[slot].hidden = 0;
}

// Hands the focus back along the chain, then frees the slot at once or lets it fade out.
static void close_window(int slot, int fade_out) {
    MessageWindow& w = message_windows[slot];
    // The flag is handed back only when this window held it and has a back-link in range.
    if (w.has_focus && w.previous_focus != -1 && valid_slot(w.previous_focus))
        message_windows[w.previous_focus].has_focus = 1;
    // A fading window stays in use until its fade ends; an immediate close frees the slot at once.
    if (fade_out) {
        w.fade = -1;
        w.alpha_target = 0;
    } else {
        w.in_use = 0;
    }
}

void close_windows_of_role(int role, int fade_out) {
    // Every other role closes only its lowest window. System messages all close, and the talk
    // window hidden for them is shown again.
    if (role != SystemMessageWindow) {
        const int slot = lowest_of_role(role);
        if (slot >= 0) close_window(slot, fade_out);
        return;
    }
    for (int slot = 0; slot < window_count; ++slot) {
        if (message_windows[slot].in_use && message_windows[slot].role == SystemMessageWindow)
            close_window(slot, fade_out);
    }
    show_talk_window();
}

void close_menu_window(int role, int kind) {
    const int slot = find_window(role, kind);
    if (slot >= 0) close_window(slot, 0);
}

void close_all_windows() {
    // Only in_use is cleared; focus flags and back-links are reset when a slot is next opened.
    for (MessageWindow& w : message_windows) w.in_use = 0;
}

void close_focused_window() {
    const int slot = find_focused_window();
    if (slot >= 0) close_window(slot, 0);
}

int window_exists(int role, int kind) { return find_window(role, kind) >= 0 ? 1 : 0; }

int find_window(int role, int kind) {
    for (int slot = 0; slot < window_count; ++slot) {
        const MessageWindow& w = message_windows[slot];
        if (w.in_use && w.role == role && w.kind == kind) return slot;
    }
    return -1;
}

void fill_alive_flags(int32_t* classes, int first) {
    for (int i = 0; i < player_slot_count; ++i) {
        // Entries land at first + i, and any outside the sixteen classes are skipped: with first
        // 12, players 0..3 fill classes 12..15.
        if (first + i >= 0 && first + i < window_class_count) classes[first + i] = player_is_alive(i) ? LineNormal : LineDead;
    }
}

int menu_cursor(int kind) {
    const int slot = find_window(MenuWindow, kind);
    return slot >= 0 ? message_windows[slot].cursor : -1;
}

// The same body reset as a menu's, but not selectable and with kind 0, so menu lookups never match
// a page.
void place_page(MessageWindow& w, float x, float y, float width, float height) {
    for (float& r : w.revealed) r = -1.0f;
    w.pos[0] = x;
    w.pos[1] = y;
    w.size[0] = width;
    w.size[1] = height;
    w.text_origin[0] = 16;
    w.text_origin[1] = 16;
    w.text_origin[2] = 0;
    w.text_complete = 0;
    w.selectable = 0;
    w.kind = 0;
    w.cursor = 0;
    w.last_cursor_index = 0;
}

void set_window_line(MessageWindow& w, int line, const char* text) {
    if (line < 0 || line >= window_line_count) return;
    // A local cell, because expansion rewrites in place: the first copy cuts the input to 63
    // bytes, the second cuts the expanded text into the window.
    char cell[window_line_size];
    copy_window_line(cell, text);
    expand_placeholders(cell, no_speaker, -1, -1, 0);
    copy_window_line(w.text[line], cell);
}
