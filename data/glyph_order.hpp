#pragma once

#include <cstdint>

// Cells of the two font sheets. The kana sheet is full; the kanji sheet has 512 cells of which the
// first kanji_glyphs_used hold a character.
constexpr int kana_glyph_count = 256;
constexpr int kanji_glyph_count = 512;
constexpr int kanji_glyphs_used = 442;

// The tables as UTF-8 text, one character per cell in cell order.
extern const char kana_glyph_order_utf8[];
extern const char kanji_glyph_order_utf8[];

// The same tables as 16-bit code page 932 codes (lead byte high); 0 marks an empty kanji entry.
// Built once from the UTF-8 tables.
const uint16_t* kana_glyph_order();
const uint16_t* kanji_glyph_order();

// Which sheet and cell draws a code page 932 character: sheet 0 kana, 1 kanji, -1 none.
struct GlyphCell {
    int8_t sheet;
    int16_t cell;
};
GlyphCell find_glyph(uint16_t sjis_code);

// The n-th UTF-8 character of a table (n from 0) copied into out (at least 5 bytes); false past the end.
bool glyph_utf8_at(const char* table, int n, char* out);
