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
static Visual* frame_visual = nullptr;
static int frame_depth = 0;
static int frame_w = 0, frame_h = 0;  // the size both frames were made at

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

static bool make_frame(SharedFrame& f, Visual* visual, int depth, int w, int h) {
    f = SharedFrame{};
    f.segment.shmid = -1;
    f.image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &f.segment, unsigned(w), unsigned(h));
    if (!f.image) return false;
    // The compositor writes 32-bit XRGB rows.
    if (f.image->bits_per_pixel != 32 || f.image->red_mask != 0xFF0000 || f.image->green_mask != 0xFF00 ||
        f.image->blue_mask != 0xFF || f.image->byte_order != LSBFirst) {
        XDestroyImage(f.image);
        f.image = nullptr;
        return false;
    }
    f.segment.shmid = shmget(IPC_PRIVATE, size_t(f.image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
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
    f.surface = SDL_CreateRGBSurfaceWithFormatFrom(f.image->data, w, h, 32, f.image->bytes_per_line,
                                                   SDL_PIXELFORMAT_RGB888);
    return f.surface != nullptr;
}

// Both frames made again at w x h, once the server is done with the old ones.
static bool make_frames(int w, int h) {
    XSync(display, False);
    for (SharedFrame& f : frames) free_frame(f);
    frame_w = frame_h = 0;
    next_frame = 0;
    if (!make_frame(frames[0], frame_visual, frame_depth, w, h) || !make_frame(frames[1], frame_visual, frame_depth, w, h)) {
        for (SharedFrame& f : frames) free_frame(f);
        return false;
    }
    frame_w = w;
    frame_h = h;
    return true;
}

bool x11_present_open(SDL_Window* window) {
    x11_present_close();
    if (!x11_present_wanted) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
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
    frame_visual = attributes.visual;
    frame_depth = attributes.depth;
    if (!gc || !make_frames(640, 480)) {
        x11_present_close();
        return false;
    }
    return true;
}

SDL_Surface* x11_present_frame(int w, int h) {
    if (!display || w <= 0 || h <= 0) return nullptr;
    if ((w != frame_w || h != frame_h) && !make_frames(w, h)) return nullptr;
    SharedFrame& f = frames[next_frame];
    // The server copies a frame's pixels only when it comes to the request that shows it: composing into
    // the frame before then would show a half-drawn picture. Its completion event, read by SDL's event
    // loop in the meantime, normally says it is done; otherwise wait for the server to catch up.
    if (f.put_serial != 0 && LastKnownRequestProcessed(display) < f.put_serial) XSync(display, False);
    return f.surface;
}

void x11_present_show(int x, int y, int window_w, int window_h, bool clear_around) {
    if (!display || !frames[next_frame].image) return;
    SharedFrame& f = frames[next_frame];
    if (clear_around) {
        // The bands above, below, left and right of the picture (a window of the visual the frames
        // were checked against: 0 is black there).
        const int right = x + frame_w, bottom = y + frame_h;
        XRectangle around[4];
        int n = 0;
        auto band = [&](int bx, int by, int bw, int bh) {
            if (bw > 0 && bh > 0) around[n++] = XRectangle{short(bx), short(by), (unsigned short)(bw), (unsigned short)(bh)};
        };
        band(0, 0, window_w, y);
        band(0, bottom, window_w, window_h - bottom);
        band(0, y, x, frame_h);
        band(right, y, window_w - right, frame_h);
        if (n > 0) {
            XSetForeground(display, gc, 0);
            XFillRectangles(display, x_window, gc, around, n);
        }
    }
    f.put_serial = NextRequest(display);
    XShmPutImage(display, x_window, gc, f.image, 0, 0, x, y, unsigned(frame_w), unsigned(frame_h), True);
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
    frame_w = frame_h = 0;
}

bool x11_server_takes_connection() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

#else

bool x11_present_open(SDL_Window*) { return false; }
SDL_Surface* x11_present_frame(int, int) { return nullptr; }
void x11_present_show(int, int, int, int, bool) {}
void x11_present_close() {}
bool x11_server_takes_connection() { return true; }

#endif
