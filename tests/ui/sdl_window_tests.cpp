// The window layer on the real SDL layer (dummy video driver, software renderer): glyph sizes and
// shadows, the frame around a body, and talk lines, vote tables and system messages read back as
// pixels over the generated sheets. Each test also leaves its frame as a BMP beside the test binary.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/village_clock.hpp"
#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/encoding.hpp"
#include "platform/graphics.hpp"
#include "platform/random.hpp"
#include "platform/sprite.hpp"
#include "tests/sdl_test_platform.hpp"
#include "tools/bmp.hpp"
#include "ui/font.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"

class SdlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_sdl_test_platform(false); }
    static void TearDownTestSuite() { stop_sdl_test_platform(); }
    void SetUp() override {
        for (MessageWindow& w : message_windows) w = MessageWindow{};
    }
    void TearDown() override {
        for (Sprite* s : {&kana_font_sheet, &kanji_font_sheet, &window_frame_sheet, &backdrop_sprite, &logo_sprite})
            release_texture(s->texture);
        release_portrait_sheet();
    }

    std::vector<uint32_t> frame = std::vector<uint32_t>(640 * 480);
    uint32_t pixel(int x, int y) const { return frame[size_t(y) * 640 + x] & 0xFFFFFF; }

    void end_and_capture(const char* suffix = "") {
        backend_capture_next_frame(frame.data());
        end_frame();
        RgbImage img(640, 480);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint32_t p = pixel(x, y);
                img.at(x, y)[0] = uint8_t(p >> 16);
                img.at(x, y)[1] = uint8_t(p >> 8);
                img.at(x, y)[2] = uint8_t(p);
            }
        }
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        write_bmp24(std::string(TEST_TMP_DIR) + "/ui_frame_" + name + suffix + ".bmp", img);
    }

    static void load_sheets() {
        ASSERT_EQ(load_texture_resource(267, &kana_font_sheet.texture), 0);
        ASSERT_EQ(load_texture_resource(273, &kanji_font_sheet.texture), 0);
        ASSERT_EQ(load_texture_resource(272, &window_frame_sheet.texture), 0);
        reset_all_message_windows();
    }

    // Pixels of a rectangle within a colour distance of rgb.
    int count_near(int x0, int y0, int x1, int y1, uint32_t rgb, int tolerance) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = pixel(x, y);
                const int dr = int(p >> 16) - int(rgb >> 16), dg = int(p >> 8 & 255) - int(rgb >> 8 & 255),
                          db = int(p & 255) - int(rgb & 255);
                n += std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance;
            }
        }
        return n;
    }

    // Lit glyph pixels (the font's thin strokes average to light grey at 21 and 22 pixels) and shadow
    // pixels (dark, below any body colour) of a rectangle.
    int count_lit(int x0, int y0, int x1, int y1) const { return count_where(x0, y0, x1, y1, [](int r, int g, int b) { return r >= 140 && g >= 140 && b >= 140; }); }
    int count_shadow(int x0, int y0, int x1, int y1) const { return count_where(x0, y0, x1, y1, [](int r, int g, int b) { return r <= 40 && g <= 60 && b <= 60; }); }
    template <class F>
    int count_where(int x0, int y0, int x1, int y1, F test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = pixel(x, y);
                n += test(int(p >> 16), int(p >> 8 & 255), int(p & 255)) ? 1 : 0;
            }
        }
        return n;
    }

    static void draw_until_complete(int slot) {
        for (int i = 0; i < 3000 && !message_windows[slot].text_complete; ++i) draw_message_windows();
    }

    static float x_of(int slot) { return players[slot].stage_pos[0]; }

    static std::string sj(const char* utf8) {
        char out[256];
        utf8_to_sjis(utf8, out, sizeof out);
        return out;
    }
};

TEST_F(SdlWindowTest, GlyphCellsAreTheirSizeWithTheShadowOnePixelBelowRight) {
    // Fully white sheets: every cell is a solid square, so its edges show the drawn size.
    const std::string path = std::string(TEST_TMP_DIR) + "/ui_white_sheet.bmp";
    RgbImage white(64, 64);
    for (uint8_t& b : white.rgb) b = 255;
    ASSERT_TRUE(write_bmp24(path, white));
    kana_font_sheet.texture = backend_load_texture(path.c_str());
    kanji_font_sheet.texture = backend_load_texture(path.c_str());
    ASSERT_NE(kana_font_sheet.texture, nullptr);

    begin_frame(96, 96, 96);
    draw_text_line(100, 100, (sj("あ人") + "5").c_str(), 22, 30, 255, 0, -1.0f);
    end_and_capture();
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    const uint32_t glyph = 0xFBFBFF, shadow = 0x1F1F1F, grey = 0x606060;
    const Probe probes[] = {
        // あ: a kana, 21 pixels: x 100..120, shadow to 121
        {100, 100, glyph}, {120, 120, glyph}, {121, 110, shadow}, {110, 121, shadow}, {121, 121, shadow},
        {122, 110, grey},  {110, 122, grey},  {100, 121, grey},   {121, 100, grey},
        // 人: a kanji, 22 pixels from x 130
        {130, 100, glyph}, {151, 121, glyph}, {152, 110, shadow}, {110 + 30, 122, shadow}, {153, 110, grey},
        // 5: an ASCII digit from the kana sheet, 22 pixels from x 160
        {160, 100, glyph}, {181, 121, glyph}, {182, 110, shadow}, {183, 110, grey},
        {99, 110, grey},   {110, 99, grey},
    };
    for (const Probe& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.rgb) << p.x << "," << p.y;
}

