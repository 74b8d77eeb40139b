// One representative game frame: a backdrop, twelve dimmed portraits, 1,200 glyph quads, sixteen boxes and
// one line of font text, drawn and presented as the game does it. Reports per frame the wall time, the CPU
// time of the whole process (every thread: a GL driver that renders on the CPU works in its own threads)
// and the heap allocations (every thread, the first frame excluded).
//
// With no display and no SDL_VIDEODRIVER it runs itself again under xvfb-run, in a real X11 window, with
// the renderer the game picks; SDL_RENDER_DRIVER forces one, SDL_VIDEODRIVER=dummy measures the
// invisible software path, FRAME_BENCH_WINDOW_SURFACE=1 shows the compositor's frames through SDL's
// window surface instead of the X11 shared-memory images, FRAME_BENCH_WINDOW_SIZE=WxH gives the window that
// size first, as a window manager's full screen would (the picture then scaled to fit). bench/frame_times.sh
// runs the variants in turns.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/backend_sdl_xshm.hpp"
#include "platform/graphics.hpp"
#include "platform/sprite.hpp"
#include "shell/shell.hpp"
#include "tools/bmp.hpp"

// --- every heap allocation of the process, counted (this program only) ---

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
static std::atomic<long> allocations{0};

extern "C" void* malloc(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
extern "C" void* memalign(size_t align, size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, n);
}
extern "C" int posix_memalign(void** out, size_t align, size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    *out = __libc_memalign(align, n);
    return *out ? 0 : 12;
}
extern "C" void* aligned_alloc(size_t align, size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, n);
}

static double process_cpu_seconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

static Texture* sheet(const char* name, int w, int h) {
    // The built sheet when there is one, else a patterned stand-in of its size.
    if (Texture* real = backend_load_texture((std::string(RESOURCE_DIR) + name).c_str())) return real;
    RgbImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t((x ^ y) & 255);
        }
    const std::string path = std::string("/tmp/bench_") + name;
    write_bmp24(path, img);
    return backend_load_texture(path.c_str());
}

struct BenchSheets {
    Sprite backdrop{}, portrait{}, glyphs{};
};

static std::string renderer_name;

// Made once: the benchmark body runs several times, and loading the sheets is not part of a frame.
static BenchSheets& bench_sheets() {
    static BenchSheets* sheets = [] {
        // The compositor's frames shown through SDL's window surface, as before the shared-memory images.
        if (const char* surface = std::getenv("FRAME_BENCH_WINDOW_SURFACE")) x11_present_wanted = surface[0] != '1';
        backend_init();
        backend_create_window("bench", 640, 480);
        int window_w = 0, window_h = 0;
        if (const char* size = std::getenv("FRAME_BENCH_WINDOW_SIZE")) std::sscanf(size, "%dx%d", &window_w, &window_h);
        if (window_w > 0 && window_h > 0) {
            // With no window manager nothing holds the window to its size; SDL reports the new one
            // once the server has made it.
            SDL_Window* w = SDL_GetWindowFromID(1);
            SDL_SetWindowSize(w, window_w, window_h);
            int now_w = 0, now_h = 0;
            for (int i = 0; i < 1000 && (now_w != window_w || now_h != window_h); ++i) {
                backend_wait_for_event(10);
                while (backend_take_event()) {
                }
                SDL_GetWindowSize(w, &now_w, &now_h);
            }
            renderer_name += " " + std::to_string(now_w) + "x" + std::to_string(now_h);
        }
        init_globals();
        create_device();
        create_sprite_batch();
        create_ui_font();
        SDL_RendererInfo info;
        SDL_Renderer* r = SDL_GetRenderer(SDL_GetWindowFromID(1));
        if (r && SDL_GetRendererInfo(r, &info) == 0) {
            renderer_name = info.name + renderer_name;
            if (info.flags & SDL_RENDERER_PRESENTVSYNC) renderer_name += " vsync";
        }
        if (!r) renderer_name = "compositor" + renderer_name;
        if (!x11_present_wanted) renderer_name += " window-surface";
        const char* accel = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        if (accel) renderer_name += std::string(" fb-accel=") + accel;
        auto* s = new BenchSheets;
        s->backdrop.texture = sheet("286.bmp", 2048, 2048);
        s->portrait.texture = sheet("287.bmp", 4096, 2048);
        s->glyphs.texture = sheet("273.bmp", 2048, 4096);
        return s;
    }();
    return *sheets;
}

