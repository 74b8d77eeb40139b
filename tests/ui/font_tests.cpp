// The window font against the headless quad log: which cells are drawn where, at what size and in
// what colour, and what takes a column.
#include <algorithm>
#include <cstring>

#include "data/glyph_order.hpp"
#include "data/text_tables.hpp"
#include "platform/random.hpp"
#include "tests/ui/ui_fixture.hpp"
#include "ui/font.hpp"

class FontTest : public UiTest {
protected:
    static std::vector<DrawnGlyph> line(const std::string& text, int style = 0, float revealed = -1.0f) {
        headless_quad_count = 0;
        draw_text_line(100, 50, text.c_str(), 22, 18, 200, style, revealed);
        return glyphs();
    }
    static int kana_cell(const char* utf8_char) { return find_glyph(code_of(sj(utf8_char))).cell; }
    static uint16_t code_of(const std::string& s) { return uint16_t(uint8_t(s[0]) << 8 | uint8_t(s[1])); }
};

TEST_F(FontTest, KanaAre21PixelsKanjiAndAsciiDigits22EachWithItsShadow) {
    const auto g = line(sj("あ人") + "7.");
    ASSERT_EQ(g.size(), 4u);
    struct Expect {
        const Texture* sheet;
        int cell;
        float size;
    };
    const Expect want[4] = {{kana_font_sheet.texture, kana_cell("あ"), 21},
                            {kanji_font_sheet.texture, find_glyph(code_of(sj("人"))).cell, 22},
                            {kana_font_sheet.texture, kana_cell("７"), 22},
                            {kana_font_sheet.texture, kana_cell("．"), 22}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g[i].texture, want[i].sheet);
        EXPECT_EQ(g[i].cell, want[i].cell);
        EXPECT_EQ(g[i].size, want[i].size);
        EXPECT_EQ(g[i].x, 100 + 18 * i);
        EXPECT_EQ(g[i].y, 50);
        EXPECT_TRUE(g[i].shadowed);
        EXPECT_EQ(g[i].argb, argb(200, 251, 251, 255));  // style 0 white, the line's alpha
    }
}

// After a line each sheet's sprite holds its last glyph of the line, exactly as setting the sprite to
// that glyph and drawing it would leave it; a sheet the line did not use keeps what it held.
TEST_F(FontTest, EachSheetKeepsItsLastGlyphOfTheLine) {
    Sprite kana_want{}, kanji_want{};
    kana_want.texture = kana_font_sheet.texture;
    kanji_want.texture = kanji_font_sheet.texture;
    // い at column 2 in yellow is the kana sheet's last, 人 at column 1 in white the kanji sheet's.
    set_sprite(kana_want, {136, 50, 0}, {0, 0, 0}, {0, 0, 0}, 0, 21, 21, 16, 16, int16_t(kana_cell("い")), 200, 255,
               255, 63);
    draw_sprite(kana_want, 0);
    set_sprite(kanji_want, {118, 50, 0}, {0, 0, 0}, {0, 0, 0}, 0, 22, 22, 16, 32,
               find_glyph(code_of(sj("人"))).cell, 200, 251, 251, 255);
    draw_sprite(kanji_want, 0);
    // Field by field, the floats bit for bit; the padding between fields is no state.
    auto same = [](const Sprite& a, const Sprite& b) {
        return a.texture == b.texture && std::memcmp(a.vertices, b.vertices, sizeof a.vertices) == 0 &&
               std::memcmp(a.pos, b.pos, sizeof a.pos) == 0 && std::memcmp(a.offset, b.offset, sizeof a.offset) == 0 &&
               std::memcmp(a.anchor, b.anchor, sizeof a.anchor) == 0 && a.width == b.width && a.height == b.height &&
               a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue && a.angle == b.angle &&
               a.cols == b.cols && a.rows == b.rows && a.cell == b.cell;
    };
    line(sj("あ人") + "{Y" + sj("い"));
    EXPECT_TRUE(same(kana_font_sheet, kana_want));
    EXPECT_TRUE(same(kanji_font_sheet, kanji_want));

    line("7");  // a full-width digit from the kana sheet only
    EXPECT_EQ(kana_font_sheet.cell, kana_cell("７"));
    EXPECT_EQ(kana_font_sheet.width, 22);
    EXPECT_TRUE(same(kanji_font_sheet, kanji_want));
}

// Every character of both tables draws its own cell, read in table order and then backwards, so that
// each lookup also follows lookups of many other characters.
TEST_F(FontTest, EveryCharacterOfBothTablesDrawsItsOwnCell) {
    std::vector<uint16_t> codes;
    for (int k = 0; k < kana_glyph_count; ++k) codes.push_back(kana_glyph_order()[k]);
    for (int k = 0; k < kanji_glyph_count; ++k)
        if (kanji_glyph_order()[k] != 0) codes.push_back(kanji_glyph_order()[k]);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t first = 0; first < codes.size(); first += 20) {
            std::string text;
            for (size_t k = first; k < first + 20 && k < codes.size(); ++k) {
                text += char(codes[k] >> 8);
                text += char(codes[k] & 0xFF);
            }
            const auto g = line(text);
            ASSERT_EQ(g.size(), text.size() / 2);
            for (size_t k = 0; k < g.size(); ++k) {
                const GlyphCell want = find_glyph(codes[first + k]);
                EXPECT_EQ(g[k].texture, want.sheet == 0 ? kana_font_sheet.texture : kanji_font_sheet.texture);
                EXPECT_EQ(g[k].cell, want.cell) << std::hex << codes[first + k];
            }
        }
        std::reverse(codes.begin(), codes.end());
    }
}

