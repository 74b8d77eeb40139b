// The SDL layer's video: SDL's start, the window and its clock, the resource folder, and all that is drawn in it.
#include <SDL.h>
#include <SDL_ttf.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/backend.hpp"
#include "platform/bitmap_check.hpp"
#include "platform/backend_sdl_frame.hpp"
#include "platform/backend_sdl_internal.hpp"
#include "platform/backend_sdl_xshm.hpp"
#include "platform/encoding.hpp"
#include "platform/gpu_devices.hpp"

// A sheet drawn smaller than it is (a 128-texel glyph cell at 22 px, a portrait at half size) is drawn
// from a copy made once at that scale by averaging, instead of being filtered down on every draw: without
// mipmaps a direct downscale drops thin strokes, and the software renderer would stretch every quad
// through a temporary surface.
struct ScaledCopy {
    SDL_Texture* texture;  // GPU renderers only
    SDL_Surface* pixels;   // the copy; also where the ink of each cell is found
    int width, height;
};

// The opaque part of one cell of a scaled copy: drawing only that part skips the transparent margins
// that glyphs and portraits are mostly made of.
struct CellInk {
    const ScaledCopy* copy;
    SDL_Rect cell;
    SDL_Rect ink;  // relative to the cell; empty when the cell is fully transparent
};
static CellInk cell_ink_cache[8192];
constexpr int scaled_copies_per_texture = 4;

// A sheet's full-size pixels are decoded off the main thread (the first frame needs none of them) and
// waited for at its first draw. Once a scaled copy exists and the sheet was never drawn at full size,
// the full-size pixels go (the kanji and portrait sheets are 32 MB each); should a later draw need them
// after all, they are read again from the file (and kept, when that draw is at full size).
struct Texture {
    SDL_Texture* texture;  // the full size on a GPU renderer, made at its first full-size draw
    SDL_Surface* pixels;   // full size: drawn from by the software frame, scaled copies made from it
    int width, height;     // from the file's header
    ScaledCopy scaled[scaled_copies_per_texture];
    bool used;
    bool decoding;   // its pixels are still being decoded
    bool failed;     // the pixels could not be read: the sheet draws nothing
    bool keep_full;  // drawn at full size: the full-size pixels stay
    int64_t ahead_bytes;  // decoded ahead, neither dropped nor kept yet: counts against decoding further
    char path[512];
};

// A fixed pool: the game holds about a dozen textures for the whole run.
static Texture texture_pool[64];

static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static TTF_Font* font = nullptr;
static bool ttf_started = false;
static char resource_dir[512] = "";
// The next present must draw: nothing is shown yet, the window lost what it showed, or a texture changed.
bool redraw_needed = true;

// --- window, clock ---

// libwayland-client finds its socket in XDG_RUNTIME_DIR, unless WAYLAND_DISPLAY is a full path or
// WAYLAND_SOCKET hands it one. Without any of them SDL's wayland driver can only fail, and the library
// says so on the standard error, before the game can say what is missing.
static bool wayland_can_connect() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::getenv("WAYLAND_SOCKET") || (name && name[0] == '/') || (runtime && runtime[0] == '/');
}

// Adds a video driver's name to a list of them, after sep where the list has one already.
static void append_driver(char* list, size_t size, const char* sep, const char* name) {
    const size_t used = std::strlen(list);
    std::snprintf(list + used, size - used, "%s%s", used > 0 ? sep : "", name);
}

bool backend_init() {
    // Unless the player asked for drivers, SDL tries its own in its order; the wayland driver is left
    // out where it cannot connect.
    const char* asked_for = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool asked = asked_for && *asked_for;
    const bool own_order = !asked && !wayland_can_connect();
    if (own_order) {
        char order[256] = "";
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char* d = SDL_GetVideoDriver(i);
            if (d && std::strcmp(d, "wayland") != 0) append_driver(order, sizeof order, ",", d);
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, order);
    }
    // Without a GPU the only GL SDL makes is Mesa's llvmpipe, for the window surface of a driver that
    // has one only through a renderer (wayland): one texture copied a frame, which llvmpipe's rasteriser
    // threads, one a core and kept for the whole game, only slow. Set once SDL has started, it no longer
    // takes. An OpenGL renderer the player forces keeps them, and so does the player's own setting.
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if ((!forced || SDL_strcasecmp(forced, "software") == 0) && !gpu_device_present(gpu_device_folder))
        setenv("LP_NUM_THREADS", "0", 0);
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0;
    if (own_order) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // the order was only for the start
    if (!started) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to a driver that shows nothing. Unless the player asked for
    // one, a game that nobody can see must not go on running.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!asked && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        // The reason too: the drivers SDL tried before it fell back, what they were pointed at, and SDL's
        // own last word, so that a display that was there but refused can be told from none at all.
        char tried[256] = "";
        bool x11_tried = false;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char* d = SDL_GetVideoDriver(i);
            if (!d || std::strcmp(d, driver) == 0) break;
            if (own_order && std::strcmp(d, "wayland") == 0) continue;
            x11_tried = x11_tried || std::strcmp(d, "x11") == 0;
            append_driver(tried, sizeof tried, ", ", d);
        }
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // SDL's last error is then the last driver's, which had no display to look at: where it says
        // nothing about the display, the game says what it knows. The x11 driver leaves no word when its
        // X server will not take it: that refusal is the reason.
        char reason[256];
        const char* error = SDL_GetError();
        std::snprintf(reason, sizeof reason, "%s", error && *error ? error : "SDL gave no reason");
        if (!display || !*display) {
            const char* unset = display ? "DISPLAY is empty" : "DISPLAY is not set";
            if (wayland && *wayland && own_order)
                std::snprintf(reason, sizeof reason, "%s, and WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, which %s",
                              unset, std::getenv("XDG_RUNTIME_DIR") ? "is not a full path" : "is not set");
            else if (wayland && *wayland)
                std::snprintf(reason, sizeof reason, "%s, and SDL's wayland driver could not start on WAYLAND_DISPLAY", unset);
            else
                std::snprintf(reason, sizeof reason, "%s", unset);
        } else if (x11_tried && !x11_server_takes_connection()) {
            std::snprintf(reason, sizeof reason, "x11: the X server at DISPLAY=%s refused the connection, or none runs there",
                          display);
        }
        std::fprintf(stderr,
                     "No display found: set DISPLAY (or WAYLAND_DISPLAY) to the screen to play on.\n"
                     "  SDL fell back to the %s video driver after trying %s (DISPLAY=%s, WAYLAND_DISPLAY=%s): %s\n",
                     driver, tried[0] ? tried : "no other", display ? display : "(unset)", wayland ? wayland : "(unset)",
                     reason);
        SDL_Quit();
        return false;
    }
    quit_requested = false;
    return true;
}

void backend_quit() {
    wait_for_audio_stopped();
    if (ttf_started) {
        TTF_Quit();
        ttf_started = false;
    }
    SDL_Quit();
}

