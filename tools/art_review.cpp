// Draws one review picture of the whole art set from the packed sheets, composed the way the game draws
// them: four screens (stage, windows, logo), then every portrait at its in-game size, lit and dimmed.
//
//   art_review RESOURCE_DIR OUT.png

#include <algorithm>
#include <cstdio>
#include <string>

#include "pack_sheet.hpp"

struct Rect {
    int x, y, w, h;
};

// Draws a source rectangle of a keyed sheet scaled into dst, the way a colour-modulated, alpha-blended
// sprite lands on screen: black texels are transparent, the rest is multiplied by `mul` (0..255 per
// channel). Each target pixel averages the texels it covers, which stands in for the game's filtering.
static void draw_sprite(RgbImage& dst, const RgbImage& sheet, Rect src, Rect to, const int mul[3], int alpha) {
    if (to.w <= 0 || to.h <= 0) return;
    for (int py = std::max(0, to.y); py < std::min(dst.height, to.y + to.h); ++py) {
        const int ty0 = src.y + (py - to.y) * src.h / to.h;
        const int ty1 = std::max(ty0 + 1, src.y + (py - to.y + 1) * src.h / to.h);
        for (int px = std::max(0, to.x); px < std::min(dst.width, to.x + to.w); ++px) {
            const int tx0 = src.x + (px - to.x) * src.w / to.w;
            const int tx1 = std::max(tx0 + 1, src.x + (px - to.x + 1) * src.w / to.w);
            int sum[3] = {0, 0, 0};
            int n = 0, inked = 0;
            for (int ty = ty0; ty < ty1; ++ty) {
                for (int tx = tx0; tx < tx1; ++tx) {
                    const uint8_t* t = sheet.at(tx, ty);
                    ++n;
                    if (t[0] | t[1] | t[2]) {
                        ++inked;
                        for (int c = 0; c < 3; ++c) sum[c] += t[c];
                    }
                }
            }
            if (!inked) continue;
            uint8_t* d = dst.at(px, py);
            const int cover = inked * alpha / n;  // 0..255
            for (int c = 0; c < 3; ++c) {
                const int src_c = sum[c] / inked * mul[c] / 255;
                d[c] = uint8_t((d[c] * (255 - cover) + src_c * cover) / 255);
            }
        }
    }
}

static void fill_rect(RgbImage& dst, Rect r, const int rgb[3], int alpha) {
    for (int y = std::max(0, r.y); y < std::min(dst.height, r.y + r.h); ++y) {
        for (int x = std::max(0, r.x); x < std::min(dst.width, r.x + r.w); ++x) {
            uint8_t* d = dst.at(x, y);
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((d[c] * (255 - alpha) + rgb[c] * alpha) / 255);
        }
    }
}

static const int kWhite[3] = {255, 255, 255};
static const int kDimmed[3] = {95, 95, 95};

// A window as the game draws it: the untextured body over the whole rectangle, then the eight frame
// pieces at half size, edges stretched.
static void draw_window(RgbImage& dst, const RgbImage& frame, int ox, int oy, Rect w, const int body[3],
                        int alpha) {
    const int x = ox + w.x, y = oy + w.y;
    fill_rect(dst, {x, y, w.w, w.h}, body, alpha);
    struct Piece {
        int cell;
        Rect to;
    };
    const Piece pieces[8] = {
        {1, {x + 32, y, w.w - 64, 32}},
        {6, {x + 32, y + w.h - 32, w.w - 64, 32}},
        {3, {x, y + 32, 32, w.h - 64}},
        {4, {x + w.w - 32, y + 32, 32, w.h - 64}},
        {0, {x, y, 32, 32}},
        {2, {x + w.w - 32, y, 32, 32}},
        {5, {x, y + w.h - 32, 32, 32}},
        {7, {x + w.w - 32, y + w.h - 32, 32, 32}},
    };
    for (const Piece& p : pieces) draw_sprite(dst, frame, {p.cell * 64, 0, 64, 64}, p.to, kWhite, alpha);
}

