#pragma once
// Keyboard, mouse buttons and the first game controller, folded once per tick into one word of logical
// button bits; the controller's buttons are reassignable through keyconfig.txt.

#include <cstdint>

enum Button : int32_t { Left = 1, Up = 2, Right = 4, Down = 8, Decide = 16, Skip = 32, Cancel = 64 };

// The physical inputs, by input index (index i produces bit i through button_masks), and Escape.
enum InputKey : int {
    KeyLeft = 0, KeyUp, KeyRight, KeyDown, KeySpace, KeyCtrl, KeyShift, KeyReturn, KeyBackspace,
    MouseLeft, MouseRight, KeyZ, KeyX, KeyC, KeyV, KeyEscape, input_key_count
};

extern int32_t buttons_now;
extern int32_t buttons_prev;
// Escape is no logical button: it asks the quit question (the shell's quit_question_tick), once per press.
extern int32_t escape_now;
extern int32_t escape_prev;
extern int32_t button_masks[16];
extern int16_t joystick_button_map[16];
extern uint8_t joystick_enabled;
struct JoystickDevice;
extern JoystickDevice* joystick_device;  // null when no controller was found
extern int joystick_count;

// The state of the physical keys as the events left it; the backend (or a test) sets it.
void input_set_key(int key, bool down);
bool input_key_down(int key);  // down now, or went down since the last poll
void input_forget_taps();      // each poll, and while the window is away

int32_t poll_input();
int button_state(int32_t mask);  // 0 idle, 1 just pressed, 2 just released, 3 held
bool escape_pressed();           // went down on this poll
void reset_key_mapping();
// keyconfig.txt of the working folder: read at start, then written at start and when the key
// configuration closes; a file a read error cut short is not replaced until reset_key_mapping (the key
// configuration's start) begins a map of the player's.
void load_key_config();
void save_key_config();
// The same on any file, for tests and for the working directory's keyconfig.txt. False when a read
// error cut the file short: the words wholly read before it count.
bool load_key_config_from(const char* path);
bool save_key_config_to(const char* path);

int32_t create_direct_input();
int32_t find_joystick();
int32_t setup_joystick();
void release_direct_input();