TEST_F(FontTest, MarkupAndAsciiLettersTakeNoColumn) {
    // "{Y" あ "}" い, then ASCII letters and a space, then う: three columns in all.
    const auto g = line("{Y" + sj("あ") + "}" + sj("い") + "ab c" + sj("う"), 2);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].argb, argb(200, 255, 255, 63));  // yellow
    EXPECT_EQ(g[1].argb, argb(200, 95, 255, 95));   // back to the line's green
    EXPECT_EQ(g[2].argb, argb(200, 95, 255, 95));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g[i].x, 100 + 18 * i);
}

TEST_F(FontTest, RevealCountsBytesAndACharacterShowsWithItsFirstByte) {
    const std::string text = sj("あいうえお");
    struct Case {
        float revealed;
        size_t shown;
    };
    for (const Case c : {Case{-1.0f, 5}, Case{0.0f, 0}, Case{1.0f, 1}, Case{5.0f, 3}, Case{5.9f, 3}, Case{10.0f, 5},
                         Case{99.0f, 5}}) {
        EXPECT_EQ(line(text, 0, c.revealed).size(), c.shown) << c.revealed;
    }
}

TEST_F(FontTest, CharactersInNeitherTableKeepTheirColumnEmpty) {
    // 怖 is in neither table; a lead byte right before the end matches nothing and ends the scan.
    const auto g = line(sj("あ怖い") + "\x82");
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].x, 100);
    EXPECT_EQ(g[1].x, 136);
}

TEST_F(FontTest, StylesOutsideTheTableDrawWhiteAndStyleColoursFollowTheTable) {
    struct Case {
        int style;
        uint32_t rgb;
    };
    for (const Case c : {Case{18, 0xFFFFFF}, Case{-1, 0xFFFFFF}, Case{7, 0x3F3F3F}, Case{9, 0x9F3F3F},
                         Case{14, 0x3F5F9F}, Case{15, 0xFF7FBF}, Case{16, 0xBF5F7F}}) {
        const auto g = line(sj("あ"), c.style);
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].argb & 0xFFFFFF, c.rgb) << c.style;
    }
}

TEST_F(FontTest, FlashingDrawsFromTheGameGeneratorOncePerExaminedByte) {
    // "{F" then two kana: "{" is examined in the line's style, then "F", あ and い in the flashing style,
    // three draws; each character takes the colour of the draw at its own position (16 keeps the last).
    game_srand(1234);
    const auto g = line("{F" + sj("あい"));
    const uint32_t state_after = game_rand_state();
    ASSERT_EQ(g.size(), 2u);
    static const uint32_t flash[16] = {0xFBFBFF, 0xFF5F5F, 0x5FFF5F, 0x5F5FFF, 0xFFFF3F, 0xFF3FBF, 0x3FBFFF, 0x3F3F3F,
                                       0x9F9F9F, 0x9F3F3F, 0x3F9F3F, 0x3F3F9F, 0x9F9F3F, 0x9F3F5F, 0x3F5F9F, 0xFF9FDF};
    game_srand(1234);
    uint32_t colour = 0xFBFBFF;
    uint32_t at[4] = {colour};
    for (int i = 1; i < 4; ++i) {
        const int r = game_rand() % 17;
        if (r < 16) colour = flash[r];
        at[i] = colour;
    }
    EXPECT_EQ(g[0].argb & 0xFFFFFF, at[2]);
    EXPECT_EQ(g[1].argb & 0xFFFFFF, at[3]);
    EXPECT_EQ(state_after, game_rand_state());
}

TEST_F(FontTest, TheGridCursorPaintsOnlyItsCharacterRed) {
    const std::string row = sj("あいうえお");
    struct Case {
        int row;
        size_t red_at;  // index of the red glyph, 9 none
    };
    for (const Case c : {Case{2, 2}, Case{1, 9}}) {
        headless_quad_count = 0;
        // Markup has no effect in the grid.
        draw_text_line_with_cursor(0, 0, ("{G" + row).c_str(), 22, 18, 255, 3, -1.0f, 2 * 64 + 6, c.row);
        const auto g = glyphs();
        ASSERT_EQ(g.size(), 5u);
        for (size_t i = 0; i < g.size(); ++i) {
            const uint32_t want = i == c.red_at ? 0xFF5F5F : 0xFBFBFF;
            EXPECT_EQ(g[i].argb & 0xFFFFFF, want) << "row " << c.row << " glyph " << i;
        }
    }
}

TEST_F(FontTest, CharEqualComparesTheFirstCodeOnly) {
    EXPECT_EQ(sjis_char_equal(sj("あい").c_str(), sj("あ").c_str()), 1);
    EXPECT_EQ(sjis_char_equal(sj("い").c_str(), sj("あ").c_str()), 0);
    EXPECT_EQ(sjis_char_equal("", ""), 1);
    EXPECT_EQ(sjis_char_equal("\x82", "\x82\xa0"), 0);  // the terminator ends the copy
}

TEST_F(FontTest, NoTableTextFlashes) {
    // Flashing text draws from the game's dice generator while drawing, so a table line that used it
    // would make a replayed game depend on how many frames were drawn.
    for (int id = 0; id < talk_line_count; ++id) {
        for (int v = 0; v < speaker_variant_count; ++v) {
            for (int j = 0; j < text_line_count; ++j) EXPECT_EQ(std::strstr(talk_line(id, v, j), "{F"), nullptr) << id;
        }
    }
    for (int id = 0; id < system_message_count; ++id) {
        for (int j = 0; j < text_line_count; ++j) EXPECT_EQ(std::strstr(system_message(id, j), "{F"), nullptr) << id;
    }
}
