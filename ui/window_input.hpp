#pragma once
// The tick's input for the one focused window: talk lines advance and close, menus move their cursor
// by the rules of their kind and scene, then hand Decide and Cancel to the menus.

// Once per tick with the slot find_focused_window returned.
void update_focused_window(int slot);
// The confirm key on a talk window: first shows the whole text, then closes it and steps the game.
void confirm_talk_window(int slot);
// Lets a self-closing talk line go once its text is complete.
void advance_window(int slot);
// direction 0 moves up, any other value down; wraps between 0 and max.
void step_cursor_wrap(int slot, int direction, int step, int max);
void move_menu_cursor(int slot, int role, int kind);
