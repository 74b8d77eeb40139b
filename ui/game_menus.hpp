#pragma once
// The in-game menus (MenuKind 0..8): the OK and yes/no prompts, the system menu, the character list,
// and the human's command, ability, verdict, target and topic menus.

struct MessageWindow;

// Items, place and enabled lines of the kind, on top of the common menu body.
void build_game_menu(MessageWindow& w, int kind);
void handle_game_menu_input(int slot, int kind);
