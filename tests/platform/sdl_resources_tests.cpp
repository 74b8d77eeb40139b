// The SDL layer's resources: sheets read from bitmaps (off the main thread, their full size dropped
// once a scaled copy exists), sounds on a device and without one, music streamed, and the keys kept
// from the text input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.hpp"
#include "platform/graphics.hpp"
#include "platform/sound.hpp"
#include "platform/sprite.hpp"
#include "tests/sdl_test_platform.hpp"
#include "tools/bmp.hpp"

static std::string tmp_path(const char* name) { return std::string(TEST_TMP_DIR) + "/" + name; }

class SdlSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_sdl_test_platform(false); }
    static void TearDownTestSuite() { stop_sdl_test_platform(); }
    std::vector<uint32_t> frame = std::vector<uint32_t>(640 * 480);
    uint32_t pixel(int x, int y) const { return frame[size_t(y) * 640 + x] & 0xFFFFFF; }

    // Cell 1 of a 2 x 1 sheet of 32 x 32 cells drawn at (100, 100) in size x size; returns the colours
    // at the middle of its top and bottom halves.
    std::pair<uint32_t, uint32_t> draw_cell_one(Texture* t, int size) {
        begin_frame(96, 96, 96);
        Sprite s{};
        s.texture = t;
        set_sprite(s, {100, 100, 0}, {0, 0, 0}, {0, 0, 0}, 0, int16_t(size), int16_t(size), 2, 1, 1, 255, 255, 255, 255);
        draw_sprite(s, 0);
        backend_capture_next_frame(frame.data());
        end_frame();
        return {pixel(100 + size / 2, 100 + size / 4), pixel(100 + size / 2, 100 + size * 3 / 4)};
    }

    // Cell 0 red; cell 1 green above, white below.
    static std::string write_two_cell_sheet(const char* name) {
        RgbImage img(64, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = img.at(x, y);
                if (x < 32) {
                    p[0] = 255;
                } else {
                    p[0] = p[2] = y < 16 ? 0 : 255;
                    p[1] = 255;
                }
            }
        }
        const std::string path = tmp_path(name);
        EXPECT_TRUE(write_bmp24(path, img));
        return path;
    }
};

TEST_F(SdlSheetTest, ASheetShowsItsCellAtEverySizeInAnyOrder) {
    // Smaller first (the full size then goes), a copy of a copy, a copy read from the file, the full
    // size read again, and a size made from it.
    const std::string path = write_two_cell_sheet("two_cells.bmp");
    Texture* t = backend_load_texture(path.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(backend_texture_width(t), 64);
    EXPECT_EQ(backend_texture_height(t), 32);
    for (int size : {16, 8, 12, 32, 4, 16}) {
        const auto [top, bottom] = draw_cell_one(t, size);
        EXPECT_EQ(top, 0x00FF00u) << "size " << size;
        EXPECT_EQ(bottom, 0xFFFFFFu) << "size " << size;
    }
    backend_destroy_texture(t);
}

TEST_F(SdlSheetTest, ASheetWhoseFileWentDrawsWhatItStillHasAndNothingElse) {
    const std::string path = write_two_cell_sheet("two_cells_gone.bmp");
    Texture* t = backend_load_texture(path.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(draw_cell_one(t, 16).first, 0x00FF00u);  // its half-size copy made, the full size dropped
    std::remove(path.c_str());
    EXPECT_EQ(draw_cell_one(t, 32).first, 0x606060u);  // the full size cannot be read again: nothing
    EXPECT_EQ(draw_cell_one(t, 16).first, 0x00FF00u);  // the copy it has still draws
    backend_destroy_texture(t);
}

TEST_F(SdlSheetTest, ABitmapThatIsNotWhatItClaimsIsALoadFailure) {
    auto header = [](int32_t w, int32_t h, uint16_t bits) {
        std::vector<uint8_t> b = {'B', 'M'};
        auto le = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
        };
        le(54, 4), le(0, 4), le(54, 4), le(40, 4), le(uint32_t(w), 4), le(uint32_t(h), 4), le(1, 2), le(bits, 2);
        le(0, 4), le(0, 4), le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
        return b;
    };
    std::vector<uint8_t> short_rows = header(64, 32, 24);
    short_rows.resize(54 + 64 * 3 * 16);  // half the rows
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"not a bitmap", std::vector<uint8_t>(60, 'x')},
        {"30000 x 30000 in 54 bytes", header(30000, 30000, 24)},
        {"no width", header(0, 32, 24)},
        {"a negative width", header(-64, 32, 24)},
        {"rows cut short", short_rows},
        {"shorter than a header", std::vector<uint8_t>{'B', 'M', 0, 0}},
    };
    for (const auto& c : cases) {
        const std::string path = tmp_path("bad.bmp");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        EXPECT_EQ(backend_load_texture(path.c_str()), nullptr) << c.what;
    }
}

