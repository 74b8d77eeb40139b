// The bitmap header check that stands before every decode.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/bitmap_check.hpp"

namespace {

// Defaults describe a 1 x 1, 24-bit, uncompressed picture with the 40-byte info header and one
// pixel row of 3 bytes padded to 4. The field order is the order the cases below fill in by
// position.
struct Header {
    int32_t width = 1, height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t header_size = 40;
    size_t pixel_bytes = 4;  // bytes written after the 54-byte header
};

// Each case name gets its own file under TEST_TMP_DIR, so cases never read one another's bytes.
std::string path_for(const char* name) { return std::string(TEST_TMP_DIR) + "/bitmap_check_" + name + ".bmp"; }

// Little-endian: byte i takes bits 8i to 8i+7, so 54 is written as 0x36 followed by three zero
// bytes.
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Builds the file and info headers followed by pixel_bytes zero bytes; fields left unset, such as
// the image size and palette counts, stay 0.
std::string write_bitmap(const char* name, const Header& h) {
    // The pixel data offset is always 54, even for the 12-byte header.
    std::vector<unsigned char> b(54 + h.pixel_bytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(b.size()));
    put32(b, 10, 54);
    put32(b, 14, h.header_size);
    // The 12-byte core header keeps width and height as 16-bit values at offsets 18 and 20, with
    // planes at 22 and bits at 24. The longer headers use 32-bit sizes at 18 and 22, planes at 26,
    // bits at 28 and compression at 30.
    if (h.header_size == 12) {
        b[18] = uint8_t(h.width), b[19] = uint8_t(h.width >> 8);
        b[20] = uint8_t(h.height), b[21] = uint8_t(h.height >> 8);
        b[22] = 1;
        b[24] = uint8_t(h.bits);
    } else {
        put32(b, 18, uint32_t(h.width));
        put32(b, 22, uint32_t(h.height));
        b[26] = 1;
        b[28] = uint8_t(h.bits);
        put32(b, 30, h.compression);
    }
    const std::string path = path_for(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace

// Pixel bytes follow padded 4-byte rows. For "sheet", 64 x 3 = 192 bytes per row, times 2 rows.
// For "core_header", 2 x 3 = 6 bytes pad to 8, times 2 rows = 16. For "too_wide", 16385 bytes pad
// to 16388, so the data is present and only the width is refused. "too_many_pixels" and
// "run_length" both hold 4 bytes of run-length data, so only the pixel count separates them.
// INT32_MIN has no positive counterpart in 32 bits.
TEST(BitmapCheck, HeadersAreCheckedAgainstTheFileAndASaneSize) {
    struct Case {
        const char* name;
        Header header;
        bool sane;
    } cases[] = {
        {"one_pixel", {}, true},
        {"top_down", {1, -1}, true},
        {"sheet", {64, 2, 24, 0, 40, 64 * 3 * 2}, true},
        {"core_header", {2, 2, 24, 0, 12, 16}, true},
        {"palette_rows_padded", {3, 2, 8, 0, 40, 8}, true},
        // A 54-byte file that claims 30000 x 30000: its decoded size overflows 32-bit arithmetic.
        {"huge_claim", {30000, 30000, 24, 0, 40, 0}, false},
        {"rows_past_the_end", {64, 64, 24, 0, 40, 64 * 3 * 63}, false},
        {"too_wide", {16385, 1, 8, 0, 40, 16388}, false},
        {"too_many_pixels", {16384, 8192, 8, 1, 40, 4}, false},
        {"no_width", {0, 1}, false},
        {"no_height", {1, 0}, false},
        {"lowest_height", {1, INT32_MIN}, false},
        {"odd_bit_depth", {1, 1, 7}, false},
        {"unknown_header", {1, 1, 24, 0, 20}, false},
        // Run-length pictures are smaller than their pixels: only the size limit applies.
        {"run_length", {256, 256, 8, 1, 40, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The verdict comes from the bytes on disk, so each case is written before it is checked.
        EXPECT_EQ(bitmap_file_is_sane(write_bitmap(c.name, c.header).c_str()), c.sane);
    }
}

TEST(BitmapCheck, WhatIsNoBitmapFileIsRefused) {
    const std::string missing = path_for("missing");
    // Removing first makes sure nothing is left from an earlier run.
    std::remove(missing.c_str());
    EXPECT_FALSE(bitmap_file_is_sane(missing.c_str()));

    const std::string text = path_for("text");
    std::FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("not a picture at all, but long enough to hold a header of 54 bytes........", f);
    std::fclose(f);
    EXPECT_FALSE(bitmap_file_is_sane(text.c_str()));

    const std::string truncated = path_for("truncated");
    f = std::fopen(truncated.c_str(), "wb");
    // Six bytes: the magic and part of the size field, well short of the 54-byte header.
    std::fwrite("BM\x3a\0\0\0", 1, 6, f);
    std::fclose(f);
    EXPECT_FALSE(bitmap_file_is_sane(truncated.c_str()));

    const std::string folder = path_for("folder");
    ::mkdir(folder.c_str(), 0755);
    EXPECT_FALSE(bitmap_file_is_sane(folder.c_str()));

    // A named pipe must be refused at once, not waited on.
    const std::string pipe = path_for("pipe");
    // A leftover pipe would make mkfifo fail, so it is removed first.
    std::remove(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_FALSE(bitmap_file_is_sane(pipe.c_str()));
    std::remove(pipe.c_str());
}
