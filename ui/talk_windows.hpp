#pragma once
// The two windows of running text at the bottom of the screen: a talk line (or a vote-result table)
// and a system message, which hides the talk line under it until the system messages close. The role
// bodies of open_message_window for TalkWindow and SystemMessageWindow.

struct MessageWindow;

void build_talk_window(MessageWindow& w, int subject, int kind, int speaker, int target, int target2, int option,
                       int full_screen);
void build_system_message_window(MessageWindow& w, int subject, int speaker, int target, int target2, int action);
