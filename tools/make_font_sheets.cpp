// Draws the bitmaps that come from fonts and geometry, white on pure black, as 24-bit BMP files:
//   101  one white pixel (the fill of boxes and lines)
//   104  ASCII glyph sheet, bold   (512 x 512, 8 x 8 cells of 64)
//   105  ASCII glyph sheet, book   (same layout)
//   267  kana sheet  (1024 x 1024, 16 x 16 cells of 64),  cell k = kana_glyph_order[k]
//   273  kanji sheet (2048 x 4096, 16 x 32 cells of 128), cell k = kanji_glyph_order[k]
//
// The game draws these cells small (a kanji cell of 128 at 22 px, a kana cell of 64 at 21 px) with
// linear filtering and no mipmaps, so thin strokes of a glyph rendered at cell size would break up.
// Each glyph is therefore rendered by the font at the size it is seen, then enlarged smoothly into its
// cell: sampling the cell back down at that size gives the font's own small rendering.
//
// usage: make_font_sheets OUT_DIR KANJI_FONT ASCII_BOLD_FONT ASCII_BOOK_FONT

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/glyph_order.hpp"
#include "tools/bmp.hpp"

struct Gray {
    int size = 0;
    std::vector<float> v;  // size * size, 0..1
};

// One glyph rendered by the font, centred in a size x size box.
static Gray render_glyph(TTF_Font* font, const char* utf8, int box) {
    Gray g;
    g.size = box;
    g.v.assign(size_t(box) * box, 0.0f);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return g;
    const int ox = (box - argb->w) / 2;
    const int oy = (box - argb->h) / 2;
    for (int y = 0; y < argb->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const int bx = ox + x, by = oy + y;
            if (bx < 0 || by < 0 || bx >= box || by >= box) continue;
            g.v[size_t(by) * box + bx] = float(row[x] >> 24) / 255.0f;
        }
    }
    SDL_FreeSurface(argb);
    return g;
}

// Bilinear enlargement of the box into a cell of the sheet. Faint texels become pure black, which the
// game keys out, so the glyph keeps a clean edge instead of an opaque grey fringe.
static void blit_enlarged(const Gray& g, RgbImage& sheet, int cell_x, int cell_y, int cell) {
    const float scale = float(g.size) / float(cell);
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            const float sx = (float(x) + 0.5f) * scale - 0.5f;
            const float sy = (float(y) + 0.5f) * scale - 0.5f;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const float fx = sx - float(x0), fy = sy - float(y0);
            auto at = [&](int px, int py) {
                if (px < 0 || py < 0 || px >= g.size || py >= g.size) return 0.0f;
                return g.v[size_t(py) * g.size + px];
            };
            const float v = (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                            (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
            // Brightened, so that a stroke averaged back down to its small size is still white.
            const int level = v < 0.12f ? 0 : int(std::lround(std::min(1.0f, v * 1.6f) * 255.0f));
            uint8_t* p = sheet.at(cell_x + x, cell_y + y);
            p[0] = p[1] = p[2] = uint8_t(level);
        }
    }
}

static bool write(const std::string& dir, int id, const RgbImage& img) {
    const std::string path = dir + "/" + std::to_string(id) + ".bmp";
    if (!write_bmp24(path, img)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

static TTF_Font* open_font(const char* path, int size) {
    TTF_Font* f = TTF_OpenFont(path, size);
    if (!f) std::fprintf(stderr, "cannot open font %s: %s\n", path, TTF_GetError());
    return f;
}

// Lays a table of characters into a sheet of cols columns.
static void draw_table(TTF_Font* font, const char* table, int entries, int cols, int cell, int box, RgbImage& sheet) {
    char ch[8];
    for (int k = 0; k < entries && glyph_utf8_at(table, k, ch); ++k) {
        blit_enlarged(render_glyph(font, ch, box), sheet, (k % cols) * cell, (k / cols) * cell, cell);
    }
}

// The characters of the glyph text sheets, by cell.
static std::string ascii_cell_char(int cell) {
    if (cell <= 25) return std::string(1, char('a' + cell));
    if (cell >= 32 && cell <= 41) return std::string(1, char('0' + cell - 32));
    static const char* const symbols[] = {"+", "-", "*", "/", ".", ":"};
    if (cell >= 26 && cell <= 31) return symbols[cell - 26];
    static const char* const more[] = {"C", "[", "]", "!", "#", "$", "&", "(", ")", "=", "~", "|", "L", "R"};
    if (cell >= 48 && cell <= 61) return more[cell - 48];
    return "";
}

static RgbImage ascii_sheet(TTF_Font* font) {
    RgbImage sheet(512, 512);
    for (int cell = 0; cell < 64; ++cell) {
        const std::string c = ascii_cell_char(cell);
        if (c.empty()) continue;
        blit_enlarged(render_glyph(font, c.c_str(), 14), sheet, (cell % 8) * 64, (cell / 8) * 64, 64);
    }
    return sheet;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUT_DIR KANJI_FONT ASCII_BOLD_FONT ASCII_BOOK_FONT\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    // Kanji are seen at 22 px, kana at 21 px, both 18 px apart: glyphs of about 17 px leave a gap.
    TTF_Font* kanji_font = open_font(argv[2], 17);
    TTF_Font* kana_font = open_font(argv[2], 17);
    TTF_Font* bold = open_font(argv[3], 12);
    TTF_Font* book = open_font(argv[4], 12);
    if (!kanji_font || !kana_font || !bold || !book) return 1;

    RgbImage white(1, 1);
    white.rgb = {255, 255, 255};

    RgbImage kana(1024, 1024);
    draw_table(kana_font, kana_glyph_order_utf8, kana_glyph_count, 16, 64, 21, kana);
    RgbImage kanji(2048, 4096);
    draw_table(kanji_font, kanji_glyph_order_utf8, kanji_glyph_count, 16, 128, 22, kanji);

    const bool ok = write(out, 101, white) && write(out, 104, ascii_sheet(bold)) && write(out, 105, ascii_sheet(book)) &&
                    write(out, 267, kana) && write(out, 273, kanji);
    TTF_CloseFont(kanji_font);
    TTF_CloseFont(kana_font);
    TTF_CloseFont(bold);
    TTF_CloseFont(book);
    TTF_Quit();
    return ok ? 0 : 1;
}