// SDL_WINDOWPOS_CENTERED centres the window's inside, and a window manager hangs its frame (the caption,
// the borders) around it: the whole window then sits low by the caption. Once the manager has said how
// large its frame is (X11: _NET_FRAME_EXTENTS, which comes once the window is mapped, sometimes a few
// ticks later) the window moves so that the frame's whole size is centred. Looked for at the presents of
// the first ticks only, so that a window the player has moved since stays where it is; without a window
// manager there is no frame and nothing moves.
constexpr int centring_ticks = 300;
static int centring_checks_left = 0;

static void centre_whole_window() {
    if (centring_checks_left <= 0) return;
    --centring_checks_left;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        centring_checks_left = 0;  // the driver cannot tell (Wayland draws its own frame)
        return;
    }
    if (top == 0 && left == 0 && bottom == 0 && right == 0) return;
    centring_checks_left = 0;
    SDL_Rect screen;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // SDL places the window's inside; it moves the frame to match.
    const int x = screen.x + (screen.w - (w + left + right)) / 2 + left;
    const int y = screen.y + (screen.h - (h + top + bottom)) / 2 + top;
    SDL_SetWindowPosition(window, x, y);
}

bool backend_create_window(const char* caption_utf8, int width, int height) {
    window = SDL_CreateWindow(caption_utf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_SHOWN);
    if (!window) std::fprintf(stderr, "No window: %s\n", SDL_GetError());
    centring_checks_left = window ? centring_ticks : 0;
    return window != nullptr;
}

void backend_set_window_icon(const char* bmp_path) {
    if (!window || !bitmap_file_is_sane(bmp_path)) return;
    SDL_Surface* icon = SDL_LoadBMP(bmp_path);
    if (!icon) return;  // the icon is a nicety: without it the window keeps the default
    SDL_SetColorKey(icon, SDL_TRUE, SDL_MapRGB(icon->format, 0, 0, 0));
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void backend_destroy_window() {
    if (!window) return;
    // The renderer reads its window when it goes: it must go first, whoever ends the window.
    backend_destroy_renderer();
    SDL_DestroyWindow(window);
    window = nullptr;
}

bool backend_window_exists() { return window != nullptr; }

uint32_t backend_ticks() { return SDL_GetTicks(); }

bool backend_window_active() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

const char* backend_resource_dir() {
    if (resource_dir[0] == '\0') {
        char* base = SDL_GetBasePath();
        std::snprintf(resource_dir, sizeof resource_dir, "%sresources/", base ? base : "./");
        SDL_free(base);
    }
    return resource_dir;
}

void backend_set_resource_dir(const char* dir) { std::snprintf(resource_dir, sizeof resource_dir, "%s", dir); }

// --- graphics ---
//
// Two ways to put a frame together. On a renderer with a GPU every quad is a texture copy, done by the
// GPU. With no GPU (no hardware renderer, or a GL that is drawn by the CPU) the frame is composed in
// memory by the game's own compositor (platform/backend_sdl_frame.cpp) into the window's own surface,
// with no SDL renderer at all: SDL's software renderer and a CPU GL only add copies and threads.

static bool software_frame = false;       // no SDL renderer: the frame is composed in memory
static SDL_Surface* frame = nullptr;      // where the present composes: the window's surface, or own_frame
static SDL_Surface* own_frame = nullptr;  // for a window surface of another layout than 640 x 480 XRGB
static int shown_w = 640, shown_h = 480;  // the window's size at the last present
static bool vsync_on = false;
static int slow_presents = 0;

static bool drawing_ready() { return renderer || software_frame; }

struct CachedText {
    char text[256];
    SDL_Texture* texture;  // GPU renderers
    SDL_Surface* surface;  // the rendered text, which the software frame blits
    int width, height;
    uint32_t last_used;
};
static CachedText text_cache[64];
static uint32_t text_clock = 0;

static void clear_text_cache() {
    for (CachedText& c : text_cache) {
        if (c.texture) SDL_DestroyTexture(c.texture);
        SDL_FreeSurface(c.surface);
        c = CachedText{};
    }
}

// --- sheets decoded off the main thread ---

struct DecodeJob {
    enum State : uint8_t { Idle, Queued, Running, Done } state;
    uint32_t order;  // first queued, first decoded
    char path[512];
    int width, height;     // what the header said: the decoded pixels must agree
    SDL_Surface* result;   // null when the file could not be decoded
};
static DecodeJob decode_jobs[64];  // one per pool slot
// Never destroyed: a process that ends without releasing its renderer leaves the worker waiting, and
// static destructors must then neither end a joinable thread nor destroy what it waits on.
static std::mutex& decode_mutex = *new std::mutex;
static std::condition_variable& decode_signal = *new std::condition_variable;
static std::thread* decode_thread = nullptr;
static bool decode_stop = false;
static uint32_t decode_order = 0;

// An uncompressed 24-bit bitmap (every sheet of the game), opened at its first row of pixels: null for
// any other kind of bitmap. rows is negative when the top row is stored first.
static std::FILE* open_plain_bitmap(const char* path, int& width, int& rows) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    uint8_t h[54];
    auto u16 = [&](int i) { return uint32_t(h[i]) | uint32_t(h[i + 1]) << 8; };
    auto u32 = [&](int i) { return u16(i) | u16(i + 2) << 16; };
    if (std::fread(h, 1, sizeof h, f) == sizeof h && h[0] == 'B' && h[1] == 'M' && u32(14) >= 40 && u16(28) == 24 &&
        u32(30) == 0 && int32_t(u32(18)) > 0 && int32_t(u32(22)) != 0 && int32_t(u32(18)) <= 16384 &&
        int32_t(u32(22)) <= 16384 && int32_t(u32(22)) >= -16384 && std::fseek(f, long(u32(10)), SEEK_SET) == 0) {
        width = int32_t(u32(18));
        rows = int32_t(u32(22));
        return f;
    }
    std::fclose(f);
    return nullptr;
}

// One stored row of such a bitmap as ARGB, pure black transparent and every other pixel opaque.
static bool read_plain_row(std::FILE* f, uint8_t* row, size_t row_bytes, uint32_t* out, int width) {
    if (std::fread(row, 1, row_bytes, f) != row_bytes) return false;
    for (int x = 0; x < width; ++x) {
        const uint32_t rgb = uint32_t(row[x * 3]) | uint32_t(row[x * 3 + 1]) << 8 | uint32_t(row[x * 3 + 2]) << 16;
        out[x] = rgb == 0 ? 0u : (rgb | 0xFF000000u);
    }
    return true;
}

