#include "platform/sprite.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/graphics.hpp"

Sprite glyph_sheet_word1;
Sprite glyph_sheet_word2;
Sprite window_frame_sheet;
Sprite window_body_template;
Sprite kana_font_sheet;
Sprite kanji_font_sheet;
Sprite backdrop_sprite;
Sprite logo_sprite;
Sprite portrait_sheet;

// std::trunc exactly (the sign of a zero and NaN included), without the library call that x86-64's
// baseline instruction set needs for it: every float of 2^23 or more is whole already.
static inline float trunc_exact(float x) {
    return std::fabs(x) < 8388608.0f ? std::copysign(float(int32_t(x)), x) : x;
}

void rotate_quad(SpriteVertex* quad, int32_t angle, Vec3 point, Vec3 offset) {
    const float cx = point.x + offset.x;
    const float cy = point.y + offset.y;
    if (angle == 0) {
        // Every sprite of the game: x cos 0 - y sin 0 is x exactly, so only the truncation is left.
        for (int i = 0; i < 4; ++i) {
            quad[i].x = trunc_exact(quad[i].x - cx) + cx;
            quad[i].y = trunc_exact(quad[i].y - cy) + cy;
            quad[i].z = trunc_exact(quad[i].z);
        }
        return;
    }
    const float a = float(angle) * 0.017453292f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    for (int i = 0; i < 4; ++i) {
        const float x = quad[i].x - cx;
        const float y = quad[i].y - cy;
        quad[i].x = trunc_exact(x * c - y * s) + cx;
        quad[i].y = trunc_exact(x * s + y * c) + cy;
        quad[i].z = trunc_exact(quad[i].z);
    }
}

static Vec3 vec(const float* v) { return Vec3{v[0], v[1], v[2]}; }

// Four floats side by side, for the unrotated turns of an upright quad's two x and two y values.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

static inline Int4 bits_of(Float4 f) {
    Int4 i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

static inline Float4 float_of(Int4 i) {
    Float4 f;
    std::memcpy(&f, &i, sizeof f);
    return f;
}

// trunc_exact(x - c) + c on four values at once, bit for bit: the truncation through int32_t of the
// values under 2^23 (the others, NaN among them, are whole already and stay), the sign put back.
static inline Float4 settle4(Float4 x, Float4 c) {
    const Float4 d = x - c;
    const Int4 bits = bits_of(d);
    const Int4 sign = bits & int32_t(0x80000000u);
    const Int4 small = float_of(bits & 0x7FFFFFFF) < 8388608.0f;  // all ones where so
    const Float4 in_range = float_of(bits & small);                // 0 where not
    const Float4 t = __builtin_convertvector(__builtin_convertvector(in_range, Int4), Float4);
    const Int4 truncated = (bits_of(t) & 0x7FFFFFFF) | sign;
    return float_of((truncated & small) | (bits & ~small)) + c;
}

void place_sprite_at(Vec3 position, int16_t angle, Sprite& s, Sprite* const* parents) {
    s.pos[0] = s.anchor[0] + position.x;
    s.pos[1] = s.anchor[1] + position.y;
    s.pos[2] = s.anchor[2] + position.z;
    const int cols = s.cols == 0 ? 1 : s.cols;
    const int rows = s.rows == 0 ? 1 : s.rows;
    const float u = float(s.cell % cols) / float(cols), du = 1.0f / float(cols);
    const float v = float(s.cell / cols) / float(rows), dv = 1.0f / float(rows);
    bool level = s.angle == 0 && angle == 0;
    for (int i = 0; level && parents && i < 5 && parents[i]; ++i) level = parents[i]->angle == 0;
    if (level) {
        // No turn anywhere (every sprite of the game): the quad stays upright, so its corners share two
        // x and two y values, and its z stays the 0 that truncates to itself. The same turns in the same
        // order on those four values alone give every corner bit for bit.
        Float4 e = {s.pos[0], s.pos[0] + float(s.width), s.pos[1], s.pos[1] + float(s.height)};
        const float cx = s.pos[0] + s.offset[0], cy = s.pos[1] + s.offset[1];
        e = settle4(e, Float4{cx, cx, cy, cy});
        for (int i = 0; parents && i < 5 && parents[i]; ++i) {
            const float px = parents[i]->pos[0] + parents[i]->offset[0];
            const float py = parents[i]->pos[1] + parents[i]->offset[1];
            e = settle4(e, Float4{px, px, py, py});
        }
        const float ox = position.x + 0.0f, oy = position.y + 0.0f;
        e = settle4(e, Float4{ox, ox, oy, oy});
        s.vertices[0] = SpriteVertex{e[0], e[2], 0, 1.0f, 0, u, v};
        s.vertices[1] = SpriteVertex{e[1], e[2], 0, 1.0f, 0, u + du, v};
        s.vertices[2] = SpriteVertex{e[0], e[3], 0, 1.0f, 0, u, v + dv};
        s.vertices[3] = SpriteVertex{e[1], e[3], 0, 1.0f, 0, u + du, v + dv};
        return;
    }
    build_quad(s.vertices, s.pos[0], s.pos[1], float(s.width), float(s.height), u, v, du, dv);
    rotate_quad(s.vertices, s.angle, vec(s.pos), vec(s.offset));
    for (int i = 0; parents && i < 5 && parents[i]; ++i) {
        rotate_quad(s.vertices, parents[i]->angle, vec(parents[i]->pos), vec(parents[i]->offset));
    }
    rotate_quad(s.vertices, angle, position, Vec3{0, 0, 0});
}

void draw_hline(int32_t x0, int32_t x1, int32_t y, int32_t, int16_t alpha, int16_t red, int16_t green,
                int16_t blue, int32_t thickness) {
    // One t x t square per pixel from x0 to x1 inclusive, merged into the one rectangle they cover.
    if (x1 < x0 || thickness <= 0) return;
    batch_fill(x0, y, x1 - x0 + thickness, thickness, argb(uint32_t(alpha), uint32_t(red), uint32_t(green), uint32_t(blue)));
}

void draw_vline(int32_t x, int32_t y0, int32_t y1, int32_t, int16_t alpha, int16_t red, int16_t green,
                int16_t blue, int32_t thickness) {
    if (y1 < y0 || thickness <= 0) return;
    batch_fill(x, y0, thickness, y1 - y0 + thickness, argb(uint32_t(alpha), uint32_t(red), uint32_t(green), uint32_t(blue)));
}

void draw_box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t z, int16_t alpha, int16_t red,
              int16_t green, int16_t blue, int32_t style, int32_t thickness) {
    if (style == 1 || style == 2) {
        batch_fill(x0, y0, x1 - x0, y1 - y0, argb(uint32_t(alpha), uint32_t(red), uint32_t(green), uint32_t(blue)));
        if (style == 1) return;
        alpha = 255;
    }
    draw_hline(x0, x1, y0, z, alpha, red, green, blue, thickness);
    draw_hline(x0, x1, y1, z, alpha, red, green, blue, thickness);
    draw_vline(x0, y0, y1, z, alpha, red, green, blue, thickness);
    draw_vline(x1, y0, y1, z, alpha, red, green, blue, thickness);
}

