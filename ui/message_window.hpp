#pragma once
// The sixteen on-screen message windows: every text the game shows is one of them. This is the table,
// the one opening operation, the closing operations, the focus chain and the lookups.

#include <cstdint>

#include "platform/counters.hpp"
#include "platform/sprite.hpp"

enum WindowRole : int32_t { TalkWindow = 0, MenuWindow = 1, SystemMessageWindow = 2, CharacterDataWindow = 3,
                            RecordsWindow = 4 };

enum MenuKind : int32_t {
    OkPrompt = 0, YesNo, SystemMenu, CharacterList, CommandMenu, AbilityMenu, VerdictMenu, TargetMenu,
    TopicMenu, ModeMenu, RoleMenu, RecordsMenu, TitleMenu, KanaGrid, NamePreview, NameOk, KeyConfig
};

enum LineColourClass : int32_t {
    LineDisabled = 0, LineNormal, LineDead, LineHighlighted, LineWhiteAlive, LineWhiteDead, LineBlackAlive,
    LineBlackDead
};

constexpr int window_count = 16;
constexpr int window_line_count = 32;
constexpr int window_line_size = 64;  // 63 bytes of text and the terminator
constexpr int window_class_count = 16;
constexpr int window_alpha_open = 223;
// Every window's text: glyphs 22 pixels high, set one every 18 pixels along the line, revealed one
// byte a tick.
constexpr int window_glyph_size = 22;
constexpr int window_glyph_advance = 18;
constexpr float window_reveal_speed = 1.0f;

// A system message as it was opened, enough to open it again; id -1 none.
struct SystemMessageCall {
    int32_t id, speaker, target, target2, action;
};

struct MessageWindow {
    int32_t in_use;
    float pos[3];
    float size[3];
    Sprite frame_sprite;
    Sprite body_sprite;
    char text[window_line_count][window_line_size];
    float revealed[window_line_count];  // bytes shown; -1.0 the whole line at once
    int32_t line_done[window_line_count];
    int32_t glyph_size;
    int32_t glyph_advance;
    float reveal_speed;
    int32_t alpha;
    int32_t role;  // WindowRole
    float text_origin[3];
    int32_t has_focus;
    int32_t previous_focus;  // slot that had the focus before this window took it, -1 none
    int32_t selectable;
    int32_t last_cursor_index;
    int32_t cursor;
    int32_t kind;  // MenuKind for menus, 0 otherwise
    int32_t text_complete;
    int32_t auto_close;
    int32_t hidden;
    int32_t action;  // ConfirmAction: the question a prompt asks, answered through ui/menus' tables
    int32_t line_colour_class[window_class_count];
    int32_t subject;
    // A system message: how it was opened. A menu: the system message that stood beside it when it
    // opened, to show again when the focus comes back to it.
    SystemMessageCall prompt;
    int32_t fade;  // 1 fading in, -1 fading out (freed when it ends), 0 steady
    int32_t alpha_target;
    FrameCounter open_guard;      // holds the confirm key just after opening
    FrameCounter complete_guard;  // holds it just after the text completed
};

extern MessageWindow message_windows[window_count];

void reset_message_window(int slot);
// The window's body quad at its place and size, in the window colour: the last step of every opening.
void set_window_body(MessageWindow& w);
void reset_all_message_windows();  // the Loading scene, once the frame sheet is loaded

// Takes the lowest free slot (none free: nothing happens) and builds the window of the role.
void open_message_window(int role, int subject, int kind, int focus, int speaker, int target, int target2,
                         int option, int action, int full_screen, int fade);

// The openers the game and the window layer use. A window without a speaker or a target gets
// no_speaker / -1.
constexpr int no_speaker = -1;
// A line of the talk queue (or a vote-result table): kind 1 shows it whole at once; it takes the focus.
void open_talk_line(int line, int kind, int speaker, int tx, int ty, int auto_close, int full_screen);
// A system message; target and target2 fill its TX and CR, the speaker its name codes, action the
// statement it confirms.
void open_system_message(int id, int speaker, int target, int target2, int action);
// A menu of the kind with its cursor on option, carrying the action its answers are found by.
void open_menu(int kind, int focus, int option, int action);
// A character data page (subject: the player) or a records page, page number in option; no focus.
void open_page(int role, int subject, int option);

void focus_window(int slot);
int find_focused_window();
void hide_talk_window();
void show_talk_window();
void close_windows_of_role(int role, int fade_out);
void close_menu_window(int role, int kind);
void close_all_windows();
void close_focused_window();
int window_exists(int role, int kind);
int find_window(int role, int kind);
// The cursor of the open menu of the kind, -1 when none is open.
int menu_cursor(int kind);
// The body every page shares (the character data and records windows): its place, not selectable,
// its lines shown whole at once.
void place_page(MessageWindow& w, float x, float y, float width, float height);
void enable_all_items(int slot);
void fill_alive_flags(int32_t* classes, int first);

// Full-width spaces that give a name of two to five characters the room of six, for columns of names.
const char* name_pad(const char* name);

// A window line built from fixed text: through the placeholder expansion (no speaker, no targets) and
// cut to its cell; a line outside the window is left alone.
void set_window_line(MessageWindow& w, int line, const char* text);

// Copies text into a 64-byte line cell, cut to 63 bytes at a character boundary.
void copy_window_line(char* cell, const char* text);

// Draws every open window and runs their fades, input guards and typewriter reveal: one call per frame.
void draw_message_windows();
// The same for one window that stands outside the table (the quit question's), focused or not.
void draw_window_record(MessageWindow& w, bool focused);