// Such a bitmap read row by row straight into its ARGB pixels: no second copy of the whole sheet.
static SDL_Surface* read_plain_bitmap(const char* path) {
    int w = 0, rows = 0;
    std::FILE* f = open_plain_bitmap(path, w, rows);
    if (!f) return nullptr;
    const int height = rows < 0 ? -rows : rows;
    const size_t row_bytes = (size_t(w) * 3 + 3) / 4 * 4;
    uint8_t* row = static_cast<uint8_t*>(std::malloc(row_bytes));
    SDL_Surface* pixels = row ? SDL_CreateRGBSurfaceWithFormat(0, w, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    for (int i = 0; pixels && i < height; ++i) {
        const int y = rows < 0 ? i : height - 1 - i;  // stored bottom row first unless the height is negative
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels->pixels) + y * pixels->pitch);
        if (!read_plain_row(f, row, row_bytes, out, w)) {
            SDL_FreeSurface(pixels);
            pixels = nullptr;
        }
    }
    std::free(row);
    std::fclose(f);
    return pixels;
}

// The pixels of a bitmap as ARGB, pure black transparent and every other pixel opaque.
static SDL_Surface* decode_bitmap(const char* path) {
    if (SDL_Surface* plain = read_plain_bitmap(path)) return plain;
    SDL_Surface* loaded = SDL_LoadBMP(path);
    if (!loaded) return nullptr;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!pixels) return nullptr;
    for (int y = 0; y < pixels->h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels->pixels) + y * pixels->pitch);
        for (int x = 0; x < pixels->w; ++x) row[x] = (row[x] & 0x00FFFFFFu) == 0 ? 0u : (row[x] | 0xFF000000u);
    }
    return pixels;
}

// Decoded sheets wait for their first draw, and then for their scaled copy before they go; the worker
// decodes no further ahead than this, so that the peak stays low (the sheets the first screens need are
// asked for first). A sheet needed before the worker reached it is decoded by the main thread itself.
constexpr int64_t decode_ahead_bytes = 8 << 20;
static int64_t decoded_waiting_bytes = 0;

static int64_t job_bytes(const DecodeJob& j) { return int64_t(j.width) * j.height * 4; }

static void decode_worker() {
    std::unique_lock<std::mutex> lock(decode_mutex);
    for (;;) {
        DecodeJob* next = nullptr;
        for (DecodeJob& j : decode_jobs) {
            if (j.state == DecodeJob::Queued && (!next || j.order < next->order)) next = &j;
        }
        if (next && decoded_waiting_bytes > 0 && decoded_waiting_bytes + job_bytes(*next) > decode_ahead_bytes)
            next = nullptr;
        if (!next) {
            if (decode_stop) return;
            decode_signal.wait(lock);
            continue;
        }
        next->state = DecodeJob::Running;
        char path[512];
        std::memcpy(path, next->path, sizeof path);
        lock.unlock();
        SDL_Surface* pixels = decode_bitmap(path);
        lock.lock();
        if (pixels && (pixels->w != next->width || pixels->h != next->height)) {
            SDL_FreeSurface(pixels);
            pixels = nullptr;
        }
        next->result = pixels;
        next->state = DecodeJob::Done;
        if (pixels) decoded_waiting_bytes += job_bytes(*next);
        decode_signal.notify_all();
    }
}

static void stop_decoding() {
    if (!decode_thread) return;
    {
        std::lock_guard<std::mutex> lock(decode_mutex);
        decode_stop = true;
    }
    decode_signal.notify_all();
    decode_thread->join();
    delete decode_thread;
    decode_thread = nullptr;
    decode_stop = false;
}

static int pool_index(const Texture& t);

// The full-size pixels of a sheet, waited for when still decoding, read again when dropped; null when
// the file cannot be read.
static SDL_Surface* decode_checked(const Texture& t) {
    SDL_Surface* pixels = decode_bitmap(t.path);
    if (pixels && (pixels->w != t.width || pixels->h != t.height)) {
        SDL_FreeSurface(pixels);
        pixels = nullptr;
    }
    return pixels;
}

// A decode the worker has not started is dropped (the pixels are then read when first needed): true.
// False when it is running or done, for full_pixels to wait for it and take it.
static bool drop_queued_decode(Texture& t) {
    DecodeJob& j = decode_jobs[pool_index(t)];
    std::lock_guard<std::mutex> lock(decode_mutex);
    if (j.state != DecodeJob::Queued) return false;
    j = DecodeJob{};
    t.decoding = false;
    return true;
}

// The sheet's full-size pixels are dropped or kept for good: room for the worker to decode further.
static void settle_decoded(Texture& t) {
    if (t.ahead_bytes == 0) return;
    {
        std::lock_guard<std::mutex> lock(decode_mutex);
        decoded_waiting_bytes -= t.ahead_bytes;
    }
    t.ahead_bytes = 0;
    decode_signal.notify_all();
}

static SDL_Surface* full_pixels(Texture& t) {
    if (t.decoding) {
        DecodeJob& j = decode_jobs[pool_index(t)];
        std::unique_lock<std::mutex> lock(decode_mutex);
        if (j.state == DecodeJob::Queued) {
            j = DecodeJob{};  // not reached yet: decoded here, now
            lock.unlock();
            t.pixels = decode_checked(t);
        } else {
            decode_signal.wait(lock, [&] { return j.state == DecodeJob::Done; });
            t.pixels = j.result;
            if (t.pixels) t.ahead_bytes = job_bytes(j);
            j = DecodeJob{};
        }
        t.decoding = false;
        if (!t.pixels) {
            t.failed = true;
            std::fprintf(stderr, "The bitmap %s could not be read\n", t.path);
        }
    } else if (!t.pixels && !t.failed) {
        t.pixels = decode_checked(t);  // dropped after its scaled copy, needed once more
        if (!t.pixels) {
            t.failed = true;
            std::fprintf(stderr, "The bitmap %s could not be read again\n", t.path);
        }
    }
    return t.pixels;
}

static void release_scaled_copies(Texture& t) {
    // Copies go only when their texture does, at exit or on a reload: forget every cell then.
    std::memset(cell_ink_cache, 0, sizeof cell_ink_cache);
    for (ScaledCopy& c : t.scaled) {
        if (c.texture) SDL_DestroyTexture(c.texture);
        SDL_FreeSurface(c.pixels);
        c = ScaledCopy{};
    }
}

