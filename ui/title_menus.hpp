#pragma once
// The title screens' menus (MenuKind 9..16): the mode, role, records and title menus, the name entry
// (kana grid, name preview, name OK) and the key configuration list.

#include <cstdint>

#include "platform/counters.hpp"

struct MessageWindow;

// State of the key configuration screen (its value is the state, not a time).
extern FrameCounter key_config_step;

// The name being typed on the kana grid (code page 932) and its length in bytes: at most five
// characters.
extern char name_entry[2048];
extern int32_t name_entry_length;

// Set by the title menu's last-game item: the PreTitle goes to the Ending after its fade-out.
extern int32_t ending_requested;

void build_title_menu(MessageWindow& w, int kind);

// Backing out of a question of the Title scene, by いいえ or by Cancel: the question and its message
// close with the data page, and the menu under it stands again with its help beside it, the role
// menu's prompt or the help of the mode menu's item.
void back_out_of_title_question();
void handle_title_menu_input(int slot, int kind);
