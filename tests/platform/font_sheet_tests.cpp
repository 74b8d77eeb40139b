// The bitmaps the build draws from fonts: their sizes, and that every cell holds ink exactly when its
// table entry holds a character, kept clear of its neighbours.
#include <gtest/gtest.h>

#include <string>

#include "data/glyph_order.hpp"
#include "platform/sprite.hpp"
#include "tools/bmp.hpp"

// A failed read is recorded as a test failure, and the returned image is used anyway.
static RgbImage load(int id, int* depth) {
    RgbImage img;
    EXPECT_TRUE(read_bmp24(std::string(RESOURCE_DIR) + std::to_string(id) + ".bmp", img, depth)) << id;
    return img;
}

// The bounds start out of range (left and top huge, right and bottom -1), so the first ink pixel
// sets them all. The bounds are relative to the cell's corner.
struct Ink {
    int pixels = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// Any pixel with a nonzero channel counts as ink; only pure black is background.
static Ink ink_in(const RgbImage& img, int x0, int y0, int w, int h) {
    Ink ink;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = img.at(x, y);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            ++ink.pixels;
            ink.left = std::min(ink.left, x - x0);
            ink.right = std::max(ink.right, x - x0);
            ink.top = std::min(ink.top, y - y0);
            ink.bottom = std::max(ink.bottom, y - y0);
        }
    }
    return ink;
}

TEST(FontSheetTest, SizesAndDepth) {
    const struct {
        int id, w, h;
    } sheets[] = {{101, 1, 1}, {104, 512, 512}, {105, 512, 512}, {267, 1024, 1024}, {273, 2048, 4096}};
    for (auto s : sheets) {
        int depth = 0;
        const RgbImage img = load(s.id, &depth);
        EXPECT_EQ(depth, 24) << s.id;
        EXPECT_EQ(img.width, s.w) << s.id;
        EXPECT_EQ(img.height, s.h) << s.id;
    }
    int depth = 0;
    const RgbImage white = load(101, &depth);
    ASSERT_EQ(white.rgb.size(), 3u);
    // The AND equals 255 only when every channel is 255, that is, pure white.
    EXPECT_EQ(white.rgb[0] & white.rgb[1] & white.rgb[2], 255);
}

TEST(FontSheetTest, KanaCellsAllHoldAGlyphWithinTheAdvance) {
    int depth = 0;
    const RgbImage kana = load(267, &depth);
    for (int k = 0; k < kana_glyph_count; ++k) {
        // Cells are 64 px in rows of 16: cell 17 starts at (64, 64).
        const Ink ink = ink_in(kana, (k % 16) * 64, (k / 16) * 64, 64, 64);
        EXPECT_GT(ink.pixels, 20) << "kana cell " << k;
        // Drawn at 21 px, 18 apart: ink of at most 17/21 of the cell leaves a gap to the next glyph.
        EXPECT_LE(ink.right - ink.left + 1, 64 * 17 / 21 + 2) << "kana cell " << k;
        // A clear column on each side keeps a glyph from touching its neighbour's cell.
        EXPECT_GE(ink.left, 1) << "kana cell " << k;
        EXPECT_LE(ink.right, 62) << "kana cell " << k;
    }
}

TEST(FontSheetTest, KanjiCellsHoldInkExactlyForUsedEntries) {
    int depth = 0;
    const RgbImage kanji = load(273, &depth);
    for (int k = 0; k < kanji_glyph_count; ++k) {
        // 128 px cells, 16 per row across the 2048-px sheet.
        const Ink ink = ink_in(kanji, (k % 16) * 128, (k / 16) * 128, 128, 128);
        const bool used = k < kanji_glyphs_used && k != 0;  // entry 0 is the full-width space
        if (!used) {
            EXPECT_EQ(ink.pixels, 0) << "kanji cell " << k;
            continue;
        }
        EXPECT_GT(ink.pixels, 150) << "kanji cell " << k;
        // 128 x 18 / 22 = 104 in integer arithmetic.
        EXPECT_LE(ink.right - ink.left + 1, 128 * 18 / 22) << "kanji cell " << k;  // a gap at 22 px, 18 apart
        EXPECT_GE(ink.top, 1) << "kanji cell " << k;
        EXPECT_LE(ink.bottom, 126) << "kanji cell " << k;
    }
}

TEST(FontSheetTest, GlyphTextSheetsHoldExactlyTheirCharacters) {
    for (int id : {104, 105}) {
        int depth = 0;
        const RgbImage sheet = load(id, &depth);
        // Marks the cells that some printable character from 32 to 126 maps to; a negative cell
        // means that character has none.
        bool has_cell[64] = {};
        for (int c = 32; c < 127; ++c) {
            const int cell = glyph_text_cell(char(c));
            if (cell >= 0) has_cell[cell] = true;
        }
        for (int cell = 0; cell < 64; ++cell) {
            // The 512-px sheets hold 8 x 8 cells of 64 px.
            const Ink ink = ink_in(sheet, (cell % 8) * 64, (cell / 8) * 64, 64, 64);
            if (has_cell[cell]) {
                EXPECT_GT(ink.pixels, 20) << id << " cell " << cell;
            } else {
                EXPECT_EQ(ink.pixels, 0) << id << " cell " << cell;
            }
        }
    }
}

TEST(GlyphOrderTest, TablesAreConsistent) {
    // Every kana entry and the 442 kanji entries are distinct double-byte characters, found where they stand.
    for (int k = 0; k < kana_glyph_count; ++k) {
        // Codes from 0x8100 up have a lead byte, so each is a double-byte character.
        const uint16_t code = kana_glyph_order()[k];
        ASSERT_GE(code, 0x8100) << k;
        const GlyphCell cell = find_glyph(code);
        EXPECT_EQ(cell.sheet, 0);
        EXPECT_EQ(cell.cell, k);
    }
    for (int k = 0; k < kanji_glyph_count; ++k) {
        const uint16_t code = kanji_glyph_order()[k];
        // Entries past kanji_glyphs_used must be 0 and are not looked up.
        if (k >= kanji_glyphs_used) {
            EXPECT_EQ(code, 0) << k;
            continue;
        }
        const GlyphCell cell = find_glyph(code);
        EXPECT_EQ(cell.sheet, 1) << k;
        EXPECT_EQ(cell.cell, k) << k;
    }
    EXPECT_EQ(kanji_glyph_order()[441], 0x899F);  // 押
    EXPECT_EQ(find_glyph(0x9D7C).sheet, -1);      // 怖 stays an empty cell
}
