#pragma once
// The title screens' menus (MenuKind 9..16): the mode, role, records and title menus, the name entry
// (kana grid, name preview, name OK) and the key configuration list.

#include "platform/counters.hpp"

struct MessageWindow;

// State of the key configuration screen (its value is the state, not a time).
extern FrameCounter key_config_step;

void build_title_menu(MessageWindow& w, int kind);
void handle_title_menu_input(int slot, int kind);
