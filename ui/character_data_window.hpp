#pragma once
// The character data window: what is known about every player, one page of six at a time.

struct MessageWindow;

void build_character_data_window(MessageWindow& w, int subject, int option);
