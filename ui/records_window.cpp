#include "ui/records_window.hpp"

#include "ui/character_data_window.hpp"

// Not yet built: the records pages.
void build_records_window(MessageWindow& w, int) { build_page_stand_in(w); }