TEST_F(SdlSheetTest, TextInputIsOffAndStaysOff) {
    while (backend_take_event()) {
    }
    EXPECT_FALSE(SDL_IsTextInputActive());
    SDL_StartTextInput();  // as SDL itself does when the video starts
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
    while (backend_take_event()) {
    }
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// --- sounds ---

TEST(SdlSoundTest, MusicIsStreamedLoopsAndOnePieceReplacesAnother) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    ASSERT_EQ(init_audio(), 0);
    SoundData* first = backend_load_music(write_tone("piece1.wav", 441).c_str());  // 20 ms
    SoundData* second = backend_load_music(write_tone("piece2.wav", 441).c_str());
    SoundData* effect = backend_load_wav(write_tone("click.wav", 22050).c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(backend_load_music(tmp_path("no_such_piece.wav").c_str()), nullptr);
    backend_play_sound(first, true);
    backend_play_sound(effect, false);
    SDL_Delay(150);
    EXPECT_EQ(backend_playing_instances(first), 1);  // long past its length
    EXPECT_EQ(backend_playing_instances(effect), 1);  // mixed with the music
    backend_play_sound(second, true);
    EXPECT_EQ(backend_playing_instances(first), 0);
    EXPECT_EQ(backend_playing_instances(second), 1);
    backend_stop_sound(first);  // not playing: the other piece goes on
    EXPECT_EQ(backend_playing_instances(second), 1);
    backend_stop_sound(second);
    EXPECT_EQ(backend_playing_instances(second), 0);
    backend_play_sound(first, true);
    backend_free_sound(first);  // while it plays
    EXPECT_EQ(backend_playing_instances(first), 0);
    shutdown_audio();
    SDL_Quit();
}

TEST(SdlSoundTest, WithoutADeviceSoundsPlayInSilenceForTheirLength) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    ASSERT_EQ(init_audio(), 0);
    SoundData* effect = backend_load_wav(write_tone("silent_effect.wav", 2205).c_str());  // 100 ms
    SoundData* music = backend_load_music(write_tone("silent_music.wav", 441).c_str());
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    const std::string not_a_wave = tmp_path("not_a_wave.wav");
    std::FILE* f = std::fopen(not_a_wave.c_str(), "wb");
    std::fputs("RIFF....AVI LIST", f);
    std::fclose(f);
    EXPECT_EQ(backend_load_wav(not_a_wave.c_str()), nullptr);
    backend_play_sound(effect, false);
    backend_play_sound(effect, false);
    backend_play_sound(music, true);
    EXPECT_EQ(backend_playing_instances(effect), 2);
    SDL_Delay(250);
    EXPECT_EQ(backend_playing_instances(effect), 0);  // over
    EXPECT_EQ(backend_playing_instances(music), 1);   // repeats
    backend_stop_sound(music);
    EXPECT_EQ(backend_playing_instances(music), 0);
    shutdown_audio();
    SDL_Quit();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SdlSoundTest, AStreamedPieceLoopsWithoutAGap) {
    // The mixer's output written to a file: from the first sound on, a looping 20 ms piece must never
    // fall silent at its seam (the tone it holds is zero at most one sample in fifty).
    const std::string out = tmp_path("mixed.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    ASSERT_EQ(init_audio(), 0);
    SoundData* piece = backend_load_music(write_tone("seam.wav", 441).c_str());
    ASSERT_NE(piece, nullptr);
    backend_play_sound(piece, true);
    SDL_Delay(400);
    shutdown_audio();
    SDL_Quit();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> samples(44100 * 2);
    samples.resize(std::fread(samples.data(), 2, samples.size(), f));
    std::fclose(f);
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    const size_t frames = 44100 / 5;  // 200 ms: ten seams
    ASSERT_GE(samples.size(), first + frames * 2);
    int silent_run = 0, longest = 0;
    for (size_t i = first; i < first + frames * 2; i += 2) {
        silent_run = samples[i] == 0 && samples[i + 1] == 0 ? silent_run + 1 : 0;
        longest = std::max(longest, silent_run);
    }
    EXPECT_LE(longest, 3);
}
