// One representative game frame: a backdrop, twelve dimmed portraits, 1,200 glyph quads, sixteen boxes and
// one line of font text. Reports the time per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/graphics.hpp"
#include "platform/sprite.hpp"
#include "tools/bmp.hpp"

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

// Made once: the benchmark body runs several times, and loading the sheets is not part of a frame.
static BenchSheets& bench_sheets() {
    static BenchSheets* sheets = [] {
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        backend_init();
        backend_create_window("bench", 640, 480);
        init_globals();
        create_device();
        create_sprite_batch();
        create_ui_font();
        auto* s = new BenchSheets;
        s->backdrop.texture = sheet("286.bmp", 2048, 2048);
        s->portrait.texture = sheet("287.bmp", 4096, 2048);
        s->glyphs.texture = sheet("273.bmp", 2048, 4096);
        return s;
    }();
    return *sheets;
}

static void BM_GameFrame(benchmark::State& state) {
    BenchSheets& sheets = bench_sheets();
    Sprite& backdrop = sheets.backdrop;
    Sprite& portrait = sheets.portrait;
    Sprite& glyphs = sheets.glyphs;
    const char text[] = "\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H FPS:60";

    int frame_number = 0;
    for (auto _ : state) {
        begin_frame(96, 96, 96);
        set_sprite(backdrop, {-16, -96, 0}, {0, 0, 0}, {0, 0, 0}, 0, 768, 768, 2, 2, 0, 255, 255, 255, 255);
        draw_sprite(backdrop, 0);
        for (int i = 0; i < 12; ++i) {
            set_sprite(portrait, {float(i * 48 - 64), 48, 0}, {0, 0, 0}, {0, 0, 0}, 0, 256, 512, 8, 2, int16_t(i), 255, 94, 94, 94);
            draw_sprite(portrait, 0);
        }
        for (int i = 0; i < 1200; ++i) {
            set_sprite(glyphs, {float(16 + (i % 30) * 18), float(300 + (i / 30) % 8 * 22), 0}, {0, 0, 0}, {0, 0, 0}, 0, 22,
                       22, 16, 32, int16_t(i % 441), 255, 251, 251, 255);
            draw_sprite(glyphs, 0);
        }
        // The boxes change a little every frame: the layer presents only frames that differ.
        const int16_t box_alpha = int16_t(128 + (frame_number++ & 1));
        for (int i = 0; i < 16; ++i) draw_box(i * 40, 0, i * 40 + 30, 20, 0, box_alpha, 0, 0, 0, 2, 1);
        draw_text(0, 460, 640, 476, text, argb(255, 255, 255, 255));
        end_frame();
    }
    state.SetLabel(std::getenv("SDL_VIDEODRIVER"));
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
// The dummy video driver (the default here) always gives SDL's software renderer; SDL_VIDEODRIVER=offscreen
// measures the OpenGL renderer instead.

BENCHMARK_MAIN();
