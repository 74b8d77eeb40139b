#pragma once
// The real SDL layer on the dummy video driver (SDL's software renderer), for tests that read pixels
// back: a window, the renderer, the batch and, when asked, the font, with the built resources.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/graphics.hpp"
#include "shell/shell.hpp"

inline void start_sdl_test_platform(bool with_font) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(backend_init());
    ASSERT_TRUE(backend_create_window("test", 640, 480));
    init_globals();
    backend_set_resource_dir(RESOURCE_DIR);
    ASSERT_EQ(create_device(), 0);
    ASSERT_EQ(create_sprite_batch(), 0);
    if (with_font) {
        ASSERT_EQ(create_ui_font(), 0);
    }
}

inline void stop_sdl_test_platform() {
    shutdown_platform();
    backend_destroy_window();
    backend_quit();
}

// A mono 16-bit 22,050 Hz wave file of `samples` samples (a saw tone) in the test folder; its path.
inline std::string write_tone(const char* name, int samples) {
    const std::string path = std::string(TEST_TMP_DIR) + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + uint32_t(samples) * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
    std::fwrite("data", 1, 4, f);
    u32(uint32_t(samples) * 2);
    for (int i = 0; i < samples; ++i) u16(uint16_t(int16_t((i % 50) * 200 - 5000)));
    std::fclose(f);
    return path;
}