void draw_text(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text_sjis, uint32_t colour) {
    batch_text(left, top, right, bottom, text_sjis, colour);
}

void draw_labelled_number(int32_t x, int32_t y, int32_t value, const char* label, uint32_t colour) {
    char text[32];
    if (label == nullptr || label[0] == '\0') {
        std::snprintf(text, sizeof text, "%d", int(value));
    } else {
        std::snprintf(text, sizeof text, "%s:%d", label, int(value));
    }
    draw_text(x, y, x + 30 * int32_t(std::strlen(text)), y + 30, text, colour);
}

float measure_fps() {
    static bool started = false;
    static uint32_t window_start = 0;
    static int calls = 0;
    static float fps = 0.0f;
    const uint32_t now = platform_clock();
    if (!started) {
        started = true;
        window_start = now;
    }
    const uint32_t elapsed = now - window_start;
    if (elapsed >= 1000) {
        fps = float(calls) / (float(elapsed) / 1000.0f);
        window_start = now;
        calls = 0;
    }
    ++calls;
    return fps;
}

void draw_fps(int32_t x, int32_t y) { draw_labelled_number(x, y, int32_t(measure_fps()), "FPS", argb(255, 255, 255, 255)); }

int glyph_text_cell(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '0' && c <= '9') return c - 16;
    switch (c) {
    case '+': return 26;
    case '-': return 27;
    case '*': return 28;
    case '/': return 29;
    case '.': return 30;
    case ':': return 31;
    case 'C': return 48;
    case '[': return 49;
    case ']': return 50;
    case '!': return 51;
    case '#': return 52;
    case '$': return 53;
    case '&': return 54;
    case '(': return 55;
    case ')': return 56;
    case '=': return 57;
    case '~': return 58;
    case '|': return 59;
    case 'L': return 60;
    case 'R': return 61;
    default: return -1;
    }
}

void draw_glyph_text(float x, float y, const char* text, int font, int32_t size, int32_t spacing, int16_t alpha,
                     int16_t red, int16_t green, int16_t blue, float max_chars) {
    char copy[64];
    std::strncpy(copy, text, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    const int length = int(std::strlen(copy));
    int n = length;
    if (max_chars != -1.0f && max_chars < float(length)) n = max_chars < 0 ? 0 : int(max_chars);
    Sprite& sheet = font == 0 ? glyph_sheet_word1 : glyph_sheet_word2;
    for (int i = 0; i < n; ++i) {
        const int cell = glyph_text_cell(copy[i]);
        if (cell < 0) continue;  // a space or a character the sheets lack: an empty column
        set_sprite(sheet, {x + float(i * spacing), y, 0}, {0, 0, 0}, {0, 0, 0}, 0, int16_t(size), int16_t(size), 8, 8,
                   int16_t(cell), alpha, red, green, blue);
        draw_sprite(sheet, 0);
    }
}
