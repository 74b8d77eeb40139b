#include "ui/game_menus.hpp"

#include "ui/message_window.hpp"

// Not yet built: the in-game menus stand as an empty frame with a cursor, and take no keys.
void build_game_menu(MessageWindow& w, int) {
    w.pos[0] = 64;
    w.pos[1] = 64;
    w.size[0] = 256;
    w.size[1] = 128;
}

void handle_game_menu_input(int, int) {}
