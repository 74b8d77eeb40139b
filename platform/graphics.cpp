/*
 * Keeps the renderer, font and sprite-batch handles as null-or-marker pointers over backend calls,
 * and queues fills and texts for one frame. A frame runs begin_frame (or begin_held_frame after
 * hold_frame), then any number of batch_fill and batch_text calls, then end_frame, which replays
 * the queue in the order it was built and then presents, so later entries cover earlier ones.
 * Queue entries are dropped while sprite_batch is null or once either fixed table is full.
 * Textures load as numbered bitmaps from the backend's resource folder.
 */
#include "platform/graphics.hpp"

#include <cstdio>
#include <cstring>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/encoding.hpp"
#include "platform/messages.hpp"
#include "platform/status.hpp"

// The handles only say whether each object exists; the backend owns the objects themselves.
static GraphicsDevice* const live = reinterpret_cast<GraphicsDevice*>(1);
GraphicsDevice* graphics_system = nullptr;
GraphicsDevice* d3d_device = nullptr;
SpriteBatch* sprite_batch = nullptr;
UiFont* ui_font = nullptr;
Texture* drawbox_texture = nullptr;
Texture* spare_drawbox_texture = nullptr;

int32_t create_direct3d() {
    graphics_system = live;
    return S_OK;
}

int32_t create_device() {
    // A failed renderer leaves d3d_device null, so release_device then skips
    // backend_destroy_renderer but still clears graphics_system.
    if (!backend_create_renderer()) return E_FAIL;
    d3d_device = live;
    return S_OK;
}

void release_device() {
    if (d3d_device) {
        backend_destroy_renderer();
        d3d_device = nullptr;
    }
    graphics_system = nullptr;
}

int32_t create_sprite_batch() {
    sprite_batch = reinterpret_cast<SpriteBatch*>(1);
    return S_OK;
}

void release_sprite_batch() { sprite_batch = nullptr; }

int32_t create_ui_font() {
    // Without its font the game cannot show a word: say so, as for a missing picture, and stop.
    if (!backend_open_font(16)) {
        backend_show_message(text_font_failed, "ipag.ttf", "The font ipag.ttf could not be loaded");
        return E_FAIL;
    }
    ui_font = reinterpret_cast<UiFont*>(1);
    return S_OK;
}

void release_ui_font() {
    if (ui_font) {
        backend_close_font();
        ui_font = nullptr;
    }
}

int32_t load_texture_resource(uint16_t id, Texture** out) {
    char path[512];
    // Id 101 gives "<resource folder>101.bmp"; snprintf cuts a path longer than 511 characters.
    std::snprintf(path, sizeof path, "%s%u.bmp", backend_resource_dir(), unsigned(id));
    *out = backend_load_texture(path);
    return *out ? S_OK : E_FAIL;
}

// The pointer is taken by reference so that it is nulled in place; a null texture is passed over.
void release_texture(Texture*& texture) {
    if (texture) {
        backend_destroy_texture(texture);
        texture = nullptr;
    }
}

void report_texture_failure(const char* caption) {
    char line[640];
    std::snprintf(line, sizeof line, "A picture (%s) could not be loaded from %s", caption, backend_resource_dir());
    backend_show_message(text_texture_failed, caption, line);
    end_on_resource_failure();
}

// --- the deferred batch ---

struct BatchEntry {
    int32_t x, y, w, h;  // fill rectangle, or the text rectangle as left, top, right, bottom
    uint32_t argb;
    int16_t text;        // index into batch_texts, -1 for a fill
};

constexpr int batch_capacity = 8192;
// The debug overlay writes about 340 texts a frame (its player rows and the death log).
constexpr int batch_text_capacity = 512;
constexpr int batch_text_bytes = 256;

static BatchEntry batch[batch_capacity];
static char batch_texts[batch_text_capacity][batch_text_bytes];
static int batch_count = 0;
static int batch_text_count = 0;

void batch_fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    if (!sprite_batch || batch_count >= batch_capacity) return;
    batch[batch_count++] = BatchEntry{x, y, w, h, argb, -1};
}

void batch_text(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text_sjis, uint32_t argb) {
    // A text needs both a batch slot and a text slot; if either is used up, the text is dropped
    // whole.
    if (!sprite_batch || batch_count >= batch_capacity || batch_text_count >= batch_text_capacity) return;
    char* copy = batch_texts[batch_text_count];
    // Asking for at most batch_text_bytes - 1 bytes leaves room for the terminator written after
    // the copy.
    const size_t length = sjis_clip_length(text_sjis, batch_text_bytes - 1);
    std::memcpy(copy, text_sjis, length);
    copy[length] = '\0';
    batch[batch_count++] = BatchEntry{left, top, right, bottom, argb, int16_t(batch_text_count++)};
}

void begin_frame(uint16_t red, uint16_t green, uint16_t blue) {
    batch_count = 0;
    batch_text_count = 0;
    // Each channel keeps only its low eight bits, so a value of 300 clears as 44.
    backend_clear(uint8_t(red), uint8_t(green), uint8_t(blue));
}

void hold_frame() { backend_hold_frame(); }

void begin_held_frame() {
    batch_count = 0;
    batch_text_count = 0;
    backend_begin_held_frame();
}

void end_frame() {
    for (int i = 0; i < batch_count; ++i) {
        const BatchEntry& e = batch[i];
        if (e.text < 0) {
            backend_fill_rect(e.x, e.y, e.w, e.h, e.argb);
        } else {
            backend_draw_text(e.x, e.y, e.w, e.h, batch_texts[e.text], e.argb);
        }
    }
    batch_count = 0;
    batch_text_count = 0;
    backend_present();
}
