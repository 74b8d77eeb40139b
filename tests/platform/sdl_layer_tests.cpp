// The real SDL layer on the dummy video driver (software renderer) and the dummy audio driver: pixels
// read back from the frame, the colour key, the mixer, and the controller through a virtual joystick.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/backend_sdl_internal.hpp"
#include "platform/counters.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sprite.hpp"
#include "tests/sdl_test_platform.hpp"
#include "tools/bmp.hpp"

class SdlLayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_sdl_test_platform(true); }
    static void TearDownTestSuite() {
        backend_destroy_window();
        backend_destroy_window();  // a second destroy must be harmless
        stop_sdl_test_platform();
    }
    std::vector<uint32_t> frame = std::vector<uint32_t>(640 * 480);
    uint32_t pixel(int x, int y) const { return frame[size_t(y) * 640 + x] & 0xFFFFFF; }
    void end_and_capture() {
        backend_capture_next_frame(frame.data());
        end_frame();
    }

};

TEST_F(SdlLayerTest, BoxesAndTextDrawAboveEveryQuadTheFadeIncluded) {
    begin_frame(96, 96, 96);
    draw_box(10, 10, 30, 30, 0, 255, 255, 0, 0, 1, 1);  // before any quad
    Sprite cover{};
    set_sprite(cover, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 640, 480, 1, 1, 0, 255, 0, 0, 255);
    draw_sprite(cover, 0);
    fade_init();
    fade_setup(FadeOut, 1, 255);  // white, fully covered
    fade_draw();
    end_and_capture();
    EXPECT_EQ(pixel(20, 20), 0xFF0000u);  // the box, on top
    EXPECT_EQ(pixel(100, 100), 0xFFFFFFu);  // the overlay covers the blue quad
}

