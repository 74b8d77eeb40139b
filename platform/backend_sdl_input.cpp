// The SDL layer's input: events, keys and the joystick, and the keys read back after a modal box.
#include <SDL.h>

#include <cstring>

#include "platform/backend.hpp"
#include "platform/backend_sdl_internal.hpp"
#include "platform/input.hpp"

static SDL_Joystick* joystick = nullptr;
bool quit_requested = false;

// --- events ---

// Left and right Ctrl, left and right Shift.
static bool modifier_keys[2][2];

static int key_of(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_LEFT: return KeyLeft;
    case SDL_SCANCODE_UP: return KeyUp;
    case SDL_SCANCODE_RIGHT: return KeyRight;
    case SDL_SCANCODE_DOWN: return KeyDown;
    case SDL_SCANCODE_SPACE: return KeySpace;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return KeyCtrl;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return KeyShift;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyReturn;
    case SDL_SCANCODE_BACKSPACE: return KeyBackspace;
    case SDL_SCANCODE_Z: return KeyZ;
    case SDL_SCANCODE_X: return KeyX;
    case SDL_SCANCODE_C: return KeyC;
    case SDL_SCANCODE_V: return KeyV;
    case SDL_SCANCODE_ESCAPE: return KeyEscape;
    default: return -1;
    }
}

bool backend_take_event() {
    // SDL starts with text input on, and an input method would then take Space and the arrow keys for
    // itself: the game reads only keys, so it stays off.
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    switch (e.type) {
    case SDL_QUIT:
        quit_requested = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode code = e.key.keysym.scancode;
        const int key = key_of(code);
        if (key == KeyCtrl || key == KeyShift) {
            // Either of the two keys holds the input down.
            const bool is_right = code == SDL_SCANCODE_RCTRL || code == SDL_SCANCODE_RSHIFT;
            bool* pair = modifier_keys[key == KeyCtrl ? 0 : 1];
            pair[is_right ? 1 : 0] = down;
            input_set_key(key, pair[0] || pair[1]);
        } else if (key >= 0) {
            input_set_key(key, down);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) input_set_key(MouseLeft, e.type == SDL_MOUSEBUTTONDOWN);
        if (e.button.button == SDL_BUTTON_RIGHT) input_set_key(MouseRight, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED) {
            redraw_needed = true;  // what the window showed may be gone
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            // A window manager gave the window another size (full screen, maximised): the picture goes
            // in its middle, and all of the window is drawn again.
            redraw_needed = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Key-ups that happen elsewhere never reach us: forget what was held.
            for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
            std::memset(modifier_keys, 0, sizeof modifier_keys);
        }
        break;
    default:
        break;
    }
    return true;
}

bool backend_quit_requested() { return quit_requested; }

void backend_wait_for_event(uint32_t ms) { SDL_WaitEventTimeout(nullptr, int(ms)); }

// Our key state comes from events, and the key-ups of keys released while a modal box was up went to the
// box: once it is gone, take the keys as SDL now knows them (SDL re-reads them when the window gets
// its focus back).
void after_modal_box() {
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const int key = key_of(SDL_Scancode(code));
        if (key < 0 || key == KeyCtrl || key == KeyShift) continue;
        input_set_key(key, keys[code] != 0);
    }
    modifier_keys[0][0] = keys[SDL_SCANCODE_LCTRL];
    modifier_keys[0][1] = keys[SDL_SCANCODE_RCTRL];
    modifier_keys[1][0] = keys[SDL_SCANCODE_LSHIFT];
    modifier_keys[1][1] = keys[SDL_SCANCODE_RSHIFT];
    input_set_key(KeyCtrl, modifier_keys[0][0] || modifier_keys[0][1]);
    input_set_key(KeyShift, modifier_keys[1][0] || modifier_keys[1][1]);
}

// --- game controller ---

// The controller is looked for once, at the start. With none attached the subsystem stops again: left
// running it watches for devices (a udev monitor, and the event loop polls instead of sleeping), which
// is most of an idle window's CPU. A controller plugged in later is then noticed at the next start; with
// the subsystem stopped SDL reports no plugging, and watching for it is exactly the cost saved.
// A controller there at the start keeps the subsystem running, so that one unplugged and plugged back
// (or another in its place) is opened again (backend_joystick_reacquire).
static bool joystick_subsystem = false;

// The stick is read by its state after SDL_JoystickUpdate, never by events; while joystick events are
// on and a joystick is there, SDL's event wait polls in 1 ms steps instead of sleeping (about twelve
// times the wake-ups of an idle window). The setting is SDL's, not the handle's: made again at each open.
static bool open_first_attached() {
    for (int i = 0; i < SDL_NumJoysticks() && !joystick; ++i) joystick = SDL_JoystickOpen(i);
    if (joystick) SDL_JoystickEventState(SDL_IGNORE);
    return joystick != nullptr;
}

bool backend_joystick_open() {
    if (joystick_subsystem) return backend_joystick_reacquire();
    wait_for_audio_stopped();  // SDL counts its subsystems' starts unguarded (see backend_sdl_audio.cpp)
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    if (!open_first_attached()) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return false;
    }
    joystick_subsystem = true;
    return true;
}

bool backend_joystick_read(JoystickState* state) {
    if (!joystick) return false;
    SDL_JoystickUpdate();  // with events off nothing else does: it also notices an unplugging
    if (!SDL_JoystickGetAttached(joystick)) return false;
    for (int b = 0; b < 32; ++b) state->buttons[b] = SDL_JoystickGetButton(joystick, b) ? 0x80 : 0;
    auto scaled = [](Sint16 v) {
        const int s = int(v) * 1000 / 32767;
        return s < -1000 ? -1000 : s > 1000 ? 1000 : s;
    };
    state->x = SDL_JoystickNumAxes(joystick) > 0 ? scaled(SDL_JoystickGetAxis(joystick, 0)) : 0;
    state->y = SDL_JoystickNumAxes(joystick) > 1 ? scaled(SDL_JoystickGetAxis(joystick, 1)) : 0;
    state->hat = -1;
    if (SDL_JoystickNumHats(joystick) > 0) {
        switch (SDL_JoystickGetHat(joystick, 0)) {
        case SDL_HAT_UP: state->hat = 0; break;
        case SDL_HAT_RIGHTUP: state->hat = 4500; break;
        case SDL_HAT_RIGHT: state->hat = 9000; break;
        case SDL_HAT_RIGHTDOWN: state->hat = 13500; break;
        case SDL_HAT_DOWN: state->hat = 18000; break;
        case SDL_HAT_LEFTDOWN: state->hat = 22500; break;
        case SDL_HAT_LEFT: state->hat = 27000; break;
        case SDL_HAT_LEFTUP: state->hat = 31500; break;
        default: state->hat = -1; break;  // centred
        }
    }
    return true;
}

// A handle whose device was unplugged never becomes attached again: the device plugged back in is a new
// one. So the dead handle goes, and the first controller attached now is opened (it need not be the
// same one). With none attached this costs SDL's look at what was plugged (a poll of its device monitor)
// and a count.
bool backend_joystick_reacquire() {
    if (!joystick_subsystem) return false;
    if (joystick && SDL_JoystickGetAttached(joystick)) return true;
    if (joystick) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    SDL_JoystickUpdate();
    return open_first_attached();
}

void backend_joystick_close() {
    wait_for_audio_stopped();
    if (joystick) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    if (joystick_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        joystick_subsystem = false;
    }
}