static void draw_frame(BenchSheets& sheets, int frame_number) {
    static const char text[] = "\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H FPS:60";
    begin_frame(96, 96, 96);
    set_sprite(sheets.backdrop, {-16, -96, 0}, {0, 0, 0}, {0, 0, 0}, 0, 768, 768, 2, 2, 0, 255, 255, 255, 255);
    draw_sprite(sheets.backdrop, 0);
    for (int i = 0; i < 12; ++i) {
        set_sprite(sheets.portrait, {float(i * 48 - 64), 48, 0}, {0, 0, 0}, {0, 0, 0}, 0, 256, 512, 8, 2, int16_t(i), 255, 94,
                   94, 94);
        draw_sprite(sheets.portrait, 0);
    }
    for (int i = 0; i < 1200; ++i) {
        set_sprite(sheets.glyphs, {float(16 + (i % 30) * 18), float(300 + (i / 30) % 8 * 22), 0}, {0, 0, 0}, {0, 0, 0}, 0, 22,
                   22, 16, 32, int16_t(i % 441), 255, 251, 251, 255);
        draw_sprite(sheets.glyphs, 0);
    }
    // The boxes change a little every frame: the layer presents only frames that differ.
    const int16_t box_alpha = int16_t(128 + (frame_number & 1));
    for (int i = 0; i < 16; ++i) draw_box(i * 40, 0, i * 40 + 30, 20, 0, box_alpha, 0, 0, 0, 2, 1);
    draw_text(0, 460, 640, 476, text, argb(255, 255, 255, 255));
    end_frame();
}

static void BM_GameFrame(benchmark::State& state) {
    BenchSheets& sheets = bench_sheets();
    int frame_number = 0;
    draw_frame(sheets, frame_number++);  // the first frame makes the scaled copies and caches
    const double cpu_before = process_cpu_seconds();
    const long allocations_before = allocations.load();
    for (auto _ : state) draw_frame(sheets, frame_number++);
    const double frames = double(state.iterations());
    state.counters["cpu_ms"] = (process_cpu_seconds() - cpu_before) * 1000.0 / frames;
    state.counters["allocs"] = double(allocations.load() - allocations_before) / frames;
    const char* driver = SDL_GetCurrentVideoDriver();
    state.SetLabel(std::string(driver ? driver : "?") + " " + renderer_name);
}

// An unchanged frame, as on a screen that waits: recorded and recognised as the one shown, not drawn.
static void BM_UnchangedFrame(benchmark::State& state) {
    BenchSheets& sheets = bench_sheets();
    draw_frame(sheets, 0);
    const int presented = backend_presented_frames();
    for (auto _ : state) draw_frame(sheets, 0);
    if (backend_presented_frames() != presented) state.SkipWithError("an unchanged frame was drawn again");
}

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("FRAME_BENCH_UNDER_XVFB")) {
        // What a player sees is a real window: make one on a virtual screen.
        setenv("FRAME_BENCH_UNDER_XVFB", "1", 1);
        std::string self = argv[0];
        char** args = new char*[size_t(argc) + 5];
        args[0] = const_cast<char*>("xvfb-run");
        args[1] = const_cast<char*>("-a");
        args[2] = const_cast<char*>("-s");
        // A screen that holds the window whole: the server then copies all of each frame, as on a desktop.
        static std::string screen = "-screen 0 1024x768x24 -noreset";
        int window_w = 0, window_h = 0;
        if (const char* size = std::getenv("FRAME_BENCH_WINDOW_SIZE")) std::sscanf(size, "%dx%d", &window_w, &window_h);
        if (window_w > 1024 || window_h > 768)
            screen = "-screen 0 " + std::to_string(std::max(window_w, 1024)) + "x" + std::to_string(std::max(window_h, 768)) +
                     "x24 -noreset";
        args[3] = const_cast<char*>(screen.c_str());
        for (int i = 0; i < argc; ++i) args[4 + i] = argv[i];
        args[4 + argc] = nullptr;
        execvp("xvfb-run", args);
        std::fprintf(stderr, "frame_bench: no display and no xvfb-run: measuring the dummy video driver\n");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    // Each benchmark's own minimum time stands only when the command line names none: set on a
    // benchmark it would override --benchmark_min_time.
    bool min_time_given = false;
    for (int i = 1; i < argc; ++i) min_time_given |= std::strncmp(argv[i], "--benchmark_min_time", 20) == 0;
    benchmark::internal::Benchmark* game = benchmark::RegisterBenchmark("BM_GameFrame", BM_GameFrame);
    benchmark::internal::Benchmark* unchanged = benchmark::RegisterBenchmark("BM_UnchangedFrame", BM_UnchangedFrame);
    game->Unit(benchmark::kMicrosecond);
    unchanged->Unit(benchmark::kMicrosecond);
    if (!min_time_given) {
        game->MinTime(2.0);
        unchanged->MinTime(1.0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