TEST_F(SdlLayerTest, QuadsCoverEachOtherInCallOrderAndBlend) {
    begin_frame(0, 0, 0);
    Sprite a{};
    set_sprite(a, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 100, 100, 1, 1, 0, 255, 200, 0, 0);
    draw_sprite(a, 0);
    Sprite b{};
    set_sprite(b, {50, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 100, 100, 1, 1, 0, 128, 0, 0, 255);
    draw_sprite(b, 0);
    end_and_capture();
    EXPECT_EQ(pixel(25, 50), 0xC80000u);
    const uint32_t mixed = pixel(75, 50);  // half of blue over red
    EXPECT_NEAR(int(mixed >> 16), 100, 2);
    EXPECT_NEAR(int(mixed & 255), 128, 2);
}

TEST_F(SdlLayerTest, PureBlackIsTransparentAndNearBlackOpaque) {
    RgbImage img(2, 1);
    img.at(1, 0)[0] = 1;  // (1, 0, 0)
    const std::string path = std::string(TEST_TMP_DIR) + "/colour_key.bmp";
    ASSERT_TRUE(write_bmp24(path, img));
    Texture* t = backend_load_texture(path.c_str());
    ASSERT_NE(t, nullptr);
    begin_frame(96, 96, 96);
    Sprite s{};
    s.texture = t;
    set_sprite(s, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 2, 1, 1, 1, 0, 255, 255, 255, 255);
    place_sprite_at({0, 0, 0}, 0, s);
    draw_sprite(s, 0);
    end_and_capture();
    EXPECT_EQ(pixel(0, 0), 0x606060u);
    EXPECT_EQ(pixel(1, 0), 0x010000u);
    release_texture(t);
    EXPECT_EQ(t, nullptr);
    release_texture(t);  // twice: nothing
}

TEST_F(SdlLayerTest, FontTextShowsJapaneseInItsRectangleOnly) {
    begin_frame(0, 0, 0);
    draw_text(100, 100, 140, 116, "\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H", argb(255, 255, 255, 255));
    end_and_capture();
    int inside = 0, outside = 0;
    for (int y = 90; y < 130; ++y) {
        for (int x = 90; x < 260; ++x) {
            if (pixel(x, y) == 0) continue;
            (x >= 100 && x < 140 && y >= 100 && y < 116 ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);  // clipped
}

TEST_F(SdlLayerTest, GlyphTextFromTheGeneratedSheet) {
    ASSERT_EQ(load_texture_resource(104, &glyph_sheet_word1.texture), 0);
    begin_frame(0, 0, 0);
    draw_glyph_text(10, 10, "a", 0, 32, 16, 255, 255, 255, 255, -1.0f);
    end_and_capture();
    int ink = 0;
    for (int y = 10; y < 42; ++y)
        for (int x = 10; x < 42; ++x) ink += pixel(x, y) != 0;
    EXPECT_GT(ink, 30);
    release_texture(glyph_sheet_word1.texture);
}

TEST_F(SdlLayerTest, AFrameThatRepeatsTheOneShownIsNotDrawnAgain) {
    auto frame_with_box = [](int16_t alpha) {
        begin_frame(96, 96, 96);
        draw_box(10, 10, 30, 30, 0, alpha, 255, 0, 0, 1, 1);
        end_frame();
    };
    frame_with_box(255);
    const int shown = backend_presented_frames();
    frame_with_box(255);
    EXPECT_EQ(backend_presented_frames(), shown);
    frame_with_box(254);
    EXPECT_EQ(backend_presented_frames(), shown + 1);
    // The window uncovered: what it showed may be gone, so the same frame is drawn again.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    while (backend_take_event()) {
    }
    frame_with_box(254);
    EXPECT_EQ(backend_presented_frames(), shown + 2);
    // And a capture always draws, the same frame too.
    begin_frame(96, 96, 96);
    draw_box(10, 10, 30, 30, 0, 254, 255, 0, 0, 1, 1);
    end_and_capture();
    EXPECT_EQ(backend_presented_frames(), shown + 3);
    EXPECT_GE(pixel(20, 20) >> 16, 250u);
}

// A frame is recognised as the one on screen only when every call matches; any one difference draws it.
TEST_F(SdlLayerTest, AnyChangeOfOneCallDrawsTheFrameAgain) {
    char text[16] = "abc";
    auto frame = [&text](float x, uint32_t colour, int quads, int blend) {
        begin_frame(96, 96, 96);
        for (int i = 0; i < quads; ++i) backend_draw_quad(nullptr, x + float(i) * 20, 10, 10, 10, 0, 0, 1, 1, colour, blend);
        backend_draw_text(0, 400, 640, 420, text, 0xFFFFFFFFu);
        end_frame();
    };
    const struct {
        const char* change;
        float x;
        uint32_t colour;
        int quads, blend;
        const char* text;
        bool drawn;
    } cases[] = {
        {"none", 10, 0xFFFF0000u, 3, 0, "abc", false},
        {"half a pixel", 10.5f, 0xFFFF0000u, 3, 0, "abc", true},
        {"the colour", 10, 0xFEFF0000u, 3, 0, "abc", true},
        {"the blend", 10, 0xFFFF0000u, 3, 1, "abc", true},
        {"one call fewer", 10, 0xFFFF0000u, 2, 0, "abc", true},
        {"one call more", 10, 0xFFFF0000u, 4, 0, "abc", true},
        {"the text in the same buffer", 10, 0xFFFF0000u, 3, 0, "abd", true},
    };
    for (const auto& c : cases) {
        std::snprintf(text, sizeof text, "abc");
        frame(10, 0xFFFF0000u, 3, 0);
        frame(10, 0xFFFF0000u, 3, 0);
        const int shown = backend_presented_frames();
        std::snprintf(text, sizeof text, "%s", c.text);
        frame(c.x, c.colour, c.quads, c.blend);
        EXPECT_EQ(backend_presented_frames(), shown + (c.drawn ? 1 : 0)) << c.change;
    }
    // A frame recorded but never presented changes nothing on screen: the next one is compared with
    // what the window shows.
    frame(10, 0xFFFF0000u, 3, 0);
    const int shown = backend_presented_frames();
    begin_frame(0, 0, 0);
    frame(10, 0xFFFF0000u, 3, 0);
    EXPECT_EQ(backend_presented_frames(), shown);
}

// The window frame's pieces: a corner drawn at half size from the sheet's averaged copy, and an edge
// stretched along its length and halved across it. The edge must take its texels from the same copy,
// or its lines stand one pixel off the corner's.
TEST_F(SdlLayerTest, AStretchedEdgeIsSampledLikeTheCornerItMeets) {
    RgbImage img(4, 4);  // two 2 x 4 cells; every row its own colour, alike in both cells
    const uint8_t rows[4] = {200, 100, 60, 20};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) img.at(x, y)[0] = rows[y];
    const std::string path = std::string(TEST_TMP_DIR) + "/frame_edge.bmp";
    ASSERT_TRUE(write_bmp24(path, img));
    Texture* t = backend_load_texture(path.c_str());
    ASSERT_NE(t, nullptr);
    begin_frame(0, 0, 0);
    backend_draw_quad(t, 0, 0, 1, 2, 0, 0, 0.5f, 1, 0xFFFFFFFFu, 0);   // the corner: 2 x 4 at half size
    backend_draw_quad(t, 1, 0, 7, 2, 0.5f, 0, 1, 1, 0xFFFFFFFFu, 0);   // the edge: 2 x 4 to 7 x 2
    end_and_capture();
    for (int y = 0; y < 2; ++y) {
        const uint32_t averaged = (rows[2 * y] + rows[2 * y + 1] + 1) / 2;
        EXPECT_NEAR(int(pixel(0, y) >> 16), int(averaged), 1) << "corner row " << y;
        for (int x = 1; x < 8; ++x) EXPECT_EQ(pixel(x, y), pixel(0, y)) << "edge " << x << ", " << y;
    }
    EXPECT_EQ(pixel(8, 0), 0u);
    backend_destroy_texture(t);
}

TEST_F(SdlLayerTest, AMissingBitmapIsALoadFailure) {
    Texture* t = reinterpret_cast<Texture*>(1);
    EXPECT_LT(load_texture_resource(999, &t), 0);
    EXPECT_EQ(t, nullptr);
}

TEST(SdlWindowTest, EndingTheWindowFirstTakesTheRendererWithIt) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(backend_init());
    ASSERT_TRUE(backend_create_window("test", 640, 480));
    ASSERT_TRUE(backend_create_renderer());
    Texture* t = backend_load_texture(RESOURCE_DIR "101.bmp");
    ASSERT_NE(t, nullptr);
    backend_destroy_window();
    EXPECT_FALSE(backend_window_exists());
    EXPECT_EQ(backend_load_texture(RESOURCE_DIR "101.bmp"), nullptr);  // no renderer left
    backend_destroy_texture(t);  // a texture held past its renderer is still released safely
    backend_destroy_renderer();
    backend_destroy_window();
    backend_quit();
}

