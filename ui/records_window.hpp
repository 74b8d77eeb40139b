#pragma once
// The records window: the statistics pages and the last game, beside the records menu.

struct MessageWindow;

void build_records_window(MessageWindow& w, int option);