// A GPU renderer's copy of a surface: alpha blended, linear filtered.
static SDL_Texture* gpu_texture_of(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// Mesa draws GL on the CPU when there is no GPU (llvmpipe, softpipe, the old swrast): there the game's
// frame costs several times what the game's own compositor needs, spread over the driver's threads.
// Asked once, of the renderer's own context, which is current right after it is made.
static bool renders_on_cpu(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;  // opengl and opengles2 share glGetString
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    const char* name = reinterpret_cast<const char*>(get_string(0x1F01));  // GL_RENDERER
    if (!name) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

// In step with the display where its refresh is at least the game's 60 ticks a second: a present then
// waits less than one tick, which the pacing's carried remainder absorbs. A slower display (50 Hz) would
// hold every tick back, so it gets no vsync.
static Uint32 vsync_flag() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate >= 59 ? SDL_RENDERER_PRESENTVSYNC : 0;
}

static bool x11_frames = false;  // shown through X11 shared memory (platform/backend_sdl_xshm.cpp)

// Video drivers whose windows have pixels of their own that SDL can hand out as the window's surface.
// Every other one (wayland, kmsdrm) has a window surface only as a texture of a renderer SDL makes for
// it, and SDL decides that only once per run: forbidden then, the surface never comes.
static constexpr const char* own_framebuffer_drivers[] = {"x11", "offscreen", "dummy"};

static bool has_own_framebuffer(const char* driver) {
    if (!driver) return false;
    for (const char* d : own_framebuffer_drivers)
        if (std::strcmp(driver, d) == 0) return true;
    return false;
}

static bool start_software_frame() {
    software_frame = true;
    if ((x11_frames = x11_present_open(window))) return true;
    // SDL would otherwise put the window's own pixels on a GL texture: one more copy, on the CPU.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (has_own_framebuffer(driver)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_ClearError();
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) {
        // SDL sets no error when it was not let make the renderer the surface needs (the player's own
        // SDL_FRAMEBUFFER_ACCELERATION, which outranks the game's hint).
        const char* why = SDL_GetError();
        if (!why[0]) {
            why = "SDL made none and gave no reason";
            const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
            const bool forbidden = hint && (std::strcmp(hint, "0") == 0 || SDL_strcasecmp(hint, "false") == 0 ||
                                            SDL_strcasecmp(hint, "software") == 0);
            if (!has_own_framebuffer(driver) && forbidden)
                why = "its window surface comes only through a renderer, which SDL_FRAMEBUFFER_ACCELERATION forbids";
        }
        std::fprintf(stderr, "No window surface on the %s video driver: %s\n", driver ? driver : "(none)", why);
        software_frame = false;
        return false;
    }
    return true;
}

// The player may force one way with SDL_RENDER_DRIVER: "software" for the game's compositor, or
// "opengl" / "opengles2" for that renderer even where it runs on the CPU. Unforced, a GPU renderer is
// taken unless its GL is drawn by the CPU. With no GPU device at all that GL could only be the CPU's,
// and making it to ask costs the start several hundred milliseconds, tens of megabytes and threads that
// stay: it is not made.
bool backend_create_renderer() {
    if (!window) return false;
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool forced_software = forced && SDL_strcasecmp(forced, "software") == 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool no_gpu_driver = driver && std::strcmp(driver, "dummy") == 0;
    const bool no_gpu = !forced && !gpu_device_present(gpu_device_folder);
    software_frame = false;
    redraw_needed = true;
    if (!forced_software && !no_gpu_driver && !no_gpu) {
        const Uint32 vsync = vsync_flag();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (renderer && !forced && renders_on_cpu(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        if (renderer) {
            SDL_RendererInfo info;
            vsync_on = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            slow_presents = 0;
            SDL_RenderSetLogicalSize(renderer, 640, 480);
            return true;
        }
    }
    return start_software_frame();
}

void backend_destroy_renderer() {
    if (!drawing_ready()) return;
    clear_text_cache();
    for (Texture& t : texture_pool) {
        if (t.used && t.decoding && !drop_queued_decode(t)) full_pixels(t);  // the worker stops next
    }
    stop_decoding();
    // The renderer frees its textures: any the game still holds must not point at them afterwards.
    for (Texture& t : texture_pool) {
        if (!t.used) continue;
        release_scaled_copies(t);
        if (t.texture) SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
    }
    SDL_FreeSurface(own_frame);
    own_frame = nullptr;
    shown_w = 640;
    shown_h = 480;
    x11_present_close();
    x11_frames = false;
    frame = nullptr;  // the window's surface belongs to the window
    software_frame = false;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

static int pool_index(const Texture& t) { return int(&t - texture_pool); }

Texture* backend_load_texture(const char* bmp_path) {
    if (!drawing_ready()) return nullptr;
    // Sheets and their copies are megabytes each and many go again soon (the full-size sheets once
    // their copies exist). glibc would raise its mmap threshold past their size after the first is
    // freed and then carve the next ones from the heap, which keeps what is freed resident.
    static const bool large_blocks_mapped = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)large_blocks_mapped;
    Texture* slot = nullptr;
    for (Texture& t : texture_pool) {
        if (!t.used) {
            slot = &t;
            break;
        }
    }
    if (!slot) return nullptr;
    int width = 0, height = 0;
    if (std::strlen(bmp_path) >= sizeof slot->path || !bitmap_file_is_sane(bmp_path, &width, &height)) return nullptr;
    redraw_needed = true;  // a pool slot may come back with other pixels
    *slot = Texture{};
    slot->width = width;
    slot->height = height;
    slot->used = true;
    slot->decoding = true;
    std::snprintf(slot->path, sizeof slot->path, "%s", bmp_path);
    {
        std::lock_guard<std::mutex> lock(decode_mutex);
        DecodeJob& j = decode_jobs[pool_index(*slot)];
        j = DecodeJob{DecodeJob::Queued, decode_order++, {}, width, height, nullptr};
        std::memcpy(j.path, slot->path, sizeof j.path);
    }
    if (!decode_thread) decode_thread = new std::thread(decode_worker);
    decode_signal.notify_all();
    return slot;
}

void backend_destroy_texture(Texture* texture) {
    if (!texture || !texture->used) return;
    if (texture->decoding && !drop_queued_decode(*texture)) full_pixels(*texture);  // one running is waited for
    settle_decoded(*texture);
    release_scaled_copies(*texture);
    if (texture->texture) SDL_DestroyTexture(texture->texture);
    SDL_FreeSurface(texture->pixels);
    *texture = Texture{};
}

int backend_texture_width(const Texture* texture) { return texture ? texture->width : 0; }
int backend_texture_height(const Texture* texture) { return texture ? texture->height : 0; }

// The whole sheet averaged down to width x height; every destination texel averages the source texels
// whose centres fall inside it, so cells that map to whole texels never mix with their neighbours.
static SDL_Surface* make_scaled_copy(const SDL_Surface* src, int width, int height) {
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    const uint8_t* src_pixels = static_cast<const uint8_t*>(src->pixels);
    for (int y = 0; y < height; ++y) {
        const int y0 = int(int64_t(y) * src->h / height);
        const int y1 = std::max(y0 + 1, int(int64_t(y + 1) * src->h / height));
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < width; ++x) {
            const int x0 = int(int64_t(x) * src->w / width);
            const int x1 = std::max(x0 + 1, int(int64_t(x + 1) * src->w / width));
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(src_pixels + sy * src->pitch);
                for (int sx = x0; sx < x1; ++sx) {
                    const uint32_t p = row[sx];
                    sum[0] += p >> 24;
                    sum[1] += (p >> 16) & 255;
                    sum[2] += (p >> 8) & 255;
                    sum[3] += p & 255;
                }
            }
            const uint32_t n = uint32_t((x1 - x0) * (y1 - y0));
            out[x] = (sum[0] / n) << 24 | (sum[1] / n) << 16 | (sum[2] / n) << 8 | (sum[3] / n);
        }
    }
    return dst;
}

