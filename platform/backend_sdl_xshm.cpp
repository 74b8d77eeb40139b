#include "platform/backend_sdl_xshm.hpp"

bool x11_present_wanted = true;

#if defined(QUORLITH_X11_PRESENT)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

struct SharedFrame {
    XImage* image;
    XShmSegmentInfo segment;
    SDL_Surface* surface;  // the image's pixels, for the compositor
    unsigned long put_serial;  // the request that shows it; 0 before its first showing
};

static Display* display = nullptr;
static Window x_window = 0;
static GC gc = nullptr;
static SharedFrame frames[2];
static int next_frame = 0;

static void free_frame(SharedFrame& f) {
    SDL_FreeSurface(f.surface);
    if (f.segment.shmaddr) {
        XShmDetach(display, &f.segment);
        shmdt(f.segment.shmaddr);
    }
    if (f.image) {
        f.image->data = nullptr;  // the segment's, not Xlib's
        XDestroyImage(f.image);
    }
    f = SharedFrame{};
}

static bool attach_failed = false;
static int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

static bool make_frame(SharedFrame& f, Visual* visual, int depth) {
    f = SharedFrame{};
    f.segment.shmid = -1;
    f.image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &f.segment, 640, 480);
    if (!f.image) return false;
    // The compositor writes 32-bit XRGB rows.
    if (f.image->bits_per_pixel != 32 || f.image->red_mask != 0xFF0000 || f.image->green_mask != 0xFF00 ||
        f.image->blue_mask != 0xFF || f.image->byte_order != LSBFirst) {
        XDestroyImage(f.image);
        f.image = nullptr;
        return false;
    }
    f.segment.shmid = shmget(IPC_PRIVATE, size_t(f.image->bytes_per_line) * 480, IPC_CREAT | 0600);
    if (f.segment.shmid < 0) return false;
    f.segment.shmaddr = f.image->data = static_cast<char*>(shmat(f.segment.shmid, nullptr, 0));
    if (f.segment.shmaddr == reinterpret_cast<char*>(-1)) {
        f.segment.shmaddr = nullptr;
        shmctl(f.segment.shmid, IPC_RMID, nullptr);
        return false;
    }
    f.segment.readOnly = False;
    // A server that cannot reach our memory (another machine, another container) refuses with an X
    // error, which Xlib's default handler answers by ending the program: catch it for this one request.
    attach_failed = false;
    XErrorHandler previous = XSetErrorHandler(note_attach_error);
    bool attached = XShmAttach(display, &f.segment);
    XSync(display, False);  // the server holds the segment now: it may go once both let go of it
    XSetErrorHandler(previous);
    attached = attached && !attach_failed;
    shmctl(f.segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(f.segment.shmaddr);
        f.segment.shmaddr = nullptr;
        return false;
    }
    f.surface = SDL_CreateRGBSurfaceWithFormatFrom(f.image->data, 640, 480, 32, f.image->bytes_per_line,
                                                   SDL_PIXELFORMAT_RGB888);
    return f.surface != nullptr;
}

bool x11_present_open(SDL_Window* window) {
    x11_present_close();
    if (!x11_present_wanted) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w != 640 || h != 480) return false;
    display = info.info.x11.display;
    x_window = info.info.x11.window;
    // A remote display has no shared memory with us; the window surface copies then.
    if (!XShmQueryExtension(display)) {
        display = nullptr;
        return false;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, x_window, &attributes)) {
        display = nullptr;
        return false;
    }
    gc = XCreateGC(display, x_window, 0, nullptr);
    if (!gc || !make_frame(frames[0], attributes.visual, attributes.depth) ||
        !make_frame(frames[1], attributes.visual, attributes.depth)) {
        x11_present_close();
        return false;
    }
    next_frame = 0;
    return true;
}

SDL_Surface* x11_present_frame() {
    if (!display) return nullptr;
    SharedFrame& f = frames[next_frame];
    // The server copies a frame's pixels only when it comes to the request that shows it: composing into
    // the frame before then would show a half-drawn picture. Its completion event, read by SDL's event
    // loop in the meantime, normally says it is done; otherwise wait for the server to catch up.
    if (f.put_serial != 0 && LastKnownRequestProcessed(display) < f.put_serial) XSync(display, False);
    return f.surface;
}

void x11_present_show() {
    if (!display) return;
    SharedFrame& f = frames[next_frame];
    f.put_serial = NextRequest(display);
    XShmPutImage(display, x_window, gc, f.image, 0, 0, 0, 0, 640, 480, True);
    // No wait for the server: it reads this frame while the next one is composed into the other.
    XFlush(display);
    next_frame ^= 1;
}

void x11_present_close() {
    if (!display) return;
    XSync(display, False);  // nothing may still read the segments
    for (SharedFrame& f : frames) free_frame(f);
    if (gc) XFreeGC(display, gc);
    gc = nullptr;
    display = nullptr;
    x_window = 0;
}

bool x11_server_takes_connection() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

#else

bool x11_present_open(SDL_Window*) { return false; }
SDL_Surface* x11_present_frame() { return nullptr; }
void x11_present_show() {}
void x11_present_close() {}
bool x11_server_takes_connection() { return true; }

#endif
