/*
 * RgbImage keeps pixels as RGB bytes, top row first. write_bmp24 builds the whole file in memory,
 * a 14-byte file header plus a 40-byte info header and then the rows, and writes it in one call.
 * read_bmp24 loads the whole file, parses the same header fields, flips rows to top-first if
 * needed and swaps BGR back to RGB. put_le and get_le handle the little-endian header fields.
 */
#pragma once
// Reading and writing the 24-bit BMP files that hold the game's bitmap resources. Shared by the
// build-time generators and the tests; header-only so each tool stays one file.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3, top row first

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 0) {}

    // No bounds check: x must be in 0..width-1 and y in 0..height-1; the pointer addresses the R,
    // G, B bytes in that order.
    uint8_t* at(int x, int y) { return &rgb[(size_t(y) * width + x) * 3]; }
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

inline void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Bottom-up rows padded to four bytes, BGR order, no compression.
inline bool write_bmp24(const std::string& path, const RgbImage& img) {
    // Rounds each row up to a multiple of four bytes: width 5 gives 15 bytes, (15 + 3) & ~3 = 16,
    // so one pad byte per row.
    const uint32_t stride = (uint32_t(img.width) * 3 + 3) & ~3u;
    const uint32_t data_size = stride * uint32_t(img.height);
    std::vector<uint8_t> out;
    out.reserve(54 + data_size);
    out.push_back('B');
    out.push_back('M');
    put_le(out, 54 + data_size, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);
    put_le(out, uint32_t(img.width), 4);
    put_le(out, uint32_t(img.height), 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);
    put_le(out, data_size, 4);
    // Horizontal and vertical resolution in pixels per metre; readers of this file ignore them.
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    // A positive height in the header means the rows are stored bottom-up, so the last image row
    // goes first.
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        for (uint32_t pad = uint32_t(img.width) * 3; pad < stride; ++pad) out.push_back(0);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Buffered write errors can surface only at close, so a failing fclose also fails the write.
    return std::fclose(f) == 0 && ok;
}

inline uint32_t get_le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
}

// Reads an uncompressed 24-bit BMP (bottom-up or top-down). Also reports the bit depth, so tests can
// insist on 24.
inline bool read_bmp24(const std::string& path, RgbImage& img, int* bit_depth = nullptr) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t offset = get_le(&data[10], 4);
    const int32_t w = int32_t(get_le(&data[18], 4));
    int32_t h = int32_t(get_le(&data[22], 4));
    const int bpp = int(get_le(&data[28], 2));
    const uint32_t compression = get_le(&data[30], 4);
    // Reported before the checks below, so a caller learns the depth of a file that is then
    // refused.
    if (bit_depth) *bit_depth = bpp;
    if (bpp != 24 || compression != 0 || w <= 0 || h == 0) return false;
    const bool top_down = h < 0;
    if (top_down) h = -h;
    const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
    // Computed in 64 bits so a huge stride or height cannot wrap around and pass; this refuses
    // files whose pixel data is cut short.
    if (offset + uint64_t(stride) * uint32_t(h) > data.size()) return false;
    img = RgbImage(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &data[offset + size_t(top_down ? y : h - 1 - y) * stride];
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = row[x * 3 + 2];
            p[1] = row[x * 3 + 1];
            p[2] = row[x * 3 + 0];
        }
    }
    return true;
}
