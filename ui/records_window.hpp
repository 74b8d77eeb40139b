#pragma once
// The records window: the statistics pages and the last game, beside the records menu.

struct MessageWindow;

// Pages 0..6 are the statistics; this one is the last game's fates.
constexpr int records_last_game_page = 7;

void build_records_window(MessageWindow& w, int option);
