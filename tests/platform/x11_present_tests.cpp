// Frames shown through X11 shared memory, on an X server of the test's own (Xvfb) that a second
// client can hold still: a frame the server has not copied yet is never drawn into again.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/backend.hpp"
#include "platform/backend_sdl_xshm.hpp"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>

// An Xvfb on a display number it picks itself (one no other server holds), ended with the test. With
// an authority file it lets in only the clients that show one of its cookies.
struct OwnXServer {
    pid_t pid = -1;
    std::string name;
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
                execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
                      "tcp", "-noreset", nullptr);
            else
                execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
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

#endif
