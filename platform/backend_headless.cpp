// A layer with no window, no renderer and no audio device: draws nothing and plays nothing, but counts
// what it was asked to do, so tests can run whole games at thousands of ticks a second.
#include "platform/backend_headless.hpp"

#include <cstdio>
#include <cstring>

#include "platform/bitmap_check.hpp"

// A pool slot: width and height come from the bitmap header, and used marks the slot as handed
// out. Resetting it to all zeros frees the slot for the next load.
struct Texture {
    int width, height;
    bool used;
};

// playing counts the plays since the load or the last stop. Nothing makes an instance end by
// itself, so the count falls only through backend_stop_sound. looping keeps the flag of the latest
// play.
struct SoundData {
    int playing;
    bool looping;
    bool used;
};

// Fixed pools: once every slot is used, the next load returns null, just as a failed load does.
static Texture texture_pool[64];
static SoundData sound_pool[32];
static bool window_exists = false;
static bool renderer_exists = false;
static bool audio_exists = false;
// Callers add file names straight after this folder, so it ends in '/'. backend_set_resource_dir
// cuts a longer folder to 511 bytes.
static char resource_dir[512] = "resources/";

HeadlessCounts headless_counts;
uint32_t headless_clock_ms = 0;
bool headless_window_active = true;
bool headless_close_requested = false;
bool headless_joystick_present = false;
bool headless_joystick_readable = true;
bool headless_font_present = true;
JoystickState headless_joystick;
char headless_last_message[256];
char headless_last_message_line[256];
LoggedQuad headless_quads[quad_log_capacity];
int64_t headless_quad_count = 0;
LoggedFill headless_fills[quad_log_capacity];
int64_t headless_fill_count = 0;
char headless_last_text[256];
LoggedText headless_texts[text_log_capacity];
int64_t headless_text_count = 0;

// Resets only the test controls, counts and logs. The pools, the window, renderer and audio flags,
// and the resource folder stay as they are. hat is -1 so that a fresh controller reads as centred.
void headless_reset() {
    headless_counts = HeadlessCounts{};
    headless_clock_ms = 0;
    headless_window_active = true;
    headless_close_requested = false;
    headless_font_present = true;
    headless_joystick_present = false;
    headless_joystick_readable = true;
    headless_joystick = JoystickState{};
    headless_joystick.hat = -1;
    headless_last_message[0] = '\0';
    headless_last_message_line[0] = '\0';
    headless_quad_count = 0;
    headless_fill_count = 0;
    headless_last_text[0] = '\0';
    headless_text_count = 0;
}

bool backend_init() { return true; }
void backend_quit() {}

bool backend_create_window(const char*, int, int) {
    window_exists = true;
    return true;
}

void backend_set_window_icon(const char*) {}
void backend_destroy_window() { window_exists = false; }
bool backend_window_exists() { return window_exists; }
// Time moves only when the loop waits: backend_wait_for_event adds exactly ms. For example, at 10
// ms a wait of 6 lands on 16, just when a tick falls due.
uint32_t backend_ticks() { return headless_clock_ms; }
bool backend_window_active() { return headless_window_active; }
// No event is ever pending, so each loop pass goes straight to a tick or a wait.
bool backend_take_event() { return false; }
bool backend_quit_requested() { return headless_close_requested; }
void backend_wait_for_event(uint32_t ms) { headless_clock_ms += ms; }

void backend_show_message(const char* text, const char* caption, const char* line) {
    ++headless_counts.messages_shown;
    // Text "A" with caption "B" is kept as "A / B", cut to 255 bytes.
    std::snprintf(headless_last_message, sizeof headless_last_message, "%s / %s", text, caption);
    std::snprintf(headless_last_message_line, sizeof headless_last_message_line, "%s", line);
}

const char* backend_resource_dir() { return resource_dir; }
void backend_set_resource_dir(const char* dir) { std::snprintf(resource_dir, sizeof resource_dir, "%s", dir); }

bool backend_create_renderer() {
    renderer_exists = true;
    return true;
}

void backend_destroy_renderer() {
    // Every texture slot is freed here without adding to textures_destroyed.
    for (Texture& t : texture_pool) t = Texture{};
    renderer_exists = false;
}

// Reads only the header, so a missing or broken file fails here as it does in the real layer.
Texture* backend_load_texture(const char* bmp_path) {
    int width = 0, height = 0;
    // Without a renderer no texture loads, as in the real layer.
    if (!renderer_exists || !bitmap_file_is_sane(bmp_path, &width, &height)) return nullptr;
    for (Texture& t : texture_pool) {
        if (t.used) continue;
        t.width = width;
        t.height = height;
        t.used = true;
        ++headless_counts.textures_loaded;
        return &t;
    }
    return nullptr;
}

