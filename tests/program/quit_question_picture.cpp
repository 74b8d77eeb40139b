// The quit question as a player sees it, for the test in a real window (quit_question_test.sh):
//
//   quit_question_picture grab WINDOW OUT.bmp       the window's 640 x 480 pixels as the X server has them
//   quit_question_picture same A.bmp B.bmp          exit 0 when the two pictures are the same
//   quit_question_picture window NAME                prints the first top-level window whose name begins
//       with NAME, exit 1 when there is none (names are read as the bytes they are stored in: SDL's boxes
//       name theirs in UTF-8, which xdotool does not read without a locale)
//   quit_question_picture check BEFORE.bmp AFTER.bmp
//       draws, with the game's own font sheets and window drawing on SDL's dummy driver, the question
//       over BEFORE (the screen just before Escape) and compares that with AFTER (the screen with the
//       question open): exit 0 when they agree, so the question on screen is in the game's glyphs.
//   quit_question_picture screens PREFIX KEY...
//       runs the game itself from its start on SDL's dummy drivers, one tick after another, in the
//       working directory (which must hold wav/, as the game's does), and writes PREFIX0.bmp, the screen
//       it comes to rest on, then PREFIXn.bmp, the one it rests on after the nth key (xdotool's names:
//       Escape, space, Up, Down, Left, Right, Return) is pressed for a tick. At rest is unchanged for a
//       second of ticks: counted in the game's own ticks, a busy machine cannot make a pause of it.
//   quit_question_picture await WINDOW EXPECTED.bmp SECONDS OUT.bmp
//       grabs the window until it shows EXPECTED, at most SECONDS, and leaves the last grab in OUT
//   quit_question_picture leaves WINDOW FROM.bmp SECONDS
//       grabs the window until it shows something other than FROM, at most SECONDS
//   quit_question_picture redrawn WINDOW SECONDS
//       has the game draw its window again and waits until it has, at most SECONDS: the game has then
//       taken every key sent before and run a tick with it (a key let go and pressed again before
//       that would be one press held)
//   quit_question_picture find WINDOW PICTURE.bmp
//       prints "X Y", where in the window (a nested compositor's, of any size) the picture shows; exit
//       1 when it shows nowhere. WINDOW+X+Y then names the game's 640 x 480 pixels there, to the
//       commands that grab the window.
// The waits end with 0 when the window came to show what was waited for, 1 when the time ran out, 2
// when the window could not be read (the game has ended).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sprite.hpp"
#include "shell/shell.hpp"
#include "tools/bmp.hpp"
#include "ui/quit_question.hpp"

// A 24-bit bitmap of any sensible size; false for anything else.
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

// A window that is gone while it is read is the game having ended: an answer, not a fault.
static int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The window's pixels from x y, w by h of them (the whole window when w is 0), as the X server has them.
static bool grab_area(Display* d, Window w, int x, int y, int width, int height, RgbImage& img) {
    if (width == 0) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) return false;
        width = a.width;
        height = a.height;
    }
    XImage* image = XGetImage(d, w, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return false;
    img = RgbImage(width, height);
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const unsigned long p = XGetPixel(image, px, py);
            img.at(px, py)[0] = uint8_t(p >> 16);
            img.at(px, py)[1] = uint8_t(p >> 8);
            img.at(px, py)[2] = uint8_t(p);
        }
    }
    XDestroyImage(image);
    return true;
}

// The game's 640 x 480 pixels: a picture of any other size is no screen of the game's.
static bool read_screen(const char* path, RgbImage& img) { return read_bmp24(path, img) && img.width == 640 && img.height == 480; }

// WINDOW is an X window's id, with +X+Y after it where the game's picture is inside a window of
// another program's (a nested compositor's): the game's 640 x 480 pixels from there.
static bool grab_image(Display* d, const char* window_id, RgbImage& img) {
    char* rest = nullptr;
    const Window w = Window(std::strtoul(window_id, &rest, 0));
    int x = 0, y = 0;
    if (*rest == '+') {
        x = int(std::strtol(rest + 1, &rest, 10));
        y = *rest == '+' ? int(std::strtol(rest + 1, nullptr, 10)) : 0;
    }
    return grab_area(d, w, x, y, 640, 480, img);
}

