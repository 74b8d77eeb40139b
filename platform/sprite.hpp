#pragma once
// Sprites (one textured, coloured quad showing one cell of a sheet), boxes, lines, font text and the
// ASCII glyph text of the two 8 x 8 glyph sheets. Everything on screen is drawn with these.

#include <cstdint>

#include "platform/backend.hpp"

struct Texture;

struct SpriteVertex {
    float x, y, z;
    float rhw;
    uint32_t colour;  // ARGB
    float u, v;
};

struct Sprite {
    int32_t user_flag;     // free for the owner (the stage: "shown")
    Texture* texture;      // null: the quad in its colour alone
    SpriteVertex vertices[4];  // top-left, top-right, bottom-left, bottom-right
    float pos[3];
    float offset[3];
    float anchor[3];
    int16_t width, height;
    int16_t alpha, red, green, blue;
    int32_t angle;
    int16_t cols, rows;
    int16_t cell;
};

struct Vec3 {
    float x, y, z;
};

constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a & 255) << 24 | (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

// Setting and drawing a sprite are inline: most calls pass a sheet's constant cell grid, and with it in
// view the compiler turns the divisions by a power of two into the multiplications they equal exactly.
inline void copy_vector3(float* to, Vec3 from) {
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

inline void build_quad(SpriteVertex* quad, float x, float y, float w, float h, float u, float v, float du, float dv) {
    quad[0] = SpriteVertex{x, y, 0, 1.0f, 0, u, v};
    quad[1] = SpriteVertex{x + w, y, 0, 1.0f, 0, u + du, v};
    quad[2] = SpriteVertex{x, y + h, 0, 1.0f, 0, u, v + dv};
    quad[3] = SpriteVertex{x + w, y + h, 0, 1.0f, 0, u + du, v + dv};
}

// A cell's texture rectangle in a grid of cols x rows cells, as its corner and extent. The left and top
// edges move in a little so that the neighbouring cell never bleeds in.
struct CellUv {
    float u, v, du, dv;
};

inline CellUv cell_uv(int cell, int cols, int rows) {
    return {float(cell % cols) / float(cols) + 0.0001f, float(cell / cols) / float(rows) + 0.0001f,
            1.0f / float(cols) - 0.0001f, 1.0f / float(rows) - 0.0001f};
}

inline void set_sprite_cells(Sprite& s, int16_t width, int16_t height, int16_t cols, int16_t rows, int16_t cell) {
    s.width = width;
    s.height = height;
    s.cols = cols == 0 ? 1 : cols;
    s.rows = rows == 0 ? 1 : rows;
    s.cell = cell;
    const CellUv c = cell_uv(cell, s.cols, s.rows);
    build_quad(s.vertices, s.pos[0], s.pos[1], float(width), float(height), c.u, c.v, c.du, c.dv);
}

inline void set_sprite_colour(Sprite& s, int16_t alpha, int16_t red, int16_t green, int16_t blue) {
    s.alpha = alpha;
    s.red = red;
    s.green = green;
    s.blue = blue;
}

inline void set_sprite(Sprite& s, Vec3 pos, Vec3 offset, Vec3 anchor, int32_t angle, int16_t width, int16_t height,
                int16_t cols, int16_t rows, int16_t cell, int16_t alpha, int16_t red, int16_t green,
                int16_t blue) {
    // The transform's rotation of the old quad would be overwritten at once by the new quad of the
    // cells, so only the values are stored.
    s.angle = angle;
    copy_vector3(s.pos, pos);
    copy_vector3(s.offset, offset);
    copy_vector3(s.anchor, anchor);
    set_sprite_cells(s, width, height, cols, rows, cell);
    set_sprite_colour(s, alpha, red, green, blue);
}

inline void draw_sprite_tinted(Sprite& s, int8_t blend_mode, uint32_t colour) {
    for (SpriteVertex& v : s.vertices) v.colour = colour;
    const SpriteVertex& a = s.vertices[0];
    const SpriteVertex& d = s.vertices[3];
    backend_draw_quad(s.texture, a.x, a.y, d.x - a.x, d.y - a.y, a.u, a.v, d.u, d.v, colour, blend_mode);
}

// The very quad that setting an upright sprite to (x, y), w x h and the cell uv, then drawing it in argb,
// would send; for the glyphs and frame pieces that every frame draws by the hundred, without the sprite.
inline void draw_cell_quad(Texture* texture, float x, float y, int16_t w, int16_t h, CellUv uv, uint32_t argb,
                           int8_t blend_mode) {
    backend_draw_quad(texture, x, y, (x + float(w)) - x, (y + float(h)) - y, uv.u, uv.v, uv.u + uv.du, uv.v + uv.dv,
                      argb, blend_mode);
}

inline void draw_sprite(Sprite& s, int8_t blend_mode) {
    draw_sprite_tinted(s, blend_mode, argb(uint32_t(s.alpha), uint32_t(s.red), uint32_t(s.green), uint32_t(s.blue)));
}

// Moves the quad to anchor + position; parents is a null-terminated list of at most five sprites.
void place_sprite_at(Vec3 position, int16_t angle, Sprite& s, Sprite* const* parents = nullptr);

void rotate_quad(SpriteVertex* quad, int32_t angle, Vec3 point, Vec3 offset);

// Boxes, lines and font text go to the deferred batch: drawn at end_frame above every quad.
void draw_box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t z, int16_t alpha, int16_t red,
              int16_t green, int16_t blue, int32_t style, int32_t thickness);
void draw_hline(int32_t x0, int32_t x1, int32_t y, int32_t z, int16_t alpha, int16_t red, int16_t green,
                int16_t blue, int32_t thickness);
void draw_vline(int32_t x, int32_t y0, int32_t y1, int32_t z, int16_t alpha, int16_t red, int16_t green,
                int16_t blue, int32_t thickness);
void draw_text(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text_sjis, uint32_t argb);
void draw_labelled_number(int32_t x, int32_t y, int32_t value, const char* label, uint32_t argb);
float measure_fps();
void draw_fps(int32_t x, int32_t y);

// An ASCII string from glyph sheet 104 (font 0) or 105 (any other font); max_chars -1 draws all.
void draw_glyph_text(float x, float y, const char* text, int font, int32_t size, int32_t spacing, int16_t alpha,
                     int16_t red, int16_t green, int16_t blue, float max_chars);
// The sheet cell of a glyph-text character, -1 for a character the sheets do not hold.
int glyph_text_cell(char c);

// The shared sprites that live for the whole run.
extern Sprite glyph_sheet_word1;     // bitmap 104
extern Sprite glyph_sheet_word2;     // bitmap 105
extern Sprite window_frame_sheet;    // bitmap 272
extern Sprite window_body_template;  // untextured window body
extern Sprite kana_font_sheet;       // bitmap 267
extern Sprite kanji_font_sheet;      // bitmap 273
extern Sprite backdrop_sprite;       // bitmap 286
extern Sprite logo_sprite;           // bitmap 260
extern Sprite portrait_sheet;        // bitmap 287
