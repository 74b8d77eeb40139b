#pragma once
// The real SDL layer on the dummy video driver (SDL's software renderer), for tests that read pixels
// back: a window, the renderer, the batch and, when asked, the font, with the built resources.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/graphics.hpp"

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
