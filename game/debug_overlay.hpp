#pragma once
// The dormant debug overlay of the game state (switched by debug_display).

void draw_debug_overlay();
