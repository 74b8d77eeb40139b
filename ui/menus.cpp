// Menus for now only stand as windows: a cursor over lines shown whole, no items and no dispatch. The
// in-game, title, name-entry and key-configuration menus, the character data pages and the records
// pages replace the bodies below with their own files.
#include "ui/menus.hpp"

#include "ui/message_window.hpp"

FrameCounter key_config_step;

static void whole_lines(MessageWindow& w) {
    for (float& r : w.revealed) r = -1.0f;
    w.text_origin[0] = 16;
    w.text_origin[1] = 16;
    w.text_origin[2] = 0;
    w.text_complete = 0;
}

void build_menu_window(MessageWindow& w, int kind, int, int, int, int option) {
    whole_lines(w);
    w.pos[0] = 64;
    w.pos[1] = 64;
    w.size[0] = 256;
    w.size[1] = 128;
    w.selectable = 1;
    w.kind = kind;
    w.cursor = option;
    w.last_cursor_index = 0;
}

// Both pages show their lines whole in the same frame until their own layouts are built.
static void placeholder_page(MessageWindow& w) {
    whole_lines(w);
    w.pos[0] = 64;
    w.pos[1] = 64;
    w.size[0] = 512;
    w.size[1] = 256;
    w.selectable = 0;
    w.kind = 0;
    w.cursor = 0;
    w.last_cursor_index = 0;
}

void build_character_data_window(MessageWindow& w, int, int) { placeholder_page(w); }

void build_records_window(MessageWindow& w, int) { placeholder_page(w); }

void handle_menu_input(int, int, int) {}