// The same averaged copy read straight from such a bitmap file, a band of rows at a time, so that the
// full-size sheet is never in memory: what a sheet drawn only smaller costs at its first draw. Null when
// the file is not such a bitmap of the sheet's size.
static SDL_Surface* scaled_copy_from_file(const Texture& t, int width, int height) {
    int w = 0, rows = 0;
    std::FILE* f = open_plain_bitmap(t.path, w, rows);
    if (!f) return nullptr;
    const int h = rows < 0 ? -rows : rows;
    const size_t row_bytes = (size_t(w) * 3 + 3) / 4 * 4;
    uint8_t* row = static_cast<uint8_t*>(std::malloc(row_bytes));
    uint32_t* argb = static_cast<uint32_t*>(std::malloc(size_t(w) * 4));
    uint32_t* sums = static_cast<uint32_t*>(std::malloc(size_t(width) * 16));
    SDL_Surface* dst = row && argb && sums && w == t.width && h == t.height && width <= w && height <= h
                           ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                           : nullptr;
    // The file holds the bottom row first (unless its height is negative): the bands come in that order.
    for (int k = 0; dst && k < height; ++k) {
        const int y = rows < 0 ? k : height - 1 - k;
        const int y0 = int(int64_t(y) * h / height);
        const int y1 = std::max(y0 + 1, int(int64_t(y + 1) * h / height));
        std::memset(sums, 0, size_t(width) * 16);
        for (int r = y0; r < y1 && dst; ++r) {
            if (!read_plain_row(f, row, row_bytes, argb, w)) {
                SDL_FreeSurface(dst);
                dst = nullptr;
                break;
            }
            for (int x = 0; x < width; ++x) {
                const int x0 = int(int64_t(x) * w / width);
                const int x1 = std::max(x0 + 1, int(int64_t(x + 1) * w / width));
                uint32_t* sum = sums + x * 4;
                for (int sx = x0; sx < x1; ++sx) {
                    const uint32_t p = argb[sx];
                    sum[0] += p >> 24;
                    sum[1] += (p >> 16) & 255;
                    sum[2] += (p >> 8) & 255;
                    sum[3] += p & 255;
                }
            }
        }
        if (!dst) break;
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < width; ++x) {
            const int x0 = int(int64_t(x) * w / width);
            const int x1 = std::max(x0 + 1, int(int64_t(x + 1) * w / width));
            const uint32_t n = uint32_t((x1 - x0) * (y1 - y0));
            const uint32_t* sum = sums + x * 4;
            out[x] = (sum[0] / n) << 24 | (sum[1] / n) << 16 | (sum[2] / n) << 8 | (sum[3] / n);
        }
    }
    std::free(row);
    std::free(argb);
    std::free(sums);
    std::fclose(f);
    return dst;
}

static ScaledCopy* scaled_copy(Texture& t, int width, int height) {
    for (ScaledCopy& c : t.scaled) {
        if (c.pixels && c.width == width && c.height == height) return &c;
    }
    // A smaller copy is averaged from a larger one whose texels it divides evenly (the quarter-size
    // portraits from the half-size ones): the full-size sheet need not be read again for it.
    const SDL_Surface* from = t.pixels;
    for (const ScaledCopy& c : t.scaled) {
        if (!t.pixels && c.pixels && c.width > width && c.height > height && c.width % width == 0 && c.height % height == 0 &&
            (!from || c.width > from->w))
            from = c.pixels;
    }
    for (ScaledCopy& c : t.scaled) {
        if (c.pixels) continue;
        SDL_Surface* pixels = nullptr;
        // A sheet not in memory (not decoded yet, or dropped) is averaged from its file as it is read.
        if (!from && !t.failed && (!t.decoding || drop_queued_decode(t))) pixels = scaled_copy_from_file(t, width, height);
        if (!pixels) {
            if (!from && !(from = full_pixels(t))) return nullptr;
            pixels = make_scaled_copy(from, width, height);
        }
        if (!pixels) return nullptr;
        SDL_Texture* texture = nullptr;
        if (!software_frame && !(texture = gpu_texture_of(pixels))) {
            SDL_FreeSurface(pixels);
            return nullptr;
        }
        c = ScaledCopy{texture, pixels, width, height};
        if (!t.keep_full) {
            SDL_FreeSurface(t.pixels);
            t.pixels = nullptr;
        }
        settle_decoded(t);
        return &c;
    }
    return nullptr;  // every slot taken: draw it the slow way
}

// The sheet at full size, for a draw that uses it so: kept from now on.
static bool use_full_size(Texture& t) {
    if (t.failed) return false;
    t.keep_full = true;
    if (!full_pixels(t)) return false;
    settle_decoded(t);
    if (!software_frame && !t.texture && !(t.texture = gpu_texture_of(t.pixels))) {
        t.failed = true;
        return false;
    }
    return true;
}