// The backdrop covers the screen at 0.75 scale, shifted up and left as the game places it.
static void draw_backdrop(RgbImage& screen, const RgbImage& backdrops, int cell) {
    const Rect src = {(cell % 2) * 1024, (cell / 2) * 1024, 1024, 1024};
    draw_sprite(screen, backdrops, src, {-16, -96, 768, 768}, kWhite, 255);
}

static void blit(RgbImage& dst, const RgbImage& src, int ox, int oy) {
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            for (int c = 0; c < 3; ++c) dst.at(ox + x, oy + y)[c] = src.at(x, y)[c];
}

static void draw_portrait(RgbImage& dst, const RgbImage& portraits, int character, int cx, int y,
                          const int mul[3]) {
    const Rect src = {(character % 8) * 512, (character / 8) * 1024, 512, 1024};
    draw_sprite(dst, portraits, src, {cx - 128, y, 256, 512}, mul, 255);
}

static bool load(const std::string& dir, const char* name, RgbImage& img) {
    if (read_bmp24(dir + "/" + name, img)) return true;
    std::fprintf(stderr, "art_review: cannot read %s/%s\n", dir.c_str(), name);
    return false;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR OUT.png\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    RgbImage logo, frame, backdrops, portraits, icon;
    if (!load(dir, "260.bmp", logo) || !load(dir, "272.bmp", frame) || !load(dir, "286.bmp", backdrops) ||
        !load(dir, "287.bmp", portraits) || !load(dir, "289.bmp", icon))
        return 1;

    RgbImage out(3072, 1552);
    const int grey[3] = {40, 40, 46};
    fill_rect(out, {0, 0, out.width, out.height}, grey, 255);
    const int talk_body[3] = {73, 110, 112};
    const int focus_body[3] = {56, 128, 132};

    // Three stages in play, the speaker lit and stepped forward at the right, the others dimmed.
    const int stages[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 0}};
    for (int s = 0; s < 3; ++s) {
        RgbImage screen(640, 480);
        draw_backdrop(screen, backdrops, s);
        for (int i = 0; i < 4; ++i) {
            const bool speaker = i == 3;
            draw_portrait(screen, portraits, stages[s][i], 128 + 128 * i, 48, speaker ? kWhite : kDimmed);
        }
        draw_window(screen, frame, 0, 0, {64, 336, 512, 128}, talk_body, 223);
        blit(out, screen, s * 656, 0);
    }

    // The first screen: title backdrop, logo, the focused title menu.
    {
        RgbImage screen(640, 480);
        draw_backdrop(screen, backdrops, 3);
        draw_sprite(screen, logo, {0, 0, 512, 512}, {64, -32, 512, 512}, kWhite, 255);
        draw_window(screen, frame, 0, 0, {256, 320, 128, 120}, focus_body, 255);
        blit(out, screen, 3 * 656, 0);
    }

    // The icon at its size and enlarged, and the smallest window the game opens.
    draw_sprite(out, icon, {0, 0, icon.width, icon.height}, {2624, 16, 64, 64}, kWhite, 255);
    draw_sprite(out, icon, {0, 0, icon.width, icon.height}, {2704, 16, 256, 256}, kWhite, 255);
    draw_window(out, frame, 2624, 300, {16, 16, 80, 54}, talk_body, 223);
    draw_window(out, frame, 2624, 300, {120, 16, 200, 120}, focus_body, 255);

    // Every portrait at the size the stage shows it, lit, then dimmed.
    for (int i = 0; i < 12; ++i) {
        draw_portrait(out, portraits, i, 128 + 256 * i, 496, kWhite);
        draw_portrait(out, portraits, i, 128 + 256 * i, 1024 + 16, kDimmed);
    }

    if (!write_png_rgb(argv[2], out)) {
        std::fprintf(stderr, "art_review: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
