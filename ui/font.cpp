#include "ui/font.hpp"

#include <cstring>

#include "data/glyph_order.hpp"
#include "platform/encoding.hpp"
#include "platform/random.hpp"
#include "platform/sprite.hpp"

struct Rgb {
    int16_t r, g, b;
};

static constexpr Rgb style_colours[17] = {
    {251, 251, 255}, {255, 95, 95},  {95, 255, 95},  {63, 63, 255},  {255, 255, 63}, {255, 63, 191},
    {63, 191, 255},  {63, 63, 63},   {159, 159, 159}, {159, 63, 63}, {63, 159, 63},  {63, 63, 159},
    {159, 159, 63},  {159, 63, 95},  {63, 95, 159},  {255, 127, 191}, {191, 95, 127},
};

// Flashing text: one draw per examined byte; the last entry (16) keeps the colour.
static constexpr Rgb flashing_colours[16] = {
    {251, 251, 255}, {255, 95, 95},  {95, 255, 95},  {95, 95, 255},  {255, 255, 63}, {255, 63, 191},
    {63, 191, 255},  {63, 63, 63},   {159, 159, 159}, {159, 63, 63}, {63, 159, 63},  {63, 63, 159},
    {159, 159, 63},  {159, 63, 95},  {63, 95, 159},  {255, 159, 223},
};

static int markup_style(char letter) {
    switch (letter) {
    case 'W': return StyleWhite;
    case 'R': return StyleRed;
    case 'G': return StyleGreen;
    case 'B': return StyleBlue;
    case 'Y': return StyleYellow;
    case 'M': return StyleMagenta;
    case 'C': return StyleCyan;
    case 'K': return StyleBlack;
    case 'F': return StyleFlashing;
    default: return -1;
    }
}

static void colour_for_style(int style, Rgb& colour) {
    if (style >= 0 && style < 17) {
        colour = style_colours[style];
    } else if (style == StyleFlashing) {
        const int r = game_rand() % 17;
        if (r < 16) colour = flashing_colours[r];
    }
}

// A glyph with its shadow one pixel down and right, both from the same cell of a sheet of cols x rows
// cells: the very quads that setting the sheet's sprite to the cell and drawing it moved, then as it is,
// would send. Only the last glyph of a line is ever seen in the sheet's sprite, so the line leaves it
// there once at its end (keep_last_cell); glyphs are most of what every frame draws.
struct SheetCell {
    bool drawn = false;  // whether any glyph of the line came from the sheet
    int16_t cell = 0, size = 0;
    float x = 0;
    Rgb colour{};
};

// cell is a cell of the sheet, never negative. Inlined into the line's loop, where its arguments are
// already in registers.
template <int16_t cols, int16_t rows>
[[gnu::always_inline]] static inline void draw_cell(SheetCell& last, Sprite& sheet, int cell, float x, float y,
                                                    int size, uint32_t shadow_argb, uint32_t lit_argb, Rgb colour) {
    const int16_t s = int16_t(size);
    const CellUv uv = cell_uv(cell, cols, rows);
    draw_cell_quad(sheet.texture, x + 1.0f, y + 1.0f, s, s, uv, shadow_argb, 0);
    draw_cell_quad(sheet.texture, x, y, s, s, uv, lit_argb, 0);
    last.drawn = true;
    last.cell = int16_t(cell);
    last.size = s;
    last.x = x;
    last.colour = colour;
}

template <int16_t cols, int16_t rows>
static void keep_last_cell(Sprite& sheet, const SheetCell& last, float y, int alpha) {
    if (!last.drawn) return;
    const Rgb& k = last.colour;
    set_sprite(sheet, {last.x, y, 0}, {0, 0, 0}, {0, 0, 0}, 0, last.size, last.size, cols, rows, last.cell,
               int16_t(alpha), k.r, k.g, k.b);
    const uint32_t drawn = argb(uint32_t(sheet.alpha), uint32_t(k.r), uint32_t(k.g), uint32_t(k.b));
    for (SpriteVertex& corner : sheet.vertices) corner.colour = drawn;
}

// The glyph tables never change once built: a line's lookups go through a small cache of the codes met
// so far, in front of the tables' own function.
[[gnu::always_inline]] static inline GlyphCell cached_glyph(uint16_t code) {
    struct Entry {
        uint32_t key;  // the code + 1; 0 an empty entry
        GlyphCell cell;
    };
    static Entry cache[1024];
    Entry& e = cache[(code & 0xFF) | (code >> 8 & 3) << 8];
    if (e.key != uint32_t(code) + 1) e = Entry{uint32_t(code) + 1, find_glyph(code)};
    return e.cell;
}

