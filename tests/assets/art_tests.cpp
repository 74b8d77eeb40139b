// The packed picture sheets: the layouts the game draws from, the transparent key, and the packer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pack_sheet.hpp"

namespace {

bool inked(const uint8_t* p) { return p[0] | p[1] | p[2]; }

int count_ink(const RgbImage& img, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += inked(img.at(x, y));
    return n;
}

// A patch of transparent key inside a figure, with its bounding box in sheet pixels.
struct Pinhole {
    int size, left, top, right, bottom;
};

// The transparent (pure black) regions of the rectangle that no chain of side-by-side transparent pixels
// joins to the rectangle's border, when smaller than `max_size` pixels: there the backdrop shows through
// the figure. Corner-to-corner steps do not join, so a crack that leaks out only diagonally still counts.
std::vector<Pinhole> find_pinholes(const RgbImage& img, int x0, int y0, int w, int h, int max_size) {
    std::vector<int> region(size_t(w) * h, 0);  // 0 unvisited, 1 reaches the border, 2 enclosed
    std::vector<int> stack;
    std::vector<Pinhole> found;
    auto open = [&](int x, int y) { return !inked(img.at(x0 + x, y0 + y)); };
    auto fill = [&](int sx, int sy, int mark) {
        Pinhole p = {0, sx, sy, sx, sy};
        region[size_t(sy) * w + sx] = mark;
        stack.assign(1, sy * w + sx);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w, y = i / w;
            ++p.size;
            p.left = std::min(p.left, x), p.right = std::max(p.right, x);
            p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                int& r = region[size_t(n[1]) * w + n[0]];
                if (r || !open(n[0], n[1])) continue;
                r = mark;
                stack.push_back(n[1] * w + n[0]);
            }
        }
        return p;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !region[size_t(y) * w + x] && open(x, y))
                fill(x, y, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (region[size_t(y) * w + x] || !open(x, y)) continue;
            const Pinhole p = fill(x, y, 2);
            if (p.size < max_size) found.push_back(p);
        }
    return found;
}

// Smaller than this, an enclosed patch of backdrop is a flaw: the stage draws the sheet at half size, so
// it is a speck or a crack of at most 16 by 16 screen pixels inside the figure. The openings drawn on
// purpose, the crook of an arm raised to the head or held away from the body, enclose several thousand.
constexpr int kPinholeBar = 1024;

RgbImage load_sheet(int id) {
    RgbImage img;
    int depth = 0;
    const std::string path = std::string(RESOURCE_DIR) + "/" + std::to_string(id) + ".bmp";
    EXPECT_TRUE(read_bmp24(path, img, &depth)) << path;
    EXPECT_EQ(depth, 24) << path;
    return img;
}

}  // namespace

TEST(ArtSheets, SizesAndDepth) {
    struct Case {
        int id, width, height;
    };
    const Case cases[] = {{260, 512, 512}, {272, 512, 64}, {286, 2048, 2048}, {287, 4096, 2048}, {289, 64, 64}};
    for (const Case& c : cases) {
        const RgbImage img = load_sheet(c.id);
        EXPECT_EQ(img.width, c.width) << c.id;
        EXPECT_EQ(img.height, c.height) << c.id;
    }
}

TEST(ArtSheets, PortraitCellsHoldTheirCharacters) {
    const RgbImage sheet = load_sheet(287);
    ASSERT_EQ(sheet.width, 4096);
    ASSERT_EQ(sheet.height, 2048);
    for (int cell = 0; cell < 16; ++cell) {
        const int x0 = (cell % 8) * 512, y0 = (cell / 8) * 1024;
        const int ink = count_ink(sheet, x0, y0, 512, 1024);
        if (cell >= 12) {
            EXPECT_EQ(ink, 0) << "cell " << cell << " has no character and must stay transparent";
            continue;
        }
        // A half-body figure fills a good part of the cell, and its head and shoulders sit in the rows
        // that show above the talk window.
        EXPECT_GT(ink, 512 * 1024 / 5) << "cell " << cell;
        EXPECT_GT(count_ink(sheet, x0, y0 + 80, 512, 480), 512 * 480 / 4) << "cell " << cell;
        // Dark outlines show only against a clean background: the outer columns stay mostly empty.
        EXPECT_LT(count_ink(sheet, x0, y0, 32, 560), 32 * 560 / 4) << "cell " << cell;
    }
    // Twelve different pictures, not one file packed twelve times.
    for (int a = 0; a < 12; ++a) {
        for (int b = a + 1; b < 12; ++b) {
            long diff = 0;
            for (int y = 0; y < 1024; y += 2)
                for (int x = 0; x < 512; x += 2)
                    for (int c = 0; c < 3; ++c)
                        diff += std::abs(sheet.at((a % 8) * 512 + x, (a / 8) * 1024 + y)[c] -
                                         sheet.at((b % 8) * 512 + x, (b / 8) * 1024 + y)[c]);
            EXPECT_GT(diff / (256 * 512), 10) << "cells " << a << " and " << b << " look alike";
        }
    }
}

