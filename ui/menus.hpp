#pragma once
// The menus: their bodies (what each MenuKind shows) and their confirm and cancel keys.

#include "platform/counters.hpp"

struct MessageWindow;

// State of the key configuration screen (its value is the state, not a time).
extern FrameCounter key_config_step;

// The confirm and cancel keys of the focused menu; runs right after its cursor moved.
void handle_menu_input(int slot, int role, int kind);