// Where in the window (all of it, of any size) the picture shows: "X Y" printed, exit 1 when it shows
// nowhere. A coarse grid of the picture's pixels first rules out almost every wrong place at once.
static int find(const char* window_id, const char* picture_path) {
    RgbImage picture, screen;
    if (!read_bmp24(picture_path, picture)) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(ignore_x_error);
    const bool grabbed = grab_area(d, Window(std::strtoul(window_id, nullptr, 0)), 0, 0, 0, 0, screen);
    XCloseDisplay(d);
    if (!grabbed) return 2;
    const auto agrees = [&](int x, int y, int px, int py) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(screen.at(x + px, y + py)[c]) - int(picture.at(px, py)[c])) > 4) return false;
        return true;
    };
    for (int y = 0; y + picture.height <= screen.height; ++y) {
        for (int x = 0; x + picture.width <= screen.width; ++x) {
            bool shows = true;
            for (int py = 0; py < picture.height && shows; py += 37)
                for (int px = 0; px < picture.width && shows; px += 41) shows = agrees(x, y, px, py);
            for (int py = 0; py < picture.height && shows; ++py)
                for (int px = 0; px < picture.width && shows; ++px) shows = agrees(x, y, px, py);
            if (shows) {
                std::printf("%d %d\n", x, y);
                return 0;
            }
        }
    }
    return 1;
}

static int grab(const char* window_id, const char* out) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(ignore_x_error);
    RgbImage img;
    const bool ok = grab_image(d, window_id, img);
    XCloseDisplay(d);
    return ok && write_bmp24(out, img) ? 0 : 2;
}

// The yes/no window's side pieces, 12 pixels high, are stretched from the frame sheet through one of a
// few scaled copies of it, and which one depends on the windows drawn in the frames before: left out.
static bool stretched_side(int x, int y) { return y >= 292 && y < 304 && ((x >= 480 && x < 496) || (x >= 560 && x < 576)); }

// Pixels whose colours differ by more than a few levels in some channel.
static int differing(const RgbImage& a, const RgbImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (stretched_side(x, y)) continue;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])) > 4) {
                    ++n;
                    break;
                }
            }
        }
    }
    return n;
}

static int window_named(const char* name) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(ignore_x_error);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XTextProperty p;
            if (!XGetWMName(d, children[i], &p)) continue;
            found = p.value && std::strlen(name) <= p.nitems && std::memcmp(p.value, name, std::strlen(name)) == 0;
            if (found) std::printf("0x%lx\n", children[i]);
            if (p.value) XFree(p.value);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return found ? 0 : 1;
}

static int same(const char* a_path, const char* b_path) {
    RgbImage a, b;
    if (!read_screen(a_path, a) || !read_screen(b_path, b)) return 2;
    return differing(a, b, 0, 0, 640, 480) == 0 ? 0 : 1;
}

