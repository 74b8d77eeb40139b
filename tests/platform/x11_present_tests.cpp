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

#include "platform/backend_sdl_xshm.hpp"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>

// An Xvfb on a display number it picks itself (one no other server holds), ended with the test.
struct OwnXServer {
    pid_t pid = -1;
    std::string name;
    bool start() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                  nullptr);
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        const ssize_t n = read(fds[0], number, sizeof number - 1);  // written once the server is ready
        close(fds[0]);
        if (n <= 0) return false;
        name = ":" + std::to_string(std::atoi(number));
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
        SDL_Surface* f = x11_present_frame();
        ASSERT_NE(f, nullptr);
        SDL_FillRect(f, nullptr, colour);
        x11_present_show();
    }
    std::atomic<bool> released{false};
    std::thread release([&] {
        usleep(200000);
        released = true;
        XUngrabServer(other);
        XFlush(other);
    });
    // The first frame again: handed out only once the server has copied the red one out of it.
    SDL_Surface* again = x11_present_frame();
    EXPECT_TRUE(released.load());
    release.join();
    EXPECT_NE(again, nullptr);
    x11_present_close();
    XCloseDisplay(other);
    SDL_DestroyWindow(window);
    SDL_Quit();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

#endif
