#pragma once
// Showing the composed frame in an X11 window through shared memory, without the round trip that SDL's
// window surface makes on every frame (it waits for the X server, and Xlib allocates for each reply).
// Where it is not there (another video driver, no shared memory) the window surface is used. Also asks,
// for the start's message when no display was found, whether the X server took a connection at all.

#include <SDL.h>

// Ready to show frames in the window; false when this way is not available.
bool x11_present_open(SDL_Window* window);
// True unless a benchmark turns it off to measure SDL's window surface beside it.
extern bool x11_present_wanted;
// The frame to compose next (32-bit XRGB, w x h: 640 x 480 unless the window was given another size and
// the picture is shown scaled): one of two, the other may still be read by the server; waits for the
// server, should it not be done with this one yet. Null when no frames of that size could be made.
SDL_Surface* x11_present_frame(int w, int h);
// Shows the frame last handed out at (x, y) of the window, and hands out the other one next. With
// clear_around the rest of the window (window_w x window_h) is painted black first.
void x11_present_show(int x, int y, int window_w, int window_h, bool clear_around);
void x11_present_close();

// Whether the X server that DISPLAY names takes a connection of this program's now: false when it
// refuses or none runs there. True where the game is built without Xlib: it cannot tell.
bool x11_server_takes_connection();
