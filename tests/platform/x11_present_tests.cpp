// The game's window on an X server of the test's own (Xvfb), where the test is the other clients: one
// that holds the server still (a frame the server has not copied yet is never drawn into again), one
// that gives the window another size (the picture scaled to fit, centred, black around it), and a small
// window manager that frames the window (the whole of it centred).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/backend.hpp"
#include "platform/backend_sdl_xshm.hpp"

#if __has_include(<X11/Xlib.h>)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

// An Xvfb on a display number it picks itself (one no other server holds), ended with the test. With
// an authority file it lets in only the clients that show one of its cookies.
struct OwnXServer {
    pid_t pid = -1;
    std::string name;
    std::string screen = "800x600x24";
    bool start(const std::string& authority = "") {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(fds[1]);
            if (authority.empty())
                execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                      "tcp", "-noreset", nullptr);
            else
                execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                      "tcp", "-noreset", "-auth", authority.c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        // Written once the server is ready, in two writes that end with a newline: closing the pipe
        // before the second makes the server's write fail, and the server end itself.
        char number[16] = {};
        size_t n = 0;
        char c = 0;
        while (n < sizeof number - 1 && read(fds[0], &c, 1) == 1 && c != '\n') number[n++] = c;
        close(fds[0]);
        if (n == 0 || c != '\n') return false;
        name = ":" + std::to_string(std::atoi(number));
        if (!authority.empty()) return true;  // it would refuse the test too
        if (Display* d = XOpenDisplay(name.c_str())) {
            XCloseDisplay(d);
            return true;
        }
        return false;
    }
    ~OwnXServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(X11PresentTest, AFrameStillToBeCopiedByTheServerIsWaitedForBeforeItIsDrawnAgain) {
    OwnXServer server;
    if (!server.start()) GTEST_SKIP() << "no Xvfb to run on";
    setenv("DISPLAY", server.name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("x11 present", 0, 0, 640, 480, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    if (!x11_present_open(window)) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        GTEST_SKIP() << "built without the shared-memory frames";
    }
    // Two frames shown while another client holds the server: neither put has been carried out.
    Display* other = XOpenDisplay(server.name.c_str());
    ASSERT_NE(other, nullptr);
    XGrabServer(other);
    XSync(other, False);
    for (uint32_t colour : {0xFF0000u, 0x00FF00u}) {
        SDL_Surface* f = x11_present_frame(640, 480);
        ASSERT_NE(f, nullptr);
        SDL_FillRect(f, nullptr, colour);
        x11_present_show(0, 0, 640, 480, false);
    }
    std::atomic<bool> released{false};
    std::thread release([&] {
        usleep(200000);
        released = true;
        XUngrabServer(other);
        XFlush(other);
    });
    // The first frame again: handed out only once the server has copied the red one out of it.
    SDL_Surface* again = x11_present_frame(640, 480);
    EXPECT_TRUE(released.load());
    release.join();
    EXPECT_NE(again, nullptr);
    x11_present_close();
    XCloseDisplay(other);
    SDL_DestroyWindow(window);
    SDL_Quit();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// With DISPLAY naming an X server that will not take the game (one that asks for a cookie the game has
// not, or none at all), the start's message says so, rather than the last error of a driver that never
// had a display to look at.
TEST(X11StartTest, AnXServerThatRefusesIsTheReasonNoDisplayWasFound) {
    // One cookie for any display (family 0xFFFF), each field after the family counted by two bytes.
    const std::string authority = std::string(TEST_TMP_DIR) + "/x11_start_authority";
    std::string entry = "\xFF\xFF";
    for (const std::string field : {"", "", "MIT-MAGIC-COOKIE-1", "0123456789abcdef"})
        entry += std::string{char(field.size() >> 8), char(field.size() & 255)} + field;
    std::FILE* f = std::fopen(authority.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(entry.data(), 1, entry.size(), f);
    std::fclose(f);
    OwnXServer refusing;
    if (!refusing.start(authority)) GTEST_SKIP() << "no Xvfb to run on";
    int unused = 5000;  // a display number no server holds: no lock file for it
    while (access(("/tmp/.X" + std::to_string(unused) + "-lock").c_str(), F_OK) == 0) ++unused;
    const std::string cases[] = {refusing.name, ":" + std::to_string(unused)};

    // The game shows no cookie, and the Wayland driver finds no compositor of the desktop's.
    const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR"};
    std::string kept[5];
    bool had[5];
    for (int i = 0; i < 5; ++i) {
        const char* v = getenv(names[i]);
        had[i] = v != nullptr;
        if (v) kept[i] = v;
        unsetenv(names[i]);
    }
    setenv("XAUTHORITY", (std::string(TEST_TMP_DIR) + "/x11_start_no_authority").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", TEST_TMP_DIR, 1);
    for (const std::string& display : cases) {
        SCOPED_TRACE(display);
        setenv("DISPLAY", display.c_str(), 1);
        ::testing::internal::CaptureStderr();
        const bool started = backend_init();
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (started) backend_quit();
        EXPECT_FALSE(started);
        EXPECT_NE(said.find("No display found"), std::string::npos) << said;
        EXPECT_NE(said.find("): x11: the X server at DISPLAY=" + display + " refused the connection, or none runs there\n"),
                  std::string::npos)
            << said;
    }
    for (int i = 0; i < 5; ++i) {
        if (had[i])
            setenv(names[i], kept[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
    std::remove(authority.c_str());
}

// --- the window given another size, and the window placed whole ---

// The game's layer on an X server of the test's own, drawing with its compositor (the way every machine
// without a GPU draws), through the shared-memory frames or through SDL's window surface.
struct GameWindowOnOwnServer {
    OwnXServer server;
    Display* other = nullptr;  // the test's own connection: another client, as a window manager is
    SDL_Window* window = nullptr;
    Window game = 0;
    Display* game_display = nullptr;
    bool start(const char* screen, bool shared_memory_frames) {
        server.screen = screen;
        if (!server.start()) return false;
        setenv("DISPLAY", server.name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        x11_present_wanted = shared_memory_frames;
        other = XOpenDisplay(server.name.c_str());
        return other != nullptr;
    }
    // The window, once made; its X11 handles.
    bool found() {
        for (Uint32 id = 1; id < 1000 && !game; ++id) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (w && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
                window = w;
                game = info.info.x11.window;
                game_display = info.info.x11.display;
            }
        }
        return game != 0;
    }
    ~GameWindowOnOwnServer() {
        backend_destroy_window();
        backend_quit();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        x11_present_wanted = true;
        if (other) XCloseDisplay(other);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

// Takes the events until SDL reports the window at w x h (the server has it at that size by then).
static bool window_reaches_size(SDL_Window* window, int w, int h) {
    for (int i = 0; i < 2000; ++i) {
        SDL_PumpEvents();
        while (backend_take_event()) {
        }
        int now_w = 0, now_h = 0;
        SDL_GetWindowSize(window, &now_w, &now_h);
        if (now_w == w && now_h == h) return true;
        backend_wait_for_event(10);
    }
    return false;
}

// A picture of 8 x 8 blocks of 80 x 60 in colours of their own, with its three corner pixels marked.
constexpr uint32_t corner_top_left = 0xFFFFFF, corner_top_right = 0xFFFF00, corner_bottom_right = 0x00FFFF;
static uint32_t block_colour(int bx, int by) { return uint32_t(40 + bx * 25) << 16 | uint32_t(40 + by * 25) << 8 | 0x80; }
static void draw_blocks() {
    backend_clear(0, 0, 0);
    for (int by = 0; by < 8; ++by)
        for (int bx = 0; bx < 8; ++bx) backend_fill_rect(bx * 80, by * 60, 80, 60, 0xFF000000u | block_colour(bx, by));
    backend_fill_rect(0, 0, 1, 1, 0xFF000000u | corner_top_left);
    backend_fill_rect(639, 0, 1, 1, 0xFF000000u | corner_top_right);
    backend_fill_rect(639, 479, 1, 1, 0xFF000000u | corner_bottom_right);
}

// What the window shows, read by another client once the game's requests have all been carried out.
static std::vector<uint32_t> window_pixels(GameWindowOnOwnServer& g, int w, int h) {
    XSync(g.game_display, False);
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(g.other, g.game, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixels;
}

// Another client (a window manager's full screen, a maximise button) gives the window a size the game
// did not ask for. The picture then fills the window as far as its shape allows, in the middle, on black:
// nothing of what the window showed before stays. Back at 640 x 480 it is the picture it was.
TEST(WindowSizeTest, AWindowGivenAnotherSizeShowsThePictureScaledToFitAndCentredOnBlack) {
    const struct {
        int w, h;
        SDL_Rect picture;  // where the picture must be
    } sizes[] = {
        {1280, 960, {0, 0, 1280, 960}},   // twice the size: every pixel a block of four
        {1000, 600, {100, 0, 800, 600}},  // wider: black bands left and right
        {700, 900, {0, 187, 700, 525}},   // taller: black bands above and below
        {320, 240, {0, 0, 320, 240}},     // smaller: the picture scaled down
    };
    for (bool shared_memory_frames : {true, false}) {
        SCOPED_TRACE(shared_memory_frames ? "shared-memory frames" : "SDL's window surface");
        GameWindowOnOwnServer g;
        if (!g.start("1600x1200x24", shared_memory_frames)) GTEST_SKIP() << "no Xvfb to run on";
        ASSERT_TRUE(backend_init());
        ASSERT_TRUE(backend_create_window("size", 640, 480));
        ASSERT_TRUE(backend_create_renderer());
        ASSERT_TRUE(g.found());
        // Where every window of the test is read back whole: on the screen.
        XMoveWindow(g.other, g.game, 0, 0);
        XSync(g.other, False);
        std::vector<uint32_t> drawn(640 * 480);
        draw_blocks();
        backend_capture_next_frame(drawn.data());
        backend_present();
        const std::vector<uint32_t> before = window_pixels(g, 640, 480);
        ASSERT_EQ(before.size(), drawn.size());
        for (size_t i = 0; i < drawn.size(); ++i) ASSERT_EQ(before[i], drawn[i] & 0xFFFFFFu) << "pixel " << i;

        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
            // The new size, and something else painted over all of it (what a window manager leaves
            // there, or what the window showed before), before the game sees any of it.
            XResizeWindow(g.other, g.game, unsigned(size.w), unsigned(size.h));
            GC gc = XCreateGC(g.other, g.game, 0, nullptr);
            XSetForeground(g.other, gc, 0xFF00FF);
            XFillRectangle(g.other, g.game, gc, 0, 0, unsigned(size.w), unsigned(size.h));
            XFreeGC(g.other, gc);
            XSync(g.other, False);
            ASSERT_TRUE(window_reaches_size(g.window, size.w, size.h));
            draw_blocks();
            backend_present();
            const std::vector<uint32_t> shown = window_pixels(g, size.w, size.h);
            ASSERT_EQ(shown.size(), size_t(size.w) * size_t(size.h));
            const SDL_Rect& p = size.picture;
            auto at = [&](int x, int y) { return shown[size_t(y) * size_t(size.w) + size_t(x)]; };
            // The picture's corners are the picture's corner pixels: it spans that rectangle exactly.
            if (p.w >= 640) {  // larger: each pixel of the picture shows, the corners too
                EXPECT_EQ(at(p.x, p.y), corner_top_left);
                EXPECT_EQ(at(p.x + p.w - 1, p.y), corner_top_right);
                EXPECT_EQ(at(p.x + p.w - 1, p.y + p.h - 1), corner_bottom_right);
            }
            int wrong_outside = 0, wrong_inside = 0;
            for (int y = 0; y < size.h; ++y) {
                for (int x = 0; x < size.w; ++x) {
                    const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
                    if (!inside) {
                        wrong_outside += at(x, y) != 0;
                        continue;
                    }
                    // Each block where it belongs, away from its edges (where scaling rounds).
                    // The pixel's centre in the picture, in 1/p.w and 1/p.h of its pixels.
                    const int u = (2 * (x - p.x) + 1) * 320, v = (2 * (y - p.y) + 1) * 240;
                    const int bx = u / p.w / 80, by = v / p.h / 60;
                    const int from_x = std::min(u - bx * 80 * p.w, (bx + 1) * 80 * p.w - u) / 640;
                    const int from_y = std::min(v - by * 60 * p.h, (by + 1) * 60 * p.h - v) / 480;
                    if (from_x >= 2 && from_y >= 2) wrong_inside += at(x, y) != block_colour(bx, by);
                }
            }
            EXPECT_EQ(wrong_outside, 0) << "pixels around the picture that are not black";
            EXPECT_EQ(wrong_inside, 0) << "pixels of the picture out of place";
            if (size.w == 1280) {
                int unlike = 0;
                for (int y = 0; y < 960; ++y)
                    for (int x = 0; x < 1280; ++x) unlike += at(x, y) != (drawn[size_t(y / 2) * 640 + size_t(x / 2)] & 0xFFFFFFu);
                EXPECT_EQ(unlike, 0) << "pixels unlike the picture's at twice its size";
            }
        }

        // Back at 640 x 480: the very picture of before.
        XResizeWindow(g.other, g.game, 640, 480);
        XSync(g.other, False);
        ASSERT_TRUE(window_reaches_size(g.window, 640, 480));
        std::vector<uint32_t> again(640 * 480);
        draw_blocks();
        backend_capture_next_frame(again.data());
        backend_present();
        EXPECT_EQ(window_pixels(g, 640, 480), before);
        EXPECT_EQ(again, drawn);
    }
}

// A window manager in a thread of the test: it frames each window it is asked to map (left, right,
// top and bottom as given), reports the frame in _NET_FRAME_EXTENTS, and places the frame where the
// window asks to be put, as a window of north-west gravity is placed (ICCCM 4.1.2.3).
struct FramingWindowManager {
    Display* d = nullptr;
    int left = 0, right = 0, top = 0, bottom = 0;
    Window client = 0, frame = 0;
    std::atomic<bool> framed{false};
    int wake[2] = {-1, -1};
    std::thread thread;
    bool start(const std::string& name, int l, int r, int t, int b) {
        left = l, right = r, top = t, bottom = b;
        if (!(d = XOpenDisplay(name.c_str())) || pipe(wake) != 0) return false;
        XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(d, False);
        thread = std::thread([this] { run(); });
        return true;
    }
    void run() {
        const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
        for (;;) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == MapRequest && !frame) {
                    client = e.xmaprequest.window;
                    XWindowAttributes a;
                    XGetWindowAttributes(d, client, &a);
                    frame = XCreateSimpleWindow(d, DefaultRootWindow(d), a.x, a.y, unsigned(a.width + left + right),
                                                unsigned(a.height + top + bottom), 0, 0, 0x808080);
                    XSelectInput(d, frame, SubstructureRedirectMask | SubstructureNotifyMask);
                    XAddToSaveSet(d, client);
                    XReparentWindow(d, client, frame, left, top);
                    const long sides[4] = {left, right, top, bottom};
                    XChangeProperty(d, client, extents, XA_CARDINAL, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(sides), 4);
                    XMapWindow(d, frame);
                    XMapWindow(d, client);
                    XSync(d, False);
                    framed = true;
                } else if (e.type == MapRequest) {
                    XMapWindow(d, e.xmaprequest.window);
                } else if (e.type == ConfigureRequest) {
                    const XConfigureRequestEvent& c = e.xconfigurerequest;
                    if (c.window == client && frame) {
                        XWindowAttributes f, a;
                        XGetWindowAttributes(d, frame, &f);
                        XGetWindowAttributes(d, client, &a);
                        const int x = c.value_mask & CWX ? c.x : f.x, y = c.value_mask & CWY ? c.y : f.y;
                        const int w = c.value_mask & CWWidth ? c.width : a.width;
                        const int h = c.value_mask & CWHeight ? c.height : a.height;
                        XMoveResizeWindow(d, frame, x, y, unsigned(w + left + right), unsigned(h + top + bottom));
                        XResizeWindow(d, client, unsigned(w), unsigned(h));
                        // Where the window now is on the screen, as a window manager tells it.
                        XEvent n{};
                        n.xconfigure.type = ConfigureNotify;
                        n.xconfigure.event = n.xconfigure.window = client;
                        n.xconfigure.x = x + left;
                        n.xconfigure.y = y + top;
                        n.xconfigure.width = w;
                        n.xconfigure.height = h;
                        XSendEvent(d, client, False, StructureNotifyMask, &n);
                    } else {
                        XWindowChanges changes{c.x, c.y, c.width, c.height, c.border_width, c.above, c.detail};
                        XConfigureWindow(d, c.window, unsigned(c.value_mask), &changes);
                    }
                    XFlush(d);
                }
            }
            pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || fds[1].revents) return;
        }
    }
    // The frame's place on the screen.
    bool frame_at(int& x, int& y) {
        if (!framed) return false;
        Display* look = XOpenDisplay(DisplayString(d));
        if (!look) return false;
        XWindowAttributes a;
        const bool known = XGetWindowAttributes(look, frame, &a);
        XCloseDisplay(look);
        x = a.x;
        y = a.y;
        return known;
    }
    ~FramingWindowManager() {
        if (thread.joinable()) {
            if (write(wake[1], "x", 1) != 1) {
            }
            thread.join();
        }
        if (wake[0] >= 0) {
            close(wake[0]);
            close(wake[1]);
        }
        if (d) XCloseDisplay(d);
    }
};

// SDL centres the window's inside on the screen, and the frame then hangs below it by its caption. Once
// the window manager has said how large its frame is, the whole window, frame included, is centred; with
// no window manager there is no frame and the window stays where SDL put it.
TEST(WindowPlaceTest, TheWholeFramedWindowIsCentredOnTheScreen) {
    for (bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "under a window manager" : "without one");
        GameWindowOnOwnServer g;
        if (!g.start("1024x768x24", true)) GTEST_SKIP() << "no Xvfb to run on";
        FramingWindowManager manager;
        if (managed) {
            ASSERT_TRUE(manager.start(g.server.name, 4, 4, 29, 4));
        }
        ASSERT_TRUE(backend_init());
        ASSERT_TRUE(backend_create_window("place", 640, 480));
        ASSERT_TRUE(g.found());
        if (!managed) {
            // However many ticks it is looked for, nothing moves.
            for (int i = 0; i < 400; ++i) backend_present();
            XSync(g.game_display, False);
            XWindowAttributes a;
            ASSERT_TRUE(XGetWindowAttributes(g.other, g.game, &a));
            EXPECT_EQ(a.x, (1024 - 640) / 2);
            EXPECT_EQ(a.y, (768 - 480) / 2);
            continue;
        }
        // The frame reported (SDL reads it from the window's property), then the next tick's present.
        int top = 0, left = 0, bottom = 0, right = 0;
        for (int i = 0; i < 2000 && top == 0; ++i) {
            SDL_PumpEvents();
            while (backend_take_event()) {
            }
            SDL_GetWindowBordersSize(g.window, &top, &left, &bottom, &right);
            if (top == 0) backend_wait_for_event(10);
        }
        ASSERT_EQ(top, 29) << "SDL never read the frame's size";
        ASSERT_EQ(left + right + bottom, 12);
        backend_present();
        const int want_x = (1024 - (640 + 4 + 4)) / 2, want_y = (768 - (480 + 29 + 4)) / 2;
        int x = -1, y = -1;
        for (int i = 0; i < 2000 && !(manager.frame_at(x, y) && x == want_x && y == want_y); ++i) {
            SDL_PumpEvents();
            while (backend_take_event()) {
            }
            backend_present();
            backend_wait_for_event(10);
        }
        EXPECT_EQ(x, want_x);
        EXPECT_EQ(y, want_y);
    }
}

#endif
