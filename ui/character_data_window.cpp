#include "ui/character_data_window.hpp"

#include "ui/message_window.hpp"

void build_page_stand_in(MessageWindow& w) {
    for (float& r : w.revealed) r = -1.0f;
    w.text_origin[0] = 16;
    w.text_origin[1] = 16;
    w.text_origin[2] = 0;
    w.text_complete = 0;
    w.pos[0] = 64;
    w.pos[1] = 64;
    w.size[0] = 512;
    w.size[1] = 256;
    w.selectable = 0;
    w.kind = 0;
    w.cursor = 0;
    w.last_cursor_index = 0;
}

// Not yet built: the data pages.
void build_character_data_window(MessageWindow& w, int, int) { build_page_stand_in(w); }
