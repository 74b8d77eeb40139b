#include "ui/quit_question.hpp"

#include "data/text_ids.hpp"
#include "data/text_tables.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sprite.hpp"
#include "ui/menus.hpp"
#include "ui/message_window.hpp"

int32_t quit_question_open = 0;
int32_t quit_question_cursor = QuitItemNo;

static MessageWindow question_window;
static MessageWindow answer_menu;

bool quit_question_can_open() {
    return kana_font_sheet.texture && kanji_font_sheet.texture && window_frame_sheet.texture;
}

// The parts of opening a window that every window shares, for a record outside the table.
static void start_window(MessageWindow& w, int role) {
    w = MessageWindow{};
    w.in_use = 1;
    w.role = role;
    w.frame_sprite.texture = window_frame_sheet.texture;
    w.body_sprite.texture = window_body_template.texture;
    w.glyph_size = window_glyph_size;
    w.glyph_advance = window_glyph_advance;
    w.reveal_speed = window_reveal_speed;
    w.alpha = window_alpha_open;
    w.alpha_target = window_alpha_open;
    w.previous_focus = -1;
    for (float& r : w.revealed) r = -1.0f;
    for (int32_t& c : w.line_colour_class) c = LineNormal;
}

// The menu is rebuilt with the cursor, as the game's menus are, so that it draws as theirs do.
static void build_answer_menu() {
    start_window(answer_menu, MenuWindow);
    build_menu_window(answer_menu, YesNo, no_speaker, -1, -1, quit_question_cursor);
    answer_menu.has_focus = 1;
    set_window_body(answer_menu);
}

void open_quit_question() {
    // Where the game asks its own questions: the message window at the foot of the screen, yes/no
    // beside it.
    start_window(question_window, SystemMessageWindow);
    question_window.pos[0] = 64;
    question_window.pos[1] = 336;
    question_window.size[0] = 512;
    question_window.size[1] = 128;
    question_window.text_origin[0] = 16;
    question_window.text_origin[1] = 16;
    set_window_line(question_window, 0, window_text(QuitQuestionWords, WordQuitCaption));
    set_window_line(question_window, 1, window_text(QuitQuestionWords, WordQuitQuestion));
    question_window.line_colour_class[0] = LineHighlighted;
    // Opaque, unlike the game's own message windows: whatever window the scene has there stays out of
    // the question's text.
    question_window.alpha = 255;
    question_window.alpha_target = 255;
    set_window_body(question_window);

    quit_question_cursor = QuitItemNo;
    build_answer_menu();
    quit_question_open = 1;
}

void close_quit_question() { quit_question_open = 0; }

const MessageWindow& quit_question_window() { return question_window; }
const MessageWindow& quit_question_menu() { return answer_menu; }

int32_t quit_question_input() {
    if (!quit_question_open) return QuitPending;
    if (escape_pressed() || button_state(Cancel) == 1) {
        play_sound(CancelSound);
        close_quit_question();
        return QuitNo;
    }
    if (button_state(Decide) == 1) {
        play_sound(DecideSound);
        close_quit_question();
        return quit_question_cursor == QuitItemYes ? QuitYes : QuitNo;
    }
    if (button_state(Up) == 1 || button_state(Down) == 1) {
        play_sound(CursorSound);
        quit_question_cursor = quit_question_cursor == QuitItemYes ? QuitItemNo : QuitItemYes;
        build_answer_menu();
    }
    return QuitPending;
}

void draw_quit_question() {
    if (!quit_question_open) return;
    // The scene beneath is dimmed: it waits while the question is open.
    draw_cell_quad(nullptr, 0, 0, 640, 480, cell_uv(0, 1, 1), argb(128, 0, 0, 0), 0);
    draw_window_record(question_window, false);
    draw_window_record(answer_menu, true);
}