static SDL_Rect find_ink(const SDL_Surface* s, const SDL_Rect& cell) {
    int left = cell.w, right = -1, top = cell.h, bottom = -1;
    for (int y = 0; y < cell.h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + (cell.y + y) * s->pitch);
        for (int x = 0; x < cell.w; ++x) {
            if ((row[cell.x + x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

static SDL_Rect cell_ink(const ScaledCopy* copy, const SDL_Rect& cell) {
    // An open-addressed table: a game uses about a thousand cells, so every one stays found once found.
    // Cells sit on multiples of their size, so the key's low bits say little: mix, then take the top bits.
    constexpr uint32_t slots = sizeof cell_ink_cache / sizeof cell_ink_cache[0];
    static_assert((slots & (slots - 1)) == 0);
    const uint32_t key = (uint32_t(cell.x) * 73856093u) ^ (uint32_t(cell.y) * 19349663u) ^ (uint32_t(cell.w) * 83492791u) ^
                         uint32_t(cell.h) ^ uint32_t(reinterpret_cast<uintptr_t>(copy));
    uint32_t i = (key * 2654435761u) >> (32 - 13);
    static_assert(slots == 1 << 13);
    for (uint32_t probe = 0; probe < slots; ++probe, i = (i + 1) & (slots - 1)) {
        CellInk& e = cell_ink_cache[i];
        if (!e.copy) {
            e = CellInk{copy, cell, find_ink(copy->pixels, cell)};
            return e.ink;
        }
        if (e.copy == copy && e.cell.x == cell.x && e.cell.y == cell.y && e.cell.w == cell.w && e.cell.h == cell.h)
            return e.ink;
    }
    return find_ink(copy->pixels, cell);  // a full table: still right, only slower
}

static void execute_clear(uint8_t r, uint8_t g, uint8_t b) {
    if (software_frame) {
        SDL_FillRect(frame, nullptr, 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
        return;
    }
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_RenderClear(renderer);
}

static SDL_BlendMode blend_mode_of(int blend) {
    static const SDL_BlendMode reverse_subtract =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT);
    if (blend == 1) return SDL_BLENDMODE_ADD;
    if (blend == 2) return reverse_subtract;
    return SDL_BLENDMODE_BLEND;
}

static void set_blend_and_colour(SDL_Texture* t, int blend, uint32_t colour) {
    if (SDL_SetTextureBlendMode(t, blend_mode_of(blend)) != 0) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour));
    SDL_SetTextureAlphaMod(t, uint8_t(colour >> 24));
}

static int round_to_pixel(float v) { return int(std::floor(v + 0.5f)); }

static void execute_quad(Texture* texture, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                         uint32_t colour, int blend) {
    if (!texture) {
        if (software_frame) {
            const int x0 = round_to_pixel(x), y0 = round_to_pixel(y);
            frame_fill(frame, SDL_Rect{x0, y0, round_to_pixel(x + w) - x0, round_to_pixel(y + h) - y0}, colour, blend);
            return;
        }
        // A renderer that refuses the subtractive mode draws it as normal blending.
        if (SDL_SetRenderDrawBlendMode(renderer, blend_mode_of(blend)) != 0)
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), uint8_t(colour >> 24));
        const SDL_FRect dst = {x, y, w, h};
        SDL_RenderFillRectF(renderer, &dst);
        return;
    }
    const int left = std::max(0, int(std::lround(u0 * float(texture->width))));
    const int top = std::max(0, int(std::lround(v0 * float(texture->height))));
    const int right = std::min(texture->width, int(std::lround(u1 * float(texture->width))));
    const int bottom = std::min(texture->height, int(std::lround(v1 * float(texture->height))));
    if (right <= left || bottom <= top) return;
    const SDL_Rect src = {left, top, right - left, bottom - top};

    // A whole-pixel downscale of a cell that lands on whole texels of the smaller sheet is drawn 1:1 from
    // the scaled copy, and only its inked part.
    const int dw = int(w), dh = int(h);
    if (float(dw) == w && float(dh) == h && dw <= src.w && dh <= src.h && (dw < src.w || dh < src.h) &&
        int64_t(texture->width) * dw % src.w == 0 && int64_t(texture->height) * dh % src.h == 0 &&
        int64_t(src.x) * dw % src.w == 0 && int64_t(src.y) * dh % src.h == 0) {
        const ScaledCopy* copy = scaled_copy(*texture, int(int64_t(texture->width) * dw / src.w),
                                             int(int64_t(texture->height) * dh / src.h));
        if (copy) {
            const SDL_Rect cell = {int(int64_t(src.x) * dw / src.w), int(int64_t(src.y) * dh / src.h), dw, dh};
            const SDL_Rect ink = cell_ink(copy, cell);
            if (ink.w == 0) return;
            const SDL_Rect inked = {cell.x + ink.x, cell.y + ink.y, ink.w, ink.h};
            if (software_frame) {
                frame_blit(frame, copy->pixels, inked, round_to_pixel(x) + ink.x, round_to_pixel(y) + ink.y, colour, blend);
                return;
            }
            const SDL_FRect dst = {x + float(ink.x), y + float(ink.y), float(ink.w), float(ink.h)};
            set_blend_and_colour(copy->texture, blend, colour);
            SDL_RenderCopyF(renderer, copy->texture, &inked, &dst);
            return;
        }
    }
    if (!use_full_size(*texture)) return;
    if (software_frame) {
        if (src.w == dw && src.h == dh && float(dw) == w && float(dh) == h) {
            frame_blit(frame, texture->pixels, src, round_to_pixel(x), round_to_pixel(y), colour, blend);
            return;
        }
        // Stretched pieces (the window frame's edges, stretched along the edge and halved across it).
        // They meet corners drawn from a scaled copy: sampling the same copy keeps their lines in line
        // with the corners', as a GPU's linear filter does.
        const int x0 = round_to_pixel(x), y0 = round_to_pixel(y);
        const SDL_Rect dst = {x0, y0, round_to_pixel(x + w) - x0, round_to_pixel(y + h) - y0};
        const ScaledCopy* copy = nullptr;
        SDL_Rect from = src;
        int num = 0, den = 1;  // the exact downscale of one of the two axes, if any
        if (float(dh) == h && dh < src.h && int64_t(src.y) * dh % src.h == 0) {
            num = dh;
            den = src.h;
        } else if (float(dw) == w && dw < src.w && int64_t(src.x) * dw % src.w == 0) {
            num = dw;
            den = src.w;
        }
        if (num > 0 && int64_t(texture->width) * num % den == 0 && int64_t(texture->height) * num % den == 0 &&
            int64_t(src.x) * num % den == 0 && int64_t(src.y) * num % den == 0 && int64_t(src.w) * num % den == 0 &&
            int64_t(src.h) * num % den == 0) {
            copy = scaled_copy(*texture, int(int64_t(texture->width) * num / den), int(int64_t(texture->height) * num / den));
        }
        if (copy) {
            from = SDL_Rect{int(int64_t(src.x) * num / den), int(int64_t(src.y) * num / den), int(int64_t(src.w) * num / den),
                            int(int64_t(src.h) * num / den)};
        }
        frame_blit_stretched(frame, copy ? copy->pixels : texture->pixels, from, dst, colour, blend);
        return;
    }
    const SDL_FRect dst = {x, y, w, h};
    set_blend_and_colour(texture->texture, blend, colour);
    SDL_RenderCopyF(renderer, texture->texture, &src, &dst);
}

static void execute_fill(int x, int y, int w, int h, uint32_t colour) {
    if (software_frame) {
        frame_fill(frame, SDL_Rect{x, y, w, h}, colour, 0);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), uint8_t(colour >> 24));
    const SDL_Rect rect = {x, y, w, h};
    SDL_RenderFillRect(renderer, &rect);
}

bool backend_open_font(int pixel_height) {
    if (!ttf_started) {
        if (TTF_Init() != 0) return false;
        ttf_started = true;
    }
    font = TTF_OpenFont(IPA_GOTHIC, pixel_height);
    if (!font) std::fprintf(stderr, "No font %s: %s\n", IPA_GOTHIC, TTF_GetError());
    return font != nullptr;
}

void backend_close_font() {
    clear_text_cache();
    if (font) {
        TTF_CloseFont(font);
        font = nullptr;
    }
}

// Rendered texts are kept, so a text shown every frame is rendered once.
static CachedText* cached_text(const char* text_sjis) {
    CachedText* oldest = &text_cache[0];
    for (CachedText& c : text_cache) {
        if (c.surface && std::strcmp(c.text, text_sjis) == 0) {
            c.last_used = ++text_clock;
            return &c;
        }
        if (!c.surface) {
            oldest = &c;
        } else if (oldest->surface && c.last_used < oldest->last_used) {
            oldest = &c;
        }
    }
    char utf8[1024];
    sjis_to_utf8(text_sjis, utf8, sizeof utf8);
    if (utf8[0] == '\0') return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, utf8, SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return nullptr;
    SDL_Texture* texture = nullptr;
    if (!software_frame && !(texture = gpu_texture_of(surface))) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    if (oldest->texture) SDL_DestroyTexture(oldest->texture);
    SDL_FreeSurface(oldest->surface);
    *oldest = CachedText{};
    std::snprintf(oldest->text, sizeof oldest->text, "%s", text_sjis);
    oldest->texture = texture;
    oldest->surface = surface;
    oldest->width = surface->w;
    oldest->height = surface->h;
    oldest->last_used = ++text_clock;
    return oldest;
}