TEST(ArtSheets, PortraitCellsFollowTheCharacterNumbers) {
    // The sources are numbered by character (portrait_03_*.svg is character 3): each cell must hold
    // exactly the picture of its number, so a reordered list in the build cannot swap two faces.
    const RgbImage sheet = load_sheet(287);
    ASSERT_EQ(sheet.width, 4096);
    for (int id = 0; id < 12; ++id) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "portrait_%02d_", id);
        std::string found;
        for (const auto& entry : std::filesystem::directory_iterator(ART_PNG_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".png") found = entry.path().string();
        }
        ASSERT_FALSE(found.empty()) << "no rasterised picture for character " << id;
        RgbaImage png;
        ASSERT_TRUE(read_png_rgba(found, png)) << found;
        RgbImage expected(4096, 2048);
        ASSERT_TRUE(place_in_cell(expected, flatten_over_black(png), id, 512, 1024, 4)) << found;
        int mismatches = 0;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 512; ++x) {
                const int sx = (id % 8) * 512 + x, sy = (id / 8) * 1024 + y;
                const uint8_t* a = sheet.at(sx, sy);
                const uint8_t* b = expected.at(sx, sy);
                mismatches += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
            }
        EXPECT_EQ(mismatches, 0) << "cell " << id << " does not hold " << found;
    }
}

TEST(ArtSheets, PortraitCellBordersAreBlack) {
    const RgbImage sheet = load_sheet(287);
    ASSERT_EQ(sheet.width, 4096);
    const int margin = 2;
    for (int cell = 0; cell < 16; ++cell) {
        const int x0 = (cell % 8) * 512, y0 = (cell / 8) * 1024;
        EXPECT_EQ(count_ink(sheet, x0, y0, 512, margin), 0) << "top of cell " << cell;
        EXPECT_EQ(count_ink(sheet, x0, y0 + 1024 - margin, 512, margin), 0) << "bottom of cell " << cell;
        EXPECT_EQ(count_ink(sheet, x0, y0, margin, 1024), 0) << "left of cell " << cell;
        EXPECT_EQ(count_ink(sheet, x0 + 512 - margin, y0, margin, 1024), 0) << "right of cell " << cell;
    }
}

TEST(ArtSheets, PortraitsHaveNoPinholes) {
    const RgbImage sheet = load_sheet(287);
    ASSERT_EQ(sheet.width, 4096);
    for (int cell = 0; cell < 12; ++cell) {
        const int x0 = (cell % 8) * 512, y0 = (cell / 8) * 1024;
        for (const Pinhole& p : find_pinholes(sheet, x0, y0, 512, 1024, kPinholeBar))
            ADD_FAILURE() << "portrait " << cell << ": the backdrop shows through " << p.size << " px at x "
                          << p.left << "-" << p.right << ", y " << p.top << "-" << p.bottom;
    }
}

TEST(PinholeCheck, FindsOnlyEnclosedSpecks) {
    // '#' is drawn, '.' transparent; a bar of 4 pixels.
    struct Case {
        const char* why;
        std::vector<const char*> rows;
        std::vector<int> sizes;  // the pinholes expected, in scan order of their first pixel
    };
    const Case cases[] = {
        {"a speck inside the figure", {".....", ".###.", ".#.#.", ".###.", "....."}, {1}},
        {"a notch open to the border is outside", {".....", ".#.#.", ".#.#.", ".###.", "....."}, {}},
        {"a crack that leaks out only corner to corner is closed",
         {"......", ".####.", ".#..#.", ".##.#.", "...##.", "......"},
         {3}},
        {"an opening of the bar's size is left alone", {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}, {}},
        {"two specks, each counted apart",
         {".......", ".#####.", ".#.#..#", ".#####.", "......."},
         {1, 2}},
    };
    for (const Case& c : cases) {
        const int h = int(c.rows.size()), w = int(std::strlen(c.rows[0]));
        // Each picture alone, then as one cell of a sheet whose other cells are drawn right up to it:
        // only the cell's own border counts as outside.
        for (const int pad : {0, 3}) {
            RgbImage img(w + 2 * pad, h + 2 * pad);
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    const bool in_cell = x >= pad && y >= pad && x < pad + w && y < pad + h;
                    if (!in_cell || c.rows[y - pad][x - pad] == '#') img.at(x, y)[1] = 200;
                }
            std::vector<int> sizes;
            for (const Pinhole& p : find_pinholes(img, pad, pad, w, h, 4)) sizes.push_back(p.size);
            EXPECT_EQ(sizes, c.sizes) << c.why << (pad ? ", within a sheet" : "");
        }
    }
}

