#pragma once
// The menus: the body every menu shares (lines shown whole, a cursor), then what each MenuKind shows
// and does, by the file of its screen: the in-game kinds 0..8 (ui/game_menus), the title screens'
// kinds 9..16 (ui/title_menus).

struct MessageWindow;

void build_menu_window(MessageWindow& w, int kind, int speaker, int target, int target2, int option);

// The confirm and cancel keys of the focused menu; runs right after its cursor moved.
void handle_menu_input(int slot, int role, int kind);