static int check(const char* before_path, const char* after_path) {
    RgbImage after;
    if (!read_screen(after_path, after)) return 2;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!backend_init() || !backend_create_window("quit question", 640, 480)) return 2;
    init_globals();
    backend_set_resource_dir(RESOURCE_DIR);
    if (create_device() < 0 || create_sprite_batch() < 0) return 2;
    Texture* before = backend_load_texture(before_path);
    if (!before || load_texture_resource(267, &kana_font_sheet.texture) < 0 ||
        load_texture_resource(273, &kanji_font_sheet.texture) < 0 ||
        load_texture_resource(272, &window_frame_sheet.texture) < 0)
        return 2;

    std::vector<uint32_t> frame(640 * 480);
    begin_frame(0, 0, 0);
    backend_draw_quad(before, 0, 0, 640, 480, 0, 0, 1, 1, argb(255, 255, 255, 255), 0);
    open_quit_question();
    draw_quit_question();
    backend_capture_next_frame(frame.data());
    end_frame();
    RgbImage expected(640, 480);
    for (int i = 0; i < 640 * 480; ++i) {
        expected.rgb[size_t(i) * 3] = uint8_t(frame[size_t(i)] >> 16);
        expected.rgb[size_t(i) * 3 + 1] = uint8_t(frame[size_t(i)] >> 8);
        expected.rgb[size_t(i) * 3 + 2] = uint8_t(frame[size_t(i)]);
    }
    write_bmp24(std::string(after_path) + ".expected.bmp", expected);

    // The question's text and the yes/no, and the whole screen.
    const int text = differing(expected, after, 64, 336, 576, 464);
    const int menu = differing(expected, after, 480, 260, 576, 336);
    const int whole = differing(expected, after, 0, 0, 640, 480);
    std::printf("pixels that differ from the game's own drawing: question %d, yes/no %d, screen %d\n", text, menu,
                whole);
    release_texture(kana_font_sheet.texture);
    release_texture(kanji_font_sheet.texture);
    release_texture(window_frame_sheet.texture);
    backend_destroy_texture(before);
    shutdown_platform();
    backend_destroy_window();
    backend_quit();
    return whole == 0 ? 0 : 1;
}

// --- The screens the game must show ---

static int key_named(const char* name) {
    static const struct {
        const char* name;
        int key;
    } keys[] = {{"Escape", KeyEscape}, {"space", KeySpace}, {"Up", KeyUp},         {"Down", KeyDown},
                {"Left", KeyLeft},     {"Right", KeyRight}, {"Return", KeyReturn}};
    for (const auto& k : keys)
        if (std::strcmp(k.name, name) == 0) return k.key;
    return -1;
}

static RgbImage rgb_of(const std::vector<uint32_t>& frame) {
    RgbImage img(640, 480);
    for (int i = 0; i < 640 * 480; ++i) {
        img.rgb[size_t(i) * 3] = uint8_t(frame[size_t(i)] >> 16);
        img.rgb[size_t(i) * 3 + 1] = uint8_t(frame[size_t(i)] >> 8);
        img.rgb[size_t(i) * 3 + 2] = uint8_t(frame[size_t(i)]);
    }
    return img;
}

// One tick of the game as its loop runs it, the frame it draws kept; false once the game has ended.
static bool game_tick(std::vector<uint32_t>& frame) {
    backend_capture_next_frame(frame.data());
    poll_input();
    if (quit_question_tick && quit_question_tick()) return true;
    return scene_table[current_scene]() >= 0;
}

