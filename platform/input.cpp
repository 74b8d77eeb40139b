#include "platform/input.hpp"

#include <cstdio>
#include <cstring>

#include "platform/backend.hpp"
#include "platform/files.hpp"
#include "platform/status.hpp"

int32_t buttons_now = 0;
int32_t buttons_prev = 0;
int32_t escape_now = 0;
int32_t escape_prev = 0;
int32_t button_masks[16];
int16_t joystick_button_map[16];
uint8_t joystick_enabled = 1;
JoystickDevice* joystick_device = nullptr;
int joystick_count = 0;

static bool key_state[input_key_count];
// Keys that went down since the last poll: a tap that goes down and up again between two ticks (a
// quick finger, a key sent by a program) still counts as one press.
static bool key_went_down[input_key_count];

// A lost controller is tried again this many times in one tick; the next tick tries again.
constexpr int acquire_attempts = 3;

// keyconfig.txt was cut short by a read error: it may hold more than was read, and is not replaced by
// what was, until the player sets a map of their own.
static bool key_file_cut = false;

void input_set_key(int key, bool down) {
    if (key < 0 || key >= input_key_count) return;
    key_state[key] = down;
    if (down) key_went_down[key] = true;
}

bool input_key_down(int key) { return key >= 0 && key < input_key_count && (key_state[key] || key_went_down[key]); }

void input_forget_taps() {
    for (bool& k : key_went_down) k = false;
}

int32_t poll_input() {
    buttons_prev = buttons_now;
    buttons_now = 0;
    escape_prev = escape_now;
    escape_now = input_key_down(KeyEscape) ? 1 : 0;
    for (int i = 0; i < 15; ++i) {
        if (input_key_down(i)) buttons_now |= button_masks[i];
    }
    input_forget_taps();
    if (joystick_enabled == 0) return 0;

    JoystickState js;
    if (!backend_joystick_read(&js)) {
        for (int i = 0; i < acquire_attempts && !backend_joystick_reacquire(); ++i) {
        }
        return 0;
    }
    for (int b = 0; b < 15; ++b) {
        if (js.buttons[b] & 0x80) {
            const int16_t index = joystick_button_map[b];
            if (index >= 0 && index < 16) buttons_now |= button_masks[index];
        }
    }
    if (js.x < -900) buttons_now |= button_masks[0];
    if (js.y < -900) buttons_now |= button_masks[1];
    if (js.x > 900) buttons_now |= button_masks[2];
    if (js.y > 900) buttons_now |= button_masks[3];
    switch (js.hat) {
    case 0: buttons_now |= button_masks[1]; break;
    case 9000: buttons_now |= button_masks[2]; break;
    case 18000: buttons_now |= button_masks[3]; break;
    case 27000: buttons_now |= button_masks[0]; break;
    default: break;  // centred and the diagonals
    }
    return 0;
}

bool escape_pressed() { return escape_now && !escape_prev; }

int button_state(int32_t mask) {
    const bool p = (buttons_prev & mask) != 0;
    const bool n = (buttons_now & mask) != 0;
    if (p && n) return 3;
    if (p) return 2;
    if (n) return 1;
    return 0;
}

void reset_key_mapping() {
    for (int i = 0; i < 16; ++i) {
        button_masks[i] = 1 << i;
        joystick_button_map[i] = int16_t(i);
    }
    // The key configuration starts the player's map from here.
    key_file_cut = false;
}

// A signed decimal number that stops at the first non-digit; an empty part reads as 0.
static int parse_part(const char* s, int len) {
    int i = 0;
    bool negative = false;
    if (i < len && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int v = 0;
    for (; i < len && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

// One word of the file: only its first four characters matter, however long it is.
static void take_key_word(const char* word, size_t length) {
    const int used = length < 4 ? int(length) : 4;
    const int i = parse_part(word, used < 2 ? used : 2);
    const int v = used > 2 ? parse_part(word + 2, used - 2) : 0;
    if (i >= 0 && i <= 15 && v >= 0 && v <= 15) joystick_button_map[i] = int16_t(v);
}

bool load_key_config_from(const char* path) {
    // A missing file is created empty, as opening it for reading and writing would; one that is no
    // regular file (a folder, a pipe) is passed over like a missing one.
    std::FILE* f = nullptr;
    if (open_for_reading(path, &f) != ReadOpened) return true;
    // A file larger than the bound is not the game's: the words within it count, the buttons named
    // only past it keep their entries.
    char bytes[player_file_limit + 1];
    bool failed = false;
    const size_t n = read_player_file(f, bytes, failed);
    // A word still going where the reading stopped short of the file's end is cut: its first
    // characters alone could name another entry, so it does not count.
    const bool cut = failed || n > player_file_limit;
    size_t at = 0;
    while (at < n) {
        if (is_word_space(bytes[at])) {
            ++at;
            continue;
        }
        const size_t start = at;
        while (at < n && !is_word_space(bytes[at])) ++at;
        if (at == n && cut) break;
        take_key_word(bytes + start, at - start);
    }
    return !failed;
}

bool save_key_config_to(const char* path) {
    char text[256];
    int n = 0;
    for (int i = 0; i < 16; ++i) {
        n += std::snprintf(text + n, sizeof text - size_t(n), "%02d%02d", i, int(joystick_button_map[i]));
        if (i < 15) n += std::snprintf(text + n, sizeof text - size_t(n), "\r\n");
    }
    // Replaced whole: a failed save leaves the old map on disk rather than half of one.
    return write_file_replacing(path, text, size_t(n), KeptFile{}) == S_OK;
}

void load_key_config() {
    // Read once, at start: what a save cut short left beside the file goes first.
    remove_leftover_temporaries("keyconfig.txt");
    key_file_cut = !load_key_config_from("keyconfig.txt");
}

void save_key_config() {
    if (key_file_cut) return;
    // The map stays in force for this run either way; the player should still learn it was not kept.
    if (!save_key_config_to("keyconfig.txt"))
        std::fprintf(stderr, "keyconfig.txt could not be saved: %s\n", last_write_failure());
}

// The controller subsystem starts in find_joystick: one that cannot start only means no controller.
int32_t create_direct_input() { return S_OK; }

int32_t find_joystick() {
    // Having no controller is not a failure; only set-up then fails, which leaves the keyboard alone.
    if (backend_joystick_open()) {
        joystick_device = reinterpret_cast<JoystickDevice*>(1);
        joystick_count = 1;
    }
    return S_OK;
}

int32_t setup_joystick() { return joystick_device ? S_OK : E_FAIL; }

void release_direct_input() {
    if (joystick_device) {
        backend_joystick_close();
        joystick_device = nullptr;
        joystick_count = 0;
    }
}