// With no display and no driver asked for, SDL would fall back to one that shows nothing: the start
// says so in two lines and fails rather than running unseen. Where the wayland driver could not connect
// it is not tried, so that its library's own complaint does not come before them.
TEST(SdlWindowTest, NoDisplayAndNoDriverAskedForIsAFailedStart) {
    const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"};
    std::string kept[5];
    bool had[5];
    for (int i = 0; i < 5; ++i) {
        const char* v = getenv(names[i]);
        had[i] = v != nullptr;
        if (v) kept[i] = v;
    }
    const struct {
        const char* display;  // null: unset
        const char* wayland;
        const char* runtime;
        bool wayland_tried;
        const char* reason;   // the end of the second line
    } cases[] = {
        {nullptr, nullptr, nullptr, false, "(DISPLAY=(unset), WAYLAND_DISPLAY=(unset)): DISPLAY is not set\n"},
        {"", nullptr, nullptr, false, "(DISPLAY=, WAYLAND_DISPLAY=(unset)): DISPLAY is empty\n"},
        {nullptr, "wayland-0", nullptr, false,
         "DISPLAY is not set, and WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, which is not set\n"},
        {nullptr, "wayland-0", "run/user", false,
         "DISPLAY is not set, and WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, which is not a full path\n"},
        {nullptr, "no-such-wayland", TEST_TMP_DIR, true,
         "DISPLAY is not set, and SDL's wayland driver could not start on WAYLAND_DISPLAY\n"},
    };
    for (const auto& c : cases) {
        for (const char* name : names) unsetenv(name);
        if (c.display) setenv("DISPLAY", c.display, 1);
        if (c.wayland) setenv("WAYLAND_DISPLAY", c.wayland, 1);
        if (c.runtime) setenv("XDG_RUNTIME_DIR", c.runtime, 1);
        ::testing::internal::CaptureStderr();
        const bool started = backend_init();
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (started) backend_quit();
        EXPECT_FALSE(started) << said;
        EXPECT_EQ(said.rfind("No display found: set DISPLAY (or WAYLAND_DISPLAY) to the screen to play on.\n", 0), 0u) << said;
        // With the reason: the driver SDL fell back to, what it tried before, and where they looked.
        EXPECT_NE(said.find("\n  SDL fell back to the "), std::string::npos) << said;
        const size_t tried = said.find(" video driver after trying ");
        ASSERT_NE(tried, std::string::npos) << said;
        const std::string drivers = said.substr(tried, said.find(" (", tried) - tried);
        EXPECT_EQ(drivers.find("wayland") != std::string::npos, c.wayland_tried) << said;
        EXPECT_EQ(said.size() - said.rfind(c.reason), std::string(c.reason).size()) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;  // nothing before them
    }
    for (int i = 0; i < 5; ++i) {
        unsetenv(names[i]);
        if (had[i]) setenv(names[i], kept[i].c_str(), 1);
    }

    // Asked for by name, the invisible driver is the caller's choice (as every test here makes it).
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(backend_init());
    backend_quit();
}

