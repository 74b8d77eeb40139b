#include "ui/title_menus.hpp"

#include "ui/message_window.hpp"

FrameCounter key_config_step;

// Not yet built: the title screens' menus stand as an empty frame with a cursor, and take no keys.
void build_title_menu(MessageWindow& w, int) {
    w.pos[0] = 64;
    w.pos[1] = 64;
    w.size[0] = 256;
    w.size[1] = 128;
}

void handle_title_menu_input(int, int) {}
