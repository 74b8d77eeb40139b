#pragma once
// The graphics device, the frame bracket, the deferred batch of boxes, lines and font text, and
// textures from the bitmap resources.

#include <cstdint>

struct Texture;

// Handles: null until created, null again once released, so a second release does nothing.
struct GraphicsDevice;
struct SpriteBatch;
struct UiFont;
extern GraphicsDevice* graphics_system;  // the video subsystem
extern GraphicsDevice* d3d_device;       // the renderer
extern SpriteBatch* sprite_batch;
extern UiFont* ui_font;
extern Texture* drawbox_texture;         // bitmap 101, one white pixel
extern Texture* spare_drawbox_texture;   // bitmap 101 again, loaded at start and drawn by nothing

int32_t create_direct3d();
int32_t create_device();
void release_device();
int32_t create_sprite_batch();
void release_sprite_batch();
int32_t create_ui_font();
void release_ui_font();

// Loads bitmap resource id (NNN.bmp in the resource folder); pure black becomes transparent. Reports
// nothing itself: each caller shows its own failure box.
int32_t load_texture_resource(uint16_t id, Texture** out);
void release_texture(Texture*& texture);

void begin_frame(uint16_t red, uint16_t green, uint16_t blue);
void end_frame();
// A frame over a still picture: hold_frame keeps what is on screen now, and each begin_held_frame
// starts a frame as that picture, to be ended with end_frame like any other.
void hold_frame();
void begin_held_frame();

// The deferred batch (fixed size; entries past its end are dropped).
void batch_fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb);
void batch_text(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text_sjis, uint32_t argb);

// Load-failure box: "テクスチャの読み込みに失敗" with the caller's caption, then the Exit scene.
void report_texture_failure(const char* caption);