static int screens(const char* prefix, int key_count, char** keys) {
    for (int k = 0; k < key_count; ++k) {
        if (key_named(keys[k]) < 0) {
            std::fprintf(stderr, "screens: no key named %s\n", keys[k]);
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!backend_init() || !backend_create_window("screens", 640, 480)) return 2;
    init_globals();
    backend_set_resource_dir(RESOURCE_DIR);
    if (init_platform() < 0) return 2;
    // A second at rest; a screen that never rests within ten minutes of ticks is a fault of its own.
    constexpr int rest_ticks = 60, most_ticks = 36000;
    std::vector<uint32_t> frame(640 * 480), last(640 * 480);
    for (int k = 0; k <= key_count; ++k) {
        bool running = true;
        if (k > 0) {
            const int key = key_named(keys[k - 1]);
            input_set_key(key, true);
            running = game_tick(frame);
            input_set_key(key, false);
        }
        int still = 0, ticks = 0;
        while (running && still < rest_ticks && ticks < most_ticks) {
            last = frame;
            running = game_tick(frame);
            still = frame == last ? still + 1 : 0;
            ++ticks;
        }
        if (!running || still < rest_ticks) {
            std::fprintf(stderr, "screens: the game %s after key %d\n", running ? "never came to rest" : "ended", k);
            return 1;
        }
        if (!write_bmp24(std::string(prefix) + std::to_string(k) + ".bmp", rgb_of(frame))) return 2;
    }
    return 0;
}

static double seconds_now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Grabs the window every twentieth of a second until it shows the picture (showing true) or something
// other than it (showing false), at most SECONDS; the last grab in OUT when given.
static int wait_for(const char* window_id, const char* picture, bool showing, const char* seconds, const char* out) {
    RgbImage want, got;
    if (!read_screen(picture, want)) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(ignore_x_error);
    const double end = seconds_now() + std::atof(seconds);
    int status = 1, differ = 0;
    for (;;) {
        if (grab_image(d, window_id, got)) {
            differ = differing(want, got, 0, 0, 640, 480);
            if ((differ == 0) == showing) {
                status = 0;
                break;
            }
        } else {
            // A window that is named but not yet mapped (a game stopped halfway through making it)
            // is waited for; one that is gone ends the wait.
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, Window(std::strtoul(window_id, nullptr, 0)), &a)) {
                status = 2;
                break;
            }
        }
        if (seconds_now() > end) break;
        usleep(50000);
    }
    XCloseDisplay(d);
    if (out && !got.rgb.empty()) write_bmp24(out, got);
    if (status == 1 && showing) std::printf("pixels that still differ from %s: %d\n", picture, differ);
    return status;
}

// The mark is drawn over a corner of the game's window (X lets any client draw on any window) and an
// Expose asks the game to draw the window again, which it does at its next tick, after the events
// queued before it. The mark's colour is none the game's corner shows.
static int redrawn(const char* window_id, const char* seconds) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(ignore_x_error);
    const Window w = Window(std::strtoul(window_id, nullptr, 0));
    constexpr int side = 8;
    constexpr unsigned long mark = 0xFF00FF;
    GC gc = XCreateGC(d, w, 0, nullptr);
    XClearArea(d, w, 0, 0, side, side, True);
    XSetForeground(d, gc, mark);
    XFillRectangle(d, w, gc, 0, 0, side, side);
    XSync(d, False);
    const double end = seconds_now() + std::atof(seconds);
    int status = 1;
    for (;;) {
        XImage* image = XGetImage(d, w, 0, 0, side, side, AllPlanes, ZPixmap);
        if (image) {
            bool marked = true;
            for (int i = 0; i < side * side && marked; ++i) marked = (XGetPixel(image, i % side, i / side) & 0xFFFFFF) == mark;
            XDestroyImage(image);
            if (!marked) {
                status = 0;
                break;
            }
        } else {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, w, &a)) {
                status = 2;
                break;
            }
        }
        if (seconds_now() > end) break;
        usleep(20000);
    }
    XFreeGC(d, gc);
    XCloseDisplay(d);
    return status;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "grab") == 0) return grab(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "same") == 0) return same(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "check") == 0) return check(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "window") == 0) return window_named(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "screens") == 0) return screens(argv[2], argc - 3, argv + 3);
    if (argc == 6 && std::strcmp(argv[1], "await") == 0) return wait_for(argv[2], argv[3], true, argv[4], argv[5]);
    if (argc == 5 && std::strcmp(argv[1], "leaves") == 0) return wait_for(argv[2], argv[3], false, argv[4], nullptr);
    if (argc == 4 && std::strcmp(argv[1], "redrawn") == 0) return redrawn(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "find") == 0) return find(argv[2], argv[3]);
    std::fprintf(stderr, "usage: quit_question_picture grab WINDOW OUT.bmp | same A.bmp B.bmp | check BEFORE.bmp AFTER.bmp | window NAME\n"
                         "    | screens PREFIX KEY... | await WINDOW EXPECTED.bmp SECONDS OUT.bmp | leaves WINDOW FROM.bmp SECONDS\n"
                         "    | redrawn WINDOW SECONDS | find WINDOW PICTURE.bmp\n");
    return 2;
}
