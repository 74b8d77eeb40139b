// The SDL layer's failure box: a picture, a sound or the font that could not be loaded. Shown by SDL
// before or without the game's own font, so in what the desktop has: its line always goes to stderr
// too, and the Japanese text is put in the box only where the desktop can draw it.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(QUORLITH_X11_PRESENT)
#include <X11/Xlib.h>
#endif

#include "platform/backend.hpp"
#include "platform/backend_sdl_internal.hpp"
#include "platform/encoding.hpp"

// The status of a program that ends on SIGTERM while a failure box is open: it could not go on.
constexpr int failed_status = 1;

static bool is_c_locale(const char* name) {
    return !name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// The box takes its locale from the environment (SDL sets it again there for the box): the player's
// own, or a UTF-8 one where the environment names none that is installed.
static void use_a_utf8_locale() {
    if (!is_c_locale(std::setlocale(LC_ALL, ""))) return;
    if (std::setlocale(LC_ALL, "C.UTF-8")) setenv("LC_ALL", "C.UTF-8", 1);
}

// Whether SDL's box can draw Japanese here: on X11 it draws with the server's core fonts, in the font
// set that the locale asks for; without a font for JIS X 0208 a kana comes out as two Latin letters.
// Other desktops draw the box with their own fonts.
static bool desktop_shows_japanese() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return true;
#if defined(QUORLITH_X11_PRESENT)
    if (!XSupportsLocale()) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    char** missing = nullptr;
    int missing_count = 0;
    char* default_string = nullptr;
    // The very font SDL's box asks for.
    XFontSet set = XCreateFontSet(display, "-*-*-medium-r-normal--*-120-*-*-*-*-*-*", &missing, &missing_count,
                                  &default_string);
    bool japanese = false;
    if (set) {
        char** names = nullptr;
        XFontStruct** fonts = nullptr;
        const int count = XFontsOfFontSet(set, &fonts, &names);
        for (int i = 0; i < count; ++i) {
            if (strcasestr(names[i], "jisx0208")) japanese = true;
        }
        for (int i = 0; i < missing_count; ++i) {
            if (strcasestr(missing[i], "jisx0208")) japanese = false;
        }
        XFreeFontSet(display, set);
    }
    if (missing) XFreeStringList(missing);
    XCloseDisplay(display);
    return japanese;
#else
    return false;
#endif
}

// While a box is open, SIGTERM and SIGINT end the program at once: the box blocks everything else,
// its answer included. The box itself is SDL's child process, which is told to go with us.
static volatile sig_atomic_t box_open = 0;
static pid_t box_parent = 0;

static void end_during_box(int) { _exit(failed_status); }

static void box_child_goes_with_parent() {
    if (!box_open) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != box_parent) _exit(failed_status);  // the parent went before the line above
}

void backend_show_message(const char* text_sjis, const char* caption, const char* line) {
    char text[512];
    sjis_to_utf8(text_sjis, text, sizeof text);
    std::fprintf(stderr, "%s (%s)\n", line, text);
    std::fflush(stderr);

    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) return;  // no screen

    char* kept_locale = nullptr;
    if (const char* now = std::setlocale(LC_ALL, nullptr)) kept_locale = strdup(now);
    use_a_utf8_locale();
    char body[1280];
    if (desktop_shows_japanese()) {
        std::snprintf(body, sizeof body, "%s\n\n%s", text, line);
    } else {
        std::snprintf(body, sizeof body, "%s", line);
    }

    static bool child_hook = pthread_atfork(nullptr, nullptr, box_child_goes_with_parent) == 0;
    (void)child_hook;
    struct sigaction end = {}, old_term = {}, old_int = {};
    end.sa_handler = end_during_box;
    sigemptyset(&end.sa_mask);
    box_parent = getpid();
    box_open = 1;
    sigaction(SIGTERM, &end, &old_term);
    sigaction(SIGINT, &end, &old_int);
    // A quit asked for before the box opened (SDL made the signal an event) is not held up by it.
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT)) quit_requested = true;
    // Title and button stay ASCII: they are drawn whatever the desktop's fonts.
    if (!quit_requested) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, body, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    sigaction(SIGINT, &old_int, nullptr);
    box_open = 0;

    if (kept_locale) {
        std::setlocale(LC_ALL, kept_locale);
        std::free(kept_locale);
    }
    after_modal_box();
}