TEST_F(SdlWindowTest, TheFrameSurroundsTheBodyAndNothingSpillsOutside) {
    load_sheets();
    begin_frame(0, 0, 0);
    open_message_window(SystemMessageWindow, 6, 0, 0, -1, -1, -1, 0, 0, 0, 0);
    draw_message_windows();
    end_and_capture();
    // The body at 223 over black, inside the frame and away from the text.
    const uint32_t body = uint32_t(73 * 223 / 255) << 16 | uint32_t(110 * 223 / 255) << 8 | uint32_t(112 * 223 / 255);
    EXPECT_GT(count_near(300, 420, 540, 428, body, 2), 1800);
    // The frame draws ink in its 32-pixel band on all four sides.
    EXPECT_GT(640 * 480 - count_near(64, 336, 576, 344, body, 2) - count_near(64, 336, 576, 344, 0, 0), 100);
    EXPECT_LT(count_near(64, 456, 576, 464, body, 2), 512 * 8);
    EXPECT_LT(count_near(64, 336, 72, 464, body, 2), 8 * 128);
    EXPECT_LT(count_near(568, 336, 576, 464, body, 2), 8 * 128);
    // Outside the window the screen stays black.
    EXPECT_EQ(count_near(0, 330, 64, 480, 0, 0), 64 * 150);
    EXPECT_EQ(count_near(576, 330, 640, 480, 0, 0), 64 * 150);
    EXPECT_EQ(count_near(64, 300, 576, 336, 0, 0), 512 * 36);
}

TEST_F(SdlWindowTest, TalkLineVoteTableAndSystemMessageShowTheirBodyAndLitGlyphs) {
    load_sheets();
    game_srand(7);
    new_game();
    current_day = 1;
    execution_target = 4;
    for (int i = 0; i < 12; ++i) {
        players[i].vote = (i + 4) % 12;
        vote_tally[(i + 4) % 12] += 1;
    }
    players[9].dead = 1;

    struct Case {
        const char* what;
        int role, subject, full_screen, focus;
        int text_x0, text_y0, text_x1, text_y1;  // where the first line's glyphs stand
        uint32_t body;
        int body_x, body_y;  // a spot of plain body
    };
    const uint32_t focused = 0x388084;
    const Case cases[] = {
        {"_talk_line", TalkWindow, 20, 0, 1, 80, 352, 560, 374, focused, 300, 440},
        {"_vote_table", TalkWindow, 194, 1, 1, 16, 16, 400, 38, focused, 600, 300},
        {"_system_message", SystemMessageWindow, 6, 0, 0, 80, 352, 300, 374,
         uint32_t(73 * 223 / 255) << 16 | uint32_t(110 * 223 / 255) << 8 | uint32_t(112 * 223 / 255), 450, 440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        close_all_windows();
        open_message_window(c.role, c.subject, 0, c.focus, 5, 3, -1, 0, 0, c.full_screen, 0);
        draw_until_complete(0);
        begin_frame(0, 0, 0);
        draw_message_windows();
        end_and_capture(c.what);
        EXPECT_EQ(count_near(c.body_x, c.body_y, c.body_x + 4, c.body_y + 4, c.body, 1), 16);
        // Lit glyphs in the first line, each with its shadow.
        EXPECT_GT(count_lit(c.text_x0, c.text_y0, c.text_x1, c.text_y1), 40);
        EXPECT_GT(count_shadow(c.text_x0, c.text_y0, c.text_x1, c.text_y1 + 1), 40);
    }
}

TEST_F(SdlWindowTest, ATalkLineOverTheBackdropWithPortraits) {
    load_sheets();
    load_backdrop_textures();
    load_portrait_sheet();
    ASSERT_NE(portrait_texture, nullptr);
    setup_backdrop();
    game_srand(11);
    new_game();
    current_day = 1;
    for (int slot : {3, 6, 5}) {
        portrait_step_forward(slot);
        for (int t = 0; t < 60; ++t) animate_portraits();
    }
    open_message_window(TalkWindow, 20, 0, 1, 5, 3, -1, 0, 0, 0, 0);
    draw_until_complete(0);
    begin_frame(96, 96, 96);
    draw_backdrop();
    draw_portraits();
    draw_message_windows();
    end_and_capture();
    // The newest speaker stands at 448, the two before it slid 64 pixels left for each newcomer.
    EXPECT_EQ(pixel(300, 440), 0x388084u);
    EXPECT_GT(count_lit(80, 352, 560, 420), 100);
    EXPECT_EQ(x_of(5), 448);
    EXPECT_EQ(x_of(6), 320);
    EXPECT_EQ(x_of(3), 192);
}

// The heading line of the character data window runs furthest right, to its page number: on every
// page the frame beside it shows as it does beside an empty line, with no glyph or shadow over it.
TEST_F(SdlWindowTest, TheDataPageNumberStandsClearOfTheFrame) {
    load_sheets();
    game_srand(7);
    new_game();
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        close_all_windows();
        open_page(CharacterDataWindow, 2, page);
        begin_frame(0, 0, 0);
        draw_message_windows();
        end_and_capture(("_" + std::to_string(page)).c_str());
        // Line 1 stands at y 54..76; line 11 at 274..296 is empty on a fresh game's pages.
        int differing = 0;
        for (int x = 612; x < 624; ++x)
            for (int dy = 0; dy < 23; ++dy) differing += pixel(x, 54 + dy) != pixel(x, 274 + dy);
        EXPECT_EQ(differing, 0);
        // The page number itself is drawn, lit, just left of that band.
        EXPECT_GT(count_lit(560, 54, 612, 77), 40);
    }
}
