// Pictures of X windows for the test on a nested Wayland compositor (wayland_test.sh), where the game's
// picture is somewhere inside the compositor's own X window:
//
//   wayland_picture grab WINDOW OUT.bmp          the window's pixels as the X server has them
//   wayland_picture blank PICTURE.bmp            exit 0 when the picture is black all over
//   wayland_picture find WINDOW PICTURE.bmp      prints "X Y", where in the window the picture shows,
//       exit 1 when it shows nowhere
//   wayland_picture at WINDOW X Y PICTURE.bmp    exit 0 when the window shows the picture at X Y
//
// Pictures agree when no pixel differs by more than a few levels in a channel. Exit 2 on an error
// (no display, no such window, an unreadable file).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/bmp.hpp"

static bool read_bmp24(const char* path, RgbImage& img) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t h[54];
    bool ok = std::fread(h, 1, 54, f) == 54 && h[0] == 'B' && h[1] == 'M' && h[28] == 24;
    const auto le = [&](int at) { return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 | uint32_t(h[at + 3]) << 24; };
    const int w = ok ? int(le(18)) : 0, rows = ok ? int(le(22)) : 0;
    ok = ok && w > 0 && rows > 0 && w <= 8192 && rows <= 8192 && std::fseek(f, long(le(10)), SEEK_SET) == 0;
    if (ok) img = RgbImage(w, rows);
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> row(stride);
    for (int y = rows - 1; ok && y >= 0; --y) {
        ok = std::fread(row.data(), 1, stride, f) == stride;
        for (int x = 0; ok && x < w; ++x) {
            img.at(x, y)[0] = row[x * 3 + 2];
            img.at(x, y)[1] = row[x * 3 + 1];
            img.at(x, y)[2] = row[x * 3];
        }
    }
    std::fclose(f);
    return ok;
}

// A window that goes while it is read (the game ending) is an error of the grab, not of the program.
static int ignore_x_error(Display*, XErrorEvent*) { return 0; }

static bool grab_window(const char* window_id, RgbImage& img) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XSetErrorHandler(ignore_x_error);
    const Window w = Window(std::strtoul(window_id, nullptr, 0));
    XWindowAttributes a;
    XImage* image = XGetWindowAttributes(d, w, &a) ? XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap) : nullptr;
    if (image) {
        img = RgbImage(a.width, a.height);
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                img.at(x, y)[0] = uint8_t(p >> 16);
                img.at(x, y)[1] = uint8_t(p >> 8);
                img.at(x, y)[2] = uint8_t(p);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return image != nullptr;
}

static bool pixel_agrees(const RgbImage& a, int ax, int ay, const RgbImage& b, int bx, int by) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.at(ax, ay)[c]) - int(b.at(bx, by)[c])) > 4) return false;
    return true;
}

// Whether the picture shows in the screen with its corner at x y: a coarse grid of its pixels first,
// which rules out almost every wrong place at once, then all of them.
static bool shows_at(const RgbImage& screen, int x, int y, const RgbImage& picture) {
    if (x < 0 || y < 0 || x + picture.width > screen.width || y + picture.height > screen.height) return false;
    for (int py = 0; py < picture.height; py += 37)
        for (int px = 0; px < picture.width; px += 41)
            if (!pixel_agrees(screen, x + px, y + py, picture, px, py)) return false;
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px)
            if (!pixel_agrees(screen, x + px, y + py, picture, px, py)) return false;
    return true;
}

int main(int argc, char** argv) {
    RgbImage screen, picture;
    if (argc == 4 && std::strcmp(argv[1], "grab") == 0) {
        if (!grab_window(argv[2], screen)) return 2;
        return write_bmp24(argv[3], screen) ? 0 : 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "blank") == 0) {
        if (!read_bmp24(argv[2], picture)) return 2;
        for (uint8_t v : picture.rgb)
            if (v > 4) return 1;
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "find") == 0) {
        if (!read_bmp24(argv[3], picture) || !grab_window(argv[2], screen)) return 2;
        for (int y = 0; y + picture.height <= screen.height; ++y) {
            for (int x = 0; x + picture.width <= screen.width; ++x) {
                if (shows_at(screen, x, y, picture)) {
                    std::printf("%d %d\n", x, y);
                    return 0;
                }
            }
        }
        return 1;
    }
    if (argc == 6 && std::strcmp(argv[1], "at") == 0) {
        if (!read_bmp24(argv[5], picture) || !grab_window(argv[2], screen)) return 2;
        return shows_at(screen, std::atoi(argv[3]), std::atoi(argv[4]), picture) ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: wayland_picture grab WINDOW OUT.bmp | blank PICTURE.bmp | find WINDOW PICTURE.bmp | "
                 "at WINDOW X Y PICTURE.bmp\n");
    return 2;
}
