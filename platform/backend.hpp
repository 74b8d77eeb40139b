#pragma once
// The seam between the game and the machine. Everything that talks to the outside world (window, clock,
// events, modal questions, renderer, font, controller, audio device) is behind these functions. Two
// builds provide them: backend_sdl_*.cpp (the product, on SDL2) and backend_headless.cpp (tests: draws and
// plays nothing but counts, so whole games run thousands of ticks a second). The choice is made at link
// time.

#include <cstdint>

struct Texture;    // a texture made from a bitmap resource
struct SoundData;  // a decoded wave

// --- window, clock, events ---
bool backend_init();                      // the subsystems; false when video cannot start
void backend_quit();
bool backend_create_window(const char* caption_utf8, int width, int height);
void backend_set_window_icon(const char* bmp_path);
void backend_destroy_window();            // safe to call more than once: destroys only once
bool backend_window_exists();
uint32_t backend_ticks();                 // milliseconds, wrapping at 2^32
bool backend_window_active();
bool backend_take_event();                // handles one pending event; false when none was pending
bool backend_quit_requested();            // the close box was used
void backend_wait_for_event(uint32_t ms); // sleeps until an event arrives or ms have passed
// A start-up failure: the line goes to stderr, and a box shows the text (where the desktop can show
// Japanese) and the line. The box gives way to SIGTERM and to the window's close box, as the game does.
void backend_show_message(const char* text_sjis, const char* caption_ascii, const char* line_ascii);
const char* backend_resource_dir();       // where NNN.bmp and NNN.wav are, with a trailing '/'
void backend_set_resource_dir(const char* dir);  // tests: another folder (with a trailing '/')

// --- graphics ---
bool backend_create_renderer();
void backend_destroy_renderer();
// Pure black transparent; null on failure, also for a file whose header fails bitmap_file_is_sane.
Texture* backend_load_texture(const char* bmp_path);
void backend_destroy_texture(Texture* texture);
int backend_texture_width(const Texture* texture);
int backend_texture_height(const Texture* texture);
void backend_clear(uint8_t r, uint8_t g, uint8_t b);
// One axis-aligned quad: texture (or none: plain colour) sampled over [u0,u1] x [v0,v1], drawn at
// (x, y) size (w, h), texture colour times the ARGB colour, blend mode 0 normal, 1 additive, 2 subtract.
void backend_draw_quad(Texture* texture, float x, float y, float w, float h, float u0, float v0, float u1,
                       float v1, uint32_t argb, int blend);
void backend_fill_rect(int x, int y, int w, int h, uint32_t argb);  // alpha-blended
bool backend_open_font(int pixel_height);
void backend_close_font();
void backend_draw_text(int left, int top, int right, int bottom, const char* text_sjis, uint32_t argb);
void backend_present();
// Keeps the picture now on screen; each backend_begin_held_frame then starts a frame as that picture
// (in place of a clear), so that something can be drawn over a scene that does not draw meanwhile.
void backend_hold_frame();
void backend_begin_held_frame();
// Tests: the next present first copies the 640 x 480 frame (ARGB) into pixels.
void backend_capture_next_frame(uint32_t* pixels);
// Frames actually drawn and shown: a frame that repeats the one on screen is not drawn again.
int64_t backend_presented_frames();

// --- game controller ---
struct JoystickState {
    uint8_t buttons[32];  // high bit set = down
    int32_t x, y;         // -1000..1000
    int32_t hat;          // hundredths of degrees clockwise from up; -1 centred
};
bool backend_joystick_open();   // the first attached controller; false when there is none
bool backend_joystick_read(JoystickState* state);  // false when it cannot be read (unplugged)
bool backend_joystick_reacquire();
void backend_joystick_close();

// --- audio ---
bool backend_audio_open();      // without a sound device every sound plays in silence
void backend_audio_close();
SoundData* backend_load_wav(const char* path);    // decoded whole: the effects
SoundData* backend_load_music(const char* path);  // streamed from the file; one piece plays at a time
void backend_free_sound(SoundData* sound);
void backend_play_sound(SoundData* sound, bool loop);  // every call a new, mixed instance
void backend_stop_sound(SoundData* sound);             // stops every instance of it
int backend_playing_instances(const SoundData* sound);
