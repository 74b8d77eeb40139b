#pragma once
// A clean platform on the headless layer for every test: no keys down, identity key map, scenes that
// record what ran, the clock and the modal answer under the test's control.

#include <gtest/gtest.h>

#include "platform/app.hpp"
#include "platform/backend_headless.hpp"
#include "platform/counters.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "shell/shell.hpp"

struct SceneLog {
    int enters[6];
    int leaves[6];
    int ticks[6];
    int request;  // a scene to set_scene during the next tick, -1 none
};
inline SceneLog scene_log;

template <uint8_t S>
int32_t recording_scene() {
    if (scene_entered()) ++scene_log.enters[S];
    ++scene_log.ticks[S];
    if (scene_log.request >= 0) {
        set_scene(uint8_t(scene_log.request));
        scene_log.request = -1;
    }
    if (scene_left(S)) ++scene_log.leaves[S];
    return 0;
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        init_globals();
        platform_hooks = PlatformHooks{nullptr, nullptr};
        reset_key_mapping();
        for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
        buttons_now = 0;
        buttons_prev = 0;
        joystick_enabled = 0;
        scene_log = SceneLog{};
        scene_log.request = -1;
        scene_table[Loading] = recording_scene<Loading>;
        scene_table[Title] = recording_scene<Title>;
        scene_table[PreTitle] = recording_scene<PreTitle>;
        scene_table[Game] = recording_scene<Game>;
        scene_table[Ending] = recording_scene<Ending>;
        create_device();
        create_sprite_batch();
    }
    void TearDown() override {
        release_resources();
        shutdown_platform();
    }

    // Runs run_frame_tick at clock t; true when a tick ran.
    static bool tick_at(uint32_t t) {
        headless_clock_ms = t;
        const uint32_t before = last_tick_time;
        const int32_t status = run_frame_tick();
        EXPECT_GE(status, 0);
        return last_tick_time != before || (t == before && tick_remainder != 0);
    }

    // One paced tick with the given keys down (input indices), the clock moved 17 ms.
    static void tick_with_keys(std::initializer_list<int> keys) {
        for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
        for (int k : keys) input_set_key(k, true);
        headless_clock_ms += 17;
        run_frame_tick();
    }
};
