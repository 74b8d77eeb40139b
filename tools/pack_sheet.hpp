#pragma once
// Turning the PNGs that rsvg-convert renders from resources/art/ into the game's 24-bit sheets, where
// pure black is the transparent key. Shared by pack_sheet, art_review and the tests.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmp.hpp"

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first, straight (not premultiplied) alpha

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}

    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

inline bool read_png_rgba(const std::string& path, RgbaImage& img) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    img = RgbaImage(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

inline bool write_png_rgb(const std::string& path, const RgbImage& img) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(img.width);
    png.height = png_uint_32(img.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, img.rgb.data(), 0, nullptr) != 0;
}

// A pixel at least this opaque belongs to the figure and must not turn into the transparent key.
constexpr int kOpaqueAlpha = 128;

// Composites over pure black, the colour the sheets key out. Faint antialiased edges fade to black and so
// become transparent, which keeps outlines clean; a pixel that is mostly opaque but dark enough to round
// to black is lifted to (1, 1, 1) so it does not punch a hole into the figure.
inline RgbImage flatten_over_black(const RgbaImage& src) {
    RgbImage out(src.width, src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            const uint8_t* s = src.at(x, y);
            uint8_t* d = out.at(x, y);
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * s[3] + 127) / 255);
            if (s[3] >= kOpaqueAlpha && d[0] == 0 && d[1] == 0 && d[2] == 0) d[0] = d[1] = d[2] = 1;
        }
    }
    return out;
}

// Copies a picture of exactly one cell's size into cell `cell` (cells counted left to right, then top to
// bottom) and blackens `margin` pixels along each of that cell's borders, so linear filtering never pulls
// a neighbouring cell's colours across. Returns false when the picture does not fit the layout.
inline bool place_in_cell(RgbImage& sheet, const RgbImage& pic, int cell, int cell_w, int cell_h,
                          int margin) {
    if (cell_w <= 0 || cell_h <= 0 || sheet.width % cell_w || sheet.height % cell_h) return false;
    const int cols = sheet.width / cell_w;
    const int rows = sheet.height / cell_h;
    if (cell < 0 || cell >= cols * rows || pic.width != cell_w || pic.height != cell_h) return false;
    const int x0 = (cell % cols) * cell_w;
    const int y0 = (cell / cols) * cell_h;
    for (int y = 0; y < cell_h; ++y) {
        for (int x = 0; x < cell_w; ++x) {
            const bool border = x < margin || y < margin || x >= cell_w - margin || y >= cell_h - margin;
            const uint8_t* s = pic.at(x, y);
            uint8_t* d = sheet.at(x0 + x, y0 + y);
            for (int c = 0; c < 3; ++c) d[c] = border ? 0 : s[c];
        }
    }
    return true;
}