static void execute_text(int left, int top, int right, int bottom, const char* text_sjis, uint32_t colour) {
    CachedText* c = cached_text(text_sjis);
    if (!c) return;
    const SDL_Rect clip = {left, top, right - left, bottom - top};
    SDL_Rect dst = {left, top, c->width, c->height};
    if (software_frame && c->surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // Through the compositor: SDL's own blit remakes its mapping (and allocates) whenever the frame
        // it blits to changes, which with two frames taking turns is every frame.
        SDL_SetClipRect(frame, &clip);
        frame_blit(frame, c->surface, SDL_Rect{0, 0, c->width, c->height}, left, top, colour, 0);
        SDL_SetClipRect(frame, nullptr);
        return;
    }
    if (software_frame) {
        SDL_SetSurfaceColorMod(c->surface, uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour));
        SDL_SetSurfaceAlphaMod(c->surface, uint8_t(colour >> 24));
        SDL_SetSurfaceBlendMode(c->surface, SDL_BLENDMODE_BLEND);
        SDL_SetClipRect(frame, &clip);
        SDL_BlitSurface(c->surface, nullptr, frame, &dst);
        SDL_SetClipRect(frame, nullptr);
        return;
    }
    set_blend_and_colour(c->texture, 0, colour);
    SDL_RenderSetClipRect(renderer, &clip);
    SDL_RenderCopy(renderer, c->texture, nullptr, &dst);
    SDL_RenderSetClipRect(renderer, nullptr);
}

// --- the frame's drawing, recorded ---
//
// A frame is drawn from its list of drawing calls when the present comes, and only when the list differs
// from the one last presented: most of the time the screen does not change from one tick to the next
// (a menu waiting, a line fully shown), and redrawing it sixty times a second would keep a CPU
// renderer busy for nothing. Each call is compared as it is recorded with the call at the same place
// in the list on screen, so an unchanged frame costs one comparison per call and nothing else.

enum CommandKind : uint8_t { CommandClear, CommandQuad, CommandFill, CommandText };

struct DrawCommand {
    CommandKind kind;
    int8_t blend;
    Texture* texture;
    float x, y, w, h, u0, v0, u1, v1;
    uint32_t colour;
    const char* text;  // the caller's text; the list's own copy of it once recorded
};

constexpr int command_capacity = 16384;
constexpr int text_capacity = 65536;
// Two lists: the one being recorded and the one on screen, which trade places when a frame is drawn.
struct CommandList {
    DrawCommand commands[command_capacity];
    char texts[text_capacity];  // the texts of the list's text calls, as they were when recorded
    int count;
    int text_used;
};
static CommandList lists[2];
static CommandList* recording = &lists[0];
static CommandList* on_screen = &lists[1];
static bool on_screen_valid = false;   // on_screen holds what the window shows
static bool differs = false;           // the list being recorded differs from on_screen so far
static bool commands_overflowed = false;
static uint32_t* capture_pixels = nullptr;
static int64_t presented_frames = 0;

int64_t backend_presented_frames() { return presented_frames; }

static bool same_command(const DrawCommand& a, const DrawCommand& b) {
    if (a.kind != b.kind || a.blend != b.blend || a.texture != b.texture || a.colour != b.colour) return false;
    if (std::memcmp(&a.x, &b.x, sizeof(float) * 8) != 0) return false;
    if (!a.text || !b.text) return a.text == b.text;
    return std::strcmp(a.text, b.text) == 0;
}

static void record(DrawCommand c) {
    CommandList& list = *recording;
    if (list.count == command_capacity) {
        commands_overflowed = true;  // drawn as far as it goes, and always presented
        return;
    }
    if (c.text) {
        // The caller may change its text before the present: keep a copy.
        const size_t n = std::strlen(c.text) + 1;
        if (size_t(list.text_used) + n > size_t(text_capacity)) {
            commands_overflowed = true;
            return;
        }
        char* copy = list.texts + list.text_used;
        std::memcpy(copy, c.text, n);
        list.text_used += int(n);
        c.text = copy;
    }
    if (!differs && (list.count >= on_screen->count || !same_command(c, on_screen->commands[list.count]))) differs = true;
    list.commands[list.count++] = c;
}

void backend_clear(uint8_t r, uint8_t g, uint8_t b) {
    if (!drawing_ready()) return;
    recording->count = 0;
    recording->text_used = 0;
    commands_overflowed = false;
    differs = false;
    record(DrawCommand{CommandClear, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b,
                       nullptr});
}

void backend_draw_quad(Texture* texture, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                       uint32_t colour, int blend) {
    // A fully transparent quad changes no pixel in any of the three modes (the cleared fade overlay is
    // drawn every frame).
    if (!drawing_ready() || w <= 0 || h <= 0 || (colour >> 24) == 0) return;
    record(DrawCommand{CommandQuad, int8_t(blend), texture, x, y, w, h, u0, v0, u1, v1, colour, nullptr});
}

void backend_fill_rect(int x, int y, int w, int h, uint32_t colour) {
    if (!drawing_ready() || w <= 0 || h <= 0) return;
    record(DrawCommand{CommandFill, 0, nullptr, float(x), float(y), float(w), float(h), 0, 0, 0, 0, colour, nullptr});
}

void backend_draw_text(int left, int top, int right, int bottom, const char* text_sjis, uint32_t colour) {
    if (!drawing_ready() || !font || right <= left || bottom <= top) return;
    record(DrawCommand{CommandText, 0, nullptr, float(left), float(top), float(right), float(bottom), 0, 0, 0, 0, colour,
                       text_sjis});
}

static void execute_commands(const CommandList& list) {
    for (int i = 0; i < list.count; ++i) {
        const DrawCommand& c = list.commands[i];
        switch (c.kind) {
        case CommandClear: execute_clear(uint8_t(c.colour >> 16), uint8_t(c.colour >> 8), uint8_t(c.colour)); break;
        case CommandQuad: execute_quad(c.texture, c.x, c.y, c.w, c.h, c.u0, c.v0, c.u1, c.v1, c.colour, c.blend); break;
        case CommandFill: execute_fill(int(c.x), int(c.y), int(c.w), int(c.h), c.colour); break;
        case CommandText: execute_text(int(c.x), int(c.y), int(c.w), int(c.h), c.text, c.colour); break;
        }
    }
}

void backend_capture_next_frame(uint32_t* pixels) { capture_pixels = pixels; }