// Full-width forms of the ASCII digits and the period, which the font draws from the kana sheet.
static uint16_t full_width_of(char c) {
    if (c >= '0' && c <= '9') return uint16_t(0x824F + (c - '0'));  // ０..９
    if (c == '.') return 0x8144;                                      // ．
    return 0;
}

static void draw_line(float x, float y, const char* text, int glyph_size, int glyph_advance, int alpha, int style,
                      float revealed, int cursor, int row, bool with_cursor) {
    if (text[0] == '\0') return;  // an empty line draws nothing: most lines of most windows are empty
    const int length = int(std::strlen(text));
    int n = length;
    if (revealed != -1.0f && revealed < float(length)) n = int(revealed);

    int current = style;
    Rgb colour{255, 255, 255};
    int coloured = -1;  // the style the colour was last looked up for (a style of -1 looks up nothing)
    // A glyph's colour and its shadow's, as the sheet's sprite with the line's alpha would give them.
    const int16_t a = int16_t(alpha);
    const uint32_t shadow = argb(uint32_t(a), 31, 31, 31);
    uint32_t lit = argb(uint32_t(a), uint32_t(colour.r), uint32_t(colour.g), uint32_t(colour.b));
    int column = 0;
    int i = 0;
    SheetCell last_kana, last_kanji;
    while (i < n) {
        if (with_cursor) current = (i == cursor % 64 && row == cursor / 64) ? StyleRed : StyleWhite;
        // The colour is looked up again only when the style changes; flashing draws lots every byte.
        if (current != coloured || current == StyleFlashing) {
            colour_for_style(current, colour);
            coloured = current;
            lit = argb(uint32_t(a), uint32_t(colour.r), uint32_t(colour.g), uint32_t(colour.b));
        }
        const float cx = x + float(column * glyph_advance);
        const uint8_t b = uint8_t(text[i]);
        if (sjis_is_lead_byte(b)) {
            // A lead byte before the terminator matches nothing: an empty cell, and the scan ends.
            const uint16_t code = uint16_t(b << 8 | uint8_t(text[i + 1]));
            const GlyphCell g = text[i + 1] != '\0' ? cached_glyph(code) : GlyphCell{-1, 0};
            if (g.sheet == 0) {
                draw_cell<16, 16>(last_kana, kana_font_sheet, g.cell, cx, y, glyph_size - 1, shadow, lit, colour);
            } else if (g.sheet == 1) {
                draw_cell<16, 32>(last_kanji, kanji_font_sheet, g.cell, cx, y, glyph_size, shadow, lit, colour);
            }
            ++column;
            i += 2;
            continue;
        }
        const char c = char(b);
        if (const uint16_t wide = full_width_of(c)) {
            const GlyphCell g = cached_glyph(wide);
            if (g.sheet == 0)
                draw_cell<16, 16>(last_kana, kana_font_sheet, g.cell, cx, y, glyph_size, shadow, lit, colour);
            ++column;
        } else if (c == '{') {
            const int s = markup_style(text[i + 1]);
            if (s >= 0) current = s;
        } else if (c == '}') {
            current = style;
        }
        ++i;
    }
    keep_last_cell<16, 16>(kana_font_sheet, last_kana, y, alpha);
    keep_last_cell<16, 32>(kanji_font_sheet, last_kanji, y, alpha);
}

void draw_text_line(float x, float y, const char* text, int glyph_size, int glyph_advance, int alpha, int style,
                    float revealed) {
    draw_line(x, y, text, glyph_size, glyph_advance, alpha, style, revealed, 0, 0, false);
}

void draw_text_line_with_cursor(float x, float y, const char* text, int glyph_size, int glyph_advance, int alpha,
                                int style, float revealed, int cursor, int row) {
    draw_line(x, y, text, glyph_size, glyph_advance, alpha, style, revealed, cursor, row, true);
}

static uint16_t first_code(const char* s) {
    const uint8_t hi = uint8_t(s[0]);
    const uint8_t lo = hi != 0 ? uint8_t(s[1]) : 0;
    return uint16_t(hi << 8 | lo);
}

int sjis_char_equal(const char* a, const char* b) { return first_code(a) == first_code(b) ? 1 : 0; }