// --- audio on the dummy driver ---

TEST(SdlAudioTest, MixesOverlappingInstancesAndLoopsMusic) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    ASSERT_EQ(init_audio(), 0);
    SoundData* effect = backend_load_wav(write_tone("effect.wav", 22050).c_str());
    SoundData* music = backend_load_wav(write_tone("music.wav", 441).c_str());  // 20 ms
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    backend_play_sound(effect, false);
    backend_play_sound(effect, false);
    backend_play_sound(music, true);
    EXPECT_EQ(backend_playing_instances(effect), 2);
    SDL_Delay(150);
    EXPECT_EQ(backend_playing_instances(music), 1);  // still going long after its length
    backend_stop_sound(effect);
    EXPECT_EQ(backend_playing_instances(effect), 0);
    EXPECT_EQ(backend_playing_instances(music), 1);
    backend_free_sound(effect);
    backend_free_sound(music);
    shutdown_audio();
    SDL_Quit();
}

TEST(SdlAudioTest, NoUsableDeviceRunsSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    EXPECT_EQ(init_audio(), 0);
    SoundData* effect = backend_load_wav(write_tone("effect2.wav", 2205).c_str());
    ASSERT_NE(effect, nullptr);
    backend_play_sound(effect, false);
    EXPECT_EQ(backend_playing_instances(effect), 1);
    backend_free_sound(effect);
    shutdown_audio();
    SDL_Quit();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A driver that starts but whose device does not open: SDL's audio subsystem stops again (a running
// one keeps a device watcher awake for the whole game), and the sounds still play, in silence.
TEST(SdlAudioTest, ADeviceThatDoesNotOpenLeavesTheSubsystemStoppedAndPlaysInSilence) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (std::string(TEST_TMP_DIR) + "/no_such_folder/mixed.raw").c_str(), 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(init_audio(), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("No sound device, the game plays in silence: ", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
    wait_for_audio_stopped();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SoundData* effect = backend_load_wav(write_tone("effect3.wav", 2205).c_str());  // 100 ms
    ASSERT_NE(effect, nullptr);
    backend_play_sound(effect, false);
    backend_play_sound(effect, true);
    EXPECT_EQ(backend_playing_instances(effect), 2);
    SDL_Delay(150);
    EXPECT_EQ(backend_playing_instances(effect), 1);  // the loop goes on
    backend_stop_sound(effect);
    EXPECT_EQ(backend_playing_instances(effect), 0);
    shutdown_audio();
    SDL_Quit();
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// ALSA's words while a device that is not there is tried go into the game's one line.
TEST(SdlAudioTest, AlsasWordsOnAFailedTryGoIntoTheGamesOneLine) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "no_such_pcm", 1);  // what SDL's ALSA driver opens in place of "default"
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(init_audio(), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    shutdown_audio();
    SDL_Quit();
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (said.rfind("No sound: ", 0) == 0) GTEST_SKIP() << "no ALSA here: " << said;
    EXPECT_EQ(said.rfind("No sound device, the game plays in silence: ", 0), 0u) << said;
    EXPECT_NE(said.find(" (ALSA: "), std::string::npos) << said;
    EXPECT_NE(said.find("no_such_pcm"), std::string::npos) << said;  // the cause, in ALSA's words
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

// A sound loaded after the audio was closed and opened again takes a freed sound's place in the pool:
// it must not count that sound's instances, which the close ended, nor meet them still playing.
TEST(SdlAudioTest, TheAudioOpenedAgainHoldsNoInstanceOfTheSoundsBefore) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
        EXPECT_EQ(init_audio(), 0);
        SoundData* loop = backend_load_wav(write_tone("loop.wav", 2205).c_str());
        ASSERT_NE(loop, nullptr);
        EXPECT_EQ(backend_playing_instances(loop), 0) << "round " << round;
        backend_play_sound(loop, true);
        EXPECT_EQ(backend_playing_instances(loop), 1) << "round " << round;
        shutdown_audio();  // playing: the close frees it
        SDL_Quit();
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// --- the controller through SDL's virtual joystick ---

// With no controller at the start the controller subsystem stops again: left running, it would watch for
// devices on every pass of the loop.
TEST(SdlControllerTest, NoControllerLeavesTheSubsystemStopped) {
    ASSERT_EQ(SDL_Init(0), 0);
    if (backend_joystick_open()) {
        backend_joystick_close();
        SDL_Quit();
        GTEST_SKIP() << "a controller is attached to this machine";
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    backend_joystick_close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    SDL_Quit();
}

TEST(SdlControllerTest, ButtonsAxesAndHatOfAVirtualController) {
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 1);
    ASSERT_GE(device, 0);
    ASSERT_TRUE(backend_joystick_open());
    SDL_Joystick* js = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(js, nullptr);
    JoystickState state{};

    SDL_JoystickSetVirtualButton(js, 4, 1);
    SDL_JoystickSetVirtualAxis(js, 0, -32768);
    SDL_JoystickSetVirtualHat(js, 0, SDL_HAT_CENTERED);
    SDL_JoystickUpdate();
    ASSERT_TRUE(backend_joystick_read(&state));
    EXPECT_EQ(state.buttons[4], 0x80);
    EXPECT_EQ(state.buttons[5], 0);
    EXPECT_EQ(state.x, -1000);
    EXPECT_EQ(state.hat, -1);  // centred is not "up"

    const struct {
        Uint8 sdl;
        int hat;
    } hats[] = {{SDL_HAT_UP, 0}, {SDL_HAT_RIGHT, 9000}, {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFT, 27000}, {SDL_HAT_RIGHTUP, 4500}};
    for (auto h : hats) {
        SDL_JoystickSetVirtualHat(js, 0, h.sdl);
        SDL_JoystickUpdate();
        ASSERT_TRUE(backend_joystick_read(&state));
        EXPECT_EQ(state.hat, h.hat);
    }
    SDL_JoystickSetVirtualAxis(js, 1, 32767);
    SDL_JoystickUpdate();
    ASSERT_TRUE(backend_joystick_read(&state));
    EXPECT_EQ(state.y, 1000);

    SDL_JoystickDetachVirtual(device);
    EXPECT_FALSE(backend_joystick_read(&state));  // unplugged: no input
    EXPECT_FALSE(backend_joystick_reacquire());
    backend_joystick_close();
    SDL_Quit();
}

// A virtual controller found as the game finds one at its start, read by whole ticks (poll_input), so
// that the key map and the masks apply. Each test leaves no device and no subsystem behind.
class SdlControllerTicks : public ::testing::Test {
protected:
    int device = -1;
    void SetUp() override {
        ASSERT_EQ(SDL_Init(0), 0);
        reset_key_mapping();
        for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
        buttons_now = buttons_prev = 0;
        plug_in();
        joystick_enabled = 1;
        ASSERT_EQ(find_joystick(), 0);
        ASSERT_EQ(setup_joystick(), 0) << "the virtual controller was not found";
    }
    void TearDown() override {
        release_direct_input();
        unplug();
        SDL_Quit();
    }
    // SDL's virtual devices live in the joystick subsystem: it runs for the test's whole length.
    void plug_in() {
        if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        }
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 1);
        ASSERT_GE(device, 0) << SDL_GetError();
    }
    void unplug() {
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        device = -1;
        if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    // The handle the layer opened for the device, through which its buttons are set; null when the
    // layer has not opened it.
    SDL_Joystick* pad() const { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device)); }
    void release_all(SDL_Joystick* js) {
        for (int b = 0; b < 16; ++b) SDL_JoystickSetVirtualButton(js, b, 0);
        SDL_JoystickSetVirtualAxis(js, 0, 0);
        SDL_JoystickSetVirtualAxis(js, 1, 0);
        SDL_JoystickSetVirtualHat(js, 0, SDL_HAT_CENTERED);
    }
};