// Whether the compositor writes into a surface as it is laid out (32-bit XRGB); else it composes into a
// frame of our own (own_frame) that the present converts into the window's.
static bool composes_into(const SDL_Surface* shown) {
    const SDL_PixelFormat* f = shown->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u && f->Bmask == 0xFFu;
}

static SDL_Surface* own_frame_made() {
    if (!own_frame) own_frame = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    return own_frame;
}

// Where the 640 x 480 picture goes in a window of w x h: scaled to fit with its shape kept and centred,
// as a GPU renderer's logical size puts it. The rest of the window is black.
static SDL_Rect picture_in_window(int w, int h) {
    if (w <= 0 || h <= 0) return SDL_Rect{0, 0, 640, 480};
    int pw = w, ph = h;
    if (int64_t(w) * 480 <= int64_t(h) * 640) {
        ph = std::max(1, int(int64_t(w) * 480 / 640));
    } else {
        pw = std::max(1, int(int64_t(h) * 640 / 480));
    }
    return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// The picture at its place in a window surface of another size; with clear_around what lies around it
// is painted black (the surface is new after a size change, and the window may have shown anything).
static void show_in_surface(SDL_Surface* shown, SDL_Rect picture, bool clear_around) {
    if (clear_around) {
        const int right = picture.x + picture.w, bottom = picture.y + picture.h;
        const SDL_Rect around[4] = {{0, 0, shown->w, picture.y},
                                    {0, bottom, shown->w, shown->h - bottom},
                                    {0, picture.y, picture.x, picture.h},
                                    {right, picture.y, shown->w - right, picture.h}};
        for (const SDL_Rect& r : around)
            if (r.w > 0 && r.h > 0) SDL_FillRect(shown, &r, SDL_MapRGB(shown->format, 0, 0, 0));
    }
    if (composes_into(shown)) {
        frame_scale(shown, picture, frame);
    } else {
        SDL_BlitScaled(frame, nullptr, shown, &picture);
    }
}

static void capture_frame() {
    for (int y = 0; y < 480; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(frame->pixels) + y * frame->pitch);
        for (int x = 0; x < 640; ++x) capture_pixels[y * 640 + x] = row[x] | 0xFF000000u;
    }
    capture_pixels = nullptr;
}

// Through the X11 shared-memory frames. At 640 x 480 the frame is composed straight into one; in a window
// of another size it is composed in memory and scaled into one of the picture's size.
static bool present_x11(bool clear_around) {
    int w = 640, h = 480;
    SDL_GetWindowSize(window, &w, &h);
    clear_around = clear_around || w != shown_w || h != shown_h;
    shown_w = w;
    shown_h = h;
    SDL_Rect picture = picture_in_window(w, h);
    SDL_Surface* image = nullptr;
    if (picture.w == 640 && picture.h == 480) {
        if (!(image = x11_present_frame(640, 480))) return false;
        frame = image;
        execute_commands(*recording);
    } else {
        if (!(frame = own_frame_made())) return false;
        execute_commands(*recording);
        // No shared memory for frames that large: the picture at 1:1 in the middle (and not tried again
        // at every frame).
        static SDL_Point refused = {0, 0};
        if (picture.w != refused.x || picture.h != refused.y) image = x11_present_frame(picture.w, picture.h);
        if (!image) {
            refused = SDL_Point{picture.w, picture.h};
            picture = SDL_Rect{(w - 640) / 2, (h - 480) / 2, 640, 480};
            if (!(image = x11_present_frame(640, 480))) return false;
            clear_around = true;
        }
        frame_scale(image, SDL_Rect{0, 0, picture.w, picture.h}, frame);
    }
    if (capture_pixels) capture_frame();
    x11_present_show(picture.x, picture.y, w, h, clear_around);
    return true;
}

static void present_software(bool clear_around) {
    if (x11_frames) {
        if (present_x11(clear_around)) return;
        // The shared memory failed us: SDL's window surface from here on, without its GL copy.
        x11_present_close();
        x11_frames = false;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        clear_around = true;
    }
    // SDL makes the window's surface again after a size change: asked for at every present.
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return;
    const bool as_it_is = shown->w == 640 && shown->h == 480;
    if (!(frame = as_it_is && composes_into(shown) ? shown : own_frame_made())) return;
    execute_commands(*recording);
    if (frame != shown) {
        if (as_it_is) {
            SDL_BlitScaled(frame, nullptr, shown, nullptr);
        } else {
            const bool resized = shown->w != shown_w || shown->h != shown_h;
            show_in_surface(shown, picture_in_window(shown->w, shown->h), clear_around || resized);
        }
    }
    shown_w = shown->w;
    shown_h = shown->h;
    if (capture_pixels) capture_frame();
    SDL_UpdateWindowSurface(window);
}

static void present_gpu() {
    execute_commands(*recording);
    if (capture_pixels) {
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, capture_pixels, 640 * 4);
        capture_pixels = nullptr;
    }
    const uint32_t before = SDL_GetTicks();
    SDL_RenderPresent(renderer);
    if (!vsync_on) return;
    // A display that holds presents back longer than a tick (its refresh rate said otherwise) would slow
    // the game: present as soon as drawn then.
    slow_presents = SDL_GetTicks() - before > 17 ? slow_presents + 1 : 0;
    if (slow_presents == 8 && SDL_RenderSetVSync(renderer, 0) == 0) vsync_on = false;
}

void backend_present() {
    if (window) centre_whole_window();
    if (!drawing_ready()) return;
    const bool changed = redraw_needed || commands_overflowed || !on_screen_valid || differs ||
                         recording->count != on_screen->count;
    if (!changed && !capture_pixels) return;  // the window still shows this very frame
    if (software_frame) {
        present_software(redraw_needed);
    } else {
        present_gpu();
    }
    redraw_needed = false;
    ++presented_frames;
    std::swap(recording, on_screen);
    on_screen_valid = true;
}

// The held picture: a third list, a copy of the one on screen when it was held. Its texts are its own
// copies, so nothing the game changes meanwhile reaches it.
static CommandList held;
static bool held_valid = false;

void backend_hold_frame() {
    held_valid = on_screen_valid;
    if (!held_valid) return;
    held.count = on_screen->count;
    held.text_used = on_screen->text_used;
    std::memcpy(held.texts, on_screen->texts, size_t(on_screen->text_used));
    for (int i = 0; i < held.count; ++i) {
        DrawCommand c = on_screen->commands[i];
        if (c.text) c.text = held.texts + (c.text - on_screen->texts);
        held.commands[i] = c;
    }
}

void backend_begin_held_frame() {
    if (!drawing_ready()) return;
    if (!held_valid) {
        backend_clear(0, 0, 0);
        return;
    }
    recording->count = 0;
    recording->text_used = 0;
    commands_overflowed = false;
    differs = false;
    // Recorded one by one, as the scene recorded them: an unchanged picture is again not drawn twice.
    for (int i = 0; i < held.count; ++i) record(held.commands[i]);
}