TEST(PinholeCheck, CatchesTheGapInARasterisedFigure) {
    // The fixture, rasterised like the portraits: the 4 by 20 gap between the body's halves is found
    // where it is, and the wide ring above it is not.
    RgbaImage png;
    ASSERT_TRUE(read_png_rgba(ART_PINHOLE_FIXTURE, png)) << ART_PINHOLE_FIXTURE;
    const RgbImage pic = flatten_over_black(png);
    const std::vector<Pinhole> found = find_pinholes(pic, 0, 0, pic.width, pic.height, kPinholeBar);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].left, 46);
    EXPECT_EQ(found[0].right, 49);
    EXPECT_EQ(found[0].top, 80);
    EXPECT_EQ(found[0].bottom, 99);
    EXPECT_EQ(found[0].size, 80);
    // With the bar lifted above it, the ring's inside counts as well: the check sees it, the bar spares it.
    EXPECT_EQ(find_pinholes(pic, 0, 0, pic.width, pic.height, 4 * kPinholeBar).size(), 2u);
}

TEST(ArtSheets, BackdropsHaveNoHolesWhereVisible) {
    const RgbImage sheet = load_sheet(286);
    ASSERT_EQ(sheet.width, 2048);
    for (int cell = 0; cell < 4; ++cell) {
        const int x0 = (cell % 2) * 1024, y0 = (cell / 2) * 1024;
        int holes = 0, first_x = -1, first_y = -1;
        for (int y = 128; y <= 768; ++y) {
            for (int x = 21; x <= 875; ++x) {
                if (inked(sheet.at(x0 + x, y0 + y))) continue;
                if (!holes++) first_x = x, first_y = y;
            }
        }
        EXPECT_EQ(holes, 0) << "backdrop " << cell << " is transparent at (" << first_x << ", " << first_y
                            << ")";
    }
}

TEST(ArtSheets, FramePiecesStretchAndStayInTheBorder) {
    const RgbImage sheet = load_sheet(272);
    ASSERT_EQ(sheet.width, 512);
    ASSERT_EQ(sheet.height, 64);
    auto same = [](const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
    // Edges are stretched along their length, so every slice across them must be the same.
    for (int cell : {1, 6}) {
        for (int y = 0; y < 64; ++y)
            for (int x = 1; x < 64; ++x)
                ASSERT_TRUE(same(sheet.at(cell * 64 + x, y), sheet.at(cell * 64, y)))
                    << "horizontal edge " << cell << " varies at (" << x << ", " << y << ")";
    }
    for (int cell : {3, 4}) {
        for (int y = 1; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_TRUE(same(sheet.at(cell * 64 + x, y), sheet.at(cell * 64 + x, 0)))
                    << "vertical edge " << cell << " varies at (" << x << ", " << y << ")";
    }
    // Which sides of its cell each piece meets the window's outline on: left, top, right, bottom.
    const bool outer[8][4] = {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 0},
                              {0, 0, 1, 0}, {1, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 1}};
    for (int cell = 0; cell < 8; ++cell) {
        // Text starts 16 drawn pixels (32 texels) inside the window: nothing may be drawn there.
        int in_text = 0, on_border = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool near = (outer[cell][0] && x < 32) || (outer[cell][1] && y < 32) ||
                                  (outer[cell][2] && x >= 32) || (outer[cell][3] && y >= 32);
                const bool ink = inked(sheet.at(cell * 64 + x, y));
                (near ? on_border : in_text) += ink;
            }
        }
        EXPECT_EQ(in_text, 0) << "frame piece " << cell << " reaches into the text area";
        EXPECT_GT(on_border, 64) << "frame piece " << cell << " is empty";
    }
}