void backend_destroy_texture(Texture* texture) {
    // A null pointer or an already freed slot counts nothing, so destroying the same texture twice
    // counts once.
    if (!texture || !texture->used) return;
    *texture = Texture{};
    ++headless_counts.textures_destroyed;
}

int backend_texture_width(const Texture* texture) { return texture ? texture->width : 0; }
int backend_texture_height(const Texture* texture) { return texture ? texture->height : 0; }
// A clear starts a new frame: the logs empty, but the running counts keep growing.
void backend_clear(uint8_t, uint8_t, uint8_t) {
    ++headless_counts.clears;
    headless_quad_count = 0;
    headless_fill_count = 0;
    headless_text_count = 0;
}

void backend_draw_quad(Texture* texture, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                       uint32_t argb, int blend) {
    ++headless_counts.quads;
    // The count goes on past the capacity, so headless_quad_count can be larger than the number of
    // logged entries. Readers must stop at quad_log_capacity.
    if (headless_quad_count < quad_log_capacity)
        headless_quads[headless_quad_count] = LoggedQuad{texture, x, y, w, h, u0, v0, u1, v1, argb, blend};
    ++headless_quad_count;
}

void backend_fill_rect(int x, int y, int w, int h, uint32_t argb) {
    ++headless_counts.fills;
    if (headless_fill_count < quad_log_capacity) headless_fills[headless_fill_count] = LoggedFill{x, y, w, h, argb};
    ++headless_fill_count;
}
bool backend_open_font(int) { return headless_font_present; }
void backend_close_font() {}
void backend_draw_text(int left, int top, int right, int bottom, const char* text, uint32_t argb) {
    ++headless_counts.texts;
    // The last text is kept up to 255 bytes, while its log entry is cut to 63.
    std::snprintf(headless_last_text, sizeof headless_last_text, "%s", text);
    if (headless_text_count < text_log_capacity) {
        LoggedText& t = headless_texts[headless_text_count];
        t = LoggedText{left, top, right, bottom, argb, {}};
        std::snprintf(t.text, sizeof t.text, "%s", text);
    }
    ++headless_text_count;
}
void backend_present() { ++headless_counts.presents; }
void backend_hold_frame() { ++headless_counts.frames_held; }

// The held picture is not kept: the logs then show only what is drawn over it.
void backend_begin_held_frame() {
    ++headless_counts.held_frames_begun;
    headless_quad_count = 0;
    headless_fill_count = 0;
    headless_text_count = 0;
}
void backend_capture_next_frame(uint32_t*) {}
// Every present counts as a frame shown; none is skipped as a repeat.
int64_t backend_presented_frames() { return headless_counts.presents; }

bool backend_joystick_open() { return headless_joystick_present; }

bool backend_joystick_read(JoystickState* state) {
    // With a controller present but not readable, open still succeeds and reads fail, which is how
    // an unplugged controller behaves.
    if (!headless_joystick_present || !headless_joystick_readable) return false;
    *state = headless_joystick;
    return true;
}

bool backend_joystick_reacquire() { return headless_joystick_present && headless_joystick_readable; }
void backend_joystick_close() {}

bool backend_audio_open() {
    audio_exists = true;
    return true;
}

void backend_audio_close() {
    // Closing the audio frees every sound slot, so pointers held by callers then point at free
    // slots.
    for (SoundData& s : sound_pool) s = SoundData{};
    audio_exists = false;
}

SoundData* backend_load_wav(const char* path) {
    if (!audio_exists) return nullptr;
    FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    char riff[4] = {};
    // Only the four-byte RIFF tag is checked. No length is read, so a sound never ends on its own.
    const bool ok = std::fread(riff, 1, 4, f) == 4 && std::memcmp(riff, "RIFF", 4) == 0;
    std::fclose(f);
    if (!ok) return nullptr;
    for (SoundData& s : sound_pool) {
        if (s.used) continue;
        s = SoundData{0, false, true};
        return &s;
    }
    return nullptr;
}

SoundData* backend_load_music(const char* path) { return backend_load_wav(path); }

// Resets any slot it is given, used or not.
void backend_free_sound(SoundData* sound) {
    if (sound) *sound = SoundData{};
}

void backend_play_sound(SoundData* sound, bool loop) {
    if (!audio_exists || !sound || !sound->used) return;
    // Every play adds one instance, whether it loops or not.
    ++sound->playing;
    sound->looping = loop;
    ++headless_counts.sounds_played;
}

void backend_stop_sound(SoundData* sound) {
    if (sound) sound->playing = 0;
}

// A freed sound reports no instances, even if it was playing before.
int backend_playing_instances(const SoundData* sound) { return sound && sound->used ? sound->playing : 0; }