TEST_F(SdlControllerTicks, ButtonsStickAndHatReachTheLogicalButtonsThroughTheKeyMap) {
    SDL_Joystick* js = pad();
    ASSERT_NE(js, nullptr);
    joystick_button_map[4] = 6;  // as the key configuration stores a swap
    joystick_button_map[6] = 4;
    const struct {
        const char* what;
        int button, axis, value, hat;
        int32_t expected;
    } cases[] = {
        {"button 5: Skip", 5, -1, 0, SDL_HAT_CENTERED, Skip},
        {"button 4, remapped to Cancel", 4, -1, 0, SDL_HAT_CENTERED, Cancel},
        {"button 6, remapped to Decide", 6, -1, 0, SDL_HAT_CENTERED, Decide},
        {"button 7: bit 7", 7, -1, 0, SDL_HAT_CENTERED, 1 << 7},
        {"button 15 is never read", 15, -1, 0, SDL_HAT_CENTERED, 0},
        {"stick left", -1, 0, -32768, SDL_HAT_CENTERED, Left},
        {"stick down", -1, 1, 32767, SDL_HAT_CENTERED, Down},
        {"stick a little left: nothing", -1, 0, -20000, SDL_HAT_CENTERED, 0},
        {"hat up", -1, -1, 0, SDL_HAT_UP, Up},
        {"hat right", -1, -1, 0, SDL_HAT_RIGHT, Right},
        {"hat diagonal: nothing", -1, -1, 0, SDL_HAT_LEFTUP, 0},
        {"stick left and hat left: Left once", -1, 0, -32768, SDL_HAT_LEFT, Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        release_all(js);
        if (c.button >= 0) SDL_JoystickSetVirtualButton(js, c.button, 1);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(js, c.axis, Sint16(c.value));
        SDL_JoystickSetVirtualHat(js, 0, Uint8(c.hat));
        poll_input();
        EXPECT_EQ(buttons_now, c.expected);
    }
}

// Unplugged, the ticks have no controller input; plugged back (SDL makes it a new device), the next
// ticks open it and it works as before, the key map included.
TEST_F(SdlControllerTicks, AControllerPluggedBackWorksAsBefore) {
    joystick_button_map[4] = 6;
    SDL_JoystickSetVirtualButton(pad(), 4, 1);
    poll_input();
    ASSERT_EQ(buttons_now, Cancel);

    SDL_JoystickDetachVirtual(device);
    device = -1;
    for (int tick = 0; tick < 3; ++tick) {
        poll_input();
        EXPECT_EQ(buttons_now, 0) << "tick " << tick << " after the unplugging";
    }
    input_set_key(KeySpace, true);  // the keyboard still counts
    poll_input();
    EXPECT_EQ(buttons_now, Decide);
    input_set_key(KeySpace, false);

    plug_in();
    poll_input();  // the first tick after finds it
    SDL_Joystick* js = pad();
    ASSERT_NE(js, nullptr) << "the controller plugged back was not opened";
    EXPECT_TRUE(SDL_JoystickGetAttached(js));
    SDL_JoystickSetVirtualButton(js, 4, 1);
    SDL_JoystickSetVirtualHat(js, 0, SDL_HAT_DOWN);
    poll_input();
    EXPECT_EQ(buttons_now, Cancel | Down);
    SDL_JoystickSetVirtualButton(js, 4, 0);
    poll_input();
    EXPECT_EQ(buttons_now, Down);
}

// With joystick events on and a joystick there, SDL's event wait polls every millisecond instead of
// sleeping until the next tick; the layer reads the stick by its state, so the events stay off, after
// the first open and after a controller plugged back (the setting is SDL's: turned on again here as a
// fresh event loop would have it).
TEST_F(SdlControllerTicks, TheEventWaitSleepsWithAControllerOpen) {
    EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_IGNORE) << "after the open";
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_JoystickDetachVirtual(device);
    device = -1;
    poll_input();
    plug_in();
    poll_input();
    ASSERT_NE(pad(), nullptr) << "the controller plugged back was not opened";
    EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_IGNORE) << "after the controller was plugged back";
}

// Where no sound device opens, SDL's audio subsystem stops on a thread of its own, and SDL counts its
// subsystems' starts (the event subsystem's, which the controller's and the audio's both start) without
// a lock: the controller's subsystem starts and stops only once that stop is over. ALSA's device
// watcher makes the stop last up to 100 ms, long enough to be met.
TEST(SdlControllerTest, TheControllerSubsystemWaitsForTheAudioToStop) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "no_such_pcm", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 1);
    ASSERT_GE(device, 0);
    std::string said;
    for (bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening the controller" : "closing it");
        if (!opening) {
            ASSERT_TRUE(backend_joystick_open());
        }
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(init_audio(), 0);
        said = ::testing::internal::GetCapturedStderr();
        if (opening) {
            EXPECT_TRUE(backend_joystick_open());
        }
        backend_joystick_close();
        const Uint32 audio = SDL_WasInit(SDL_INIT_AUDIO);
        shutdown_audio();
        if (said.rfind("No sound: ", 0) == 0) break;
        EXPECT_EQ(audio, 0u) << said;
    }
    SDL_JoystickDetachVirtual(device);
    SDL_Quit();
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (said.rfind("No sound: ", 0) == 0) GTEST_SKIP() << "no ALSA here: " << said;
}
