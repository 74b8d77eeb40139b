#pragma once
// What the SDL layer's files tell one another; everything else stays inside its own file.

// Set by the close box (backend_sdl_input.cpp), cleared when SDL starts (backend_sdl_video.cpp).
extern bool quit_requested;
// Read by the present (backend_sdl_video.cpp), also set by the event pump when the window lost what it
// showed (backend_sdl_input.cpp).
extern bool redraw_needed;
// After a modal box (backend_sdl_box.cpp): the keys as SDL knows them now (backend_sdl_input.cpp).
void after_modal_box();
// Where no sound device opened, SDL's audio subsystem is stopped on a thread of its own
// (backend_sdl_audio.cpp); whoever starts or stops a subsystem of SDL, or SDL itself, waits for it first
// (backend_sdl_input.cpp, backend_sdl_video.cpp).
void wait_for_audio_stopped();
