#pragma once
// The question Escape asks, "終了しますか？", in the game's own windows: a message window with the
// question and a yes/no menu, drawn over the still picture of the scene while the scene waits. Its two
// windows are its own, outside the sixteen slots, so the scene finds its windows as it left them.

#include <cstdint>

enum QuitAnswer : int32_t { QuitPending = -1, QuitNo = 0, QuitYes = 1 };
enum QuitItem : int32_t { QuitItemYes = 0, QuitItemNo = 1 };

extern int32_t quit_question_open;
extern int32_t quit_question_cursor;  // QuitItem under the cursor

// Whether the question can be drawn: the window font's sheets and the frame sheet are loaded.
bool quit_question_can_open();
void open_quit_question();  // the cursor on いいえ
void close_quit_question();
// This tick's input: Up and Down move the cursor, Decide answers the item under it, Cancel or Escape
// answers いいえ. An answer closes the question.
int32_t quit_question_input();
// The dimmed screen and the two windows, over whatever the frame holds so far.
void draw_quit_question();

struct MessageWindow;
const MessageWindow& quit_question_window();  // the question
const MessageWindow& quit_question_menu();    // はい / いいえ
