#pragma once
// The dormant debug overlay of the game state (switched by debug_display).

void draw_debug_overlay();
// The name of the scene in the top left corner, red, while the overlay is switched on.
void draw_debug_scene_name(const char* name_sjis);
