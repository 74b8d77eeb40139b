#pragma once
// The window font: every double-byte character is one cell of the kana or the kanji sheet, drawn with a
// one-pixel dark shadow in one of 18 text styles that "{X" markup inside a line can switch.

#include <cstdint>

enum TextStyle : int32_t {
    StyleWhite = 0, StyleRed, StyleGreen, StyleBlue, StyleYellow, StyleMagenta, StyleCyan, StyleBlack,
    StyleGrey, StyleDarkRed, StyleDarkGreen, StyleDarkBlue, StyleOlive, StyleDarkRose, StyleSlateBlue,
    StylePink, StyleDullRose, StyleFlashing
};

// One window line: the first `revealed` bytes (-1.0 the whole line) of a NUL-terminated code page 932
// text, glyph cells glyph_advance apart from (x, y).
void draw_text_line(float x, float y, const char* text, int glyph_size, int glyph_advance, int alpha, int style,
                    float revealed);
// A line of the kana grid: the character whose first byte is at the grid cursor (row * 64 + byte
// column) red, every other white; markup has no effect.
void draw_text_line_with_cursor(float x, float y, const char* text, int glyph_size, int glyph_advance, int alpha,
                                int style, float revealed, int cursor, int row);

// 1 when the first character of a equals the glyph-table entry b (both read as one 16-bit code).
int sjis_char_equal(const char* a, const char* b);
