#include "game/debug_overlay.hpp"

// Not yet built: the overlay's pages. debug_display is off in every build, so nothing calls for it yet.
void draw_debug_overlay() {}