TEST(ArtSheets, LogoStaysAboveTheMenuAndIconIsDrawn) {
    const RgbImage logo = load_sheet(260);
    ASSERT_EQ(logo.height, 512);
    EXPECT_EQ(count_ink(logo, 0, 0, 512, 32), 0) << "logo above row 32 is cut off by the screen top";
    EXPECT_EQ(count_ink(logo, 0, 351, 512, 161), 0) << "logo below row 350 runs under the title menu";
    EXPECT_GT(count_ink(logo, 0, 32, 512, 319), 512 * 319 / 10);

    const RgbImage icon = load_sheet(289);
    ASSERT_EQ(icon.width, 64);
    EXPECT_GT(count_ink(icon, 0, 0, 64, 64), 64 * 64 / 2);
}

TEST(Packer, FlattensOverTheTransparentKey) {
    struct Case {
        uint8_t r, g, b, a;
        uint8_t want[3];
        const char* why;
    };
    const Case cases[] = {
        {200, 100, 50, 255, {200, 100, 50}, "opaque colour is kept"},
        {0, 0, 0, 255, {1, 1, 1}, "opaque black would be a hole: lifted"},
        {0, 0, 0, 150, {1, 1, 1}, "mostly opaque black edge: lifted"},
        {0, 0, 0, 100, {0, 0, 0}, "faint black edge: transparent"},
        {255, 255, 255, 128, {128, 128, 128}, "half-covered edge darkens"},
        {100, 100, 100, 1, {0, 0, 0}, "faint edge becomes transparent"},
        {255, 0, 0, 0, {0, 0, 0}, "empty stays transparent"},
    };
    RgbaImage src(int(std::size(cases)), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        uint8_t* p = src.at(int(i), 0);
        p[0] = cases[i].r, p[1] = cases[i].g, p[2] = cases[i].b, p[3] = cases[i].a;
    }
    const RgbImage out = flatten_over_black(src);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint8_t* p = out.at(int(i), 0);
        EXPECT_EQ(p[0], cases[i].want[0]) << cases[i].why;
        EXPECT_EQ(p[1], cases[i].want[1]) << cases[i].why;
        EXPECT_EQ(p[2], cases[i].want[2]) << cases[i].why;
    }
}

TEST(Packer, PlacesPicturesInTheirCells) {
    // A sheet of 3 by 2 cells of 4 by 3 pixels; cell 4 is the middle of the bottom row.
    RgbImage sheet(12, 6);
    RgbImage pic(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) pic.at(x, y)[0] = uint8_t(10 + y * 4 + x), pic.at(x, y)[1] = 7;
    ASSERT_TRUE(place_in_cell(sheet, pic, 4, 4, 3, 0));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool in_cell = x >= 4 && x < 8 && y >= 3;
            EXPECT_EQ(sheet.at(x, y)[0], in_cell ? 10 + (y - 3) * 4 + (x - 4) : 0) << x << "," << y;
            EXPECT_EQ(sheet.at(x, y)[1], in_cell ? 7 : 0) << x << "," << y;
        }
    }

    // A margin of 1 keeps only the cell's inner 2 by 1 pixels.
    RgbImage framed(12, 6);
    ASSERT_TRUE(place_in_cell(framed, pic, 0, 4, 3, 1));
    EXPECT_EQ(count_ink(framed, 0, 0, 12, 6), 2);
    EXPECT_EQ(framed.at(1, 1)[0], 15);
    EXPECT_EQ(framed.at(2, 1)[0], 16);

    // Pictures of the wrong size, cells outside the sheet, and cell sizes that do not tile it.
    EXPECT_FALSE(place_in_cell(sheet, RgbImage(4, 4), 0, 4, 3, 0));
    EXPECT_FALSE(place_in_cell(sheet, pic, 6, 4, 3, 0));
    EXPECT_FALSE(place_in_cell(sheet, pic, -1, 4, 3, 0));
    EXPECT_FALSE(place_in_cell(sheet, RgbImage(5, 3), 0, 5, 3, 0));
}

TEST(Packer, ReadsStraightAlphaFromPng) {
    const std::string path = testing::TempDir() + "art_tests_fixture.png";
    const uint8_t pixels[2 * 4] = {255, 128, 0, 255, 10, 20, 30, 64};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 1;
    png.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, pixels, 0, nullptr));
    RgbaImage img;
    ASSERT_TRUE(read_png_rgba(path, img));
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(img.rgba[i], pixels[i]) << i;
    std::remove(path.c_str());
    EXPECT_FALSE(read_png_rgba(path, img));
}
