#pragma once
// The game's text tables, compiled in: dialogue lines by line id and speaker variant, system messages
// and role names. All text is code page 932; each cell is a NUL-terminated line of at most 63 bytes.
// The tables are generated at build time from data/*.txt by tools/make_text_tables.

// talk_lines: 297 line ids x 16 speaker variants x 32 line cells (only variants 0..11 and lines
// 0..3 ever hold text; every other cell reads as "").
constexpr int talk_line_count = 297;
constexpr int talk_variant_count = 16;
constexpr int speaker_variant_count = 12;
// system_messages: 57 ids x 32 line cells.
constexpr int system_message_count = 57;
// role_names: one cell per Role (0 villager .. 6 first-day victim); cells 7 and 8 are empty.
constexpr int role_name_count = 9;
// window_text: the fixed words the windows compose their lines from, by block and line: blocks 0..16
// hold the items of each MenuKind, line = item; the other blocks are named in data/text_ids.hpp.
constexpr int window_text_block_count = 32;
constexpr int window_text_line_count = 32;
constexpr int text_line_count = 32;
constexpr int text_cell_size = 64;

// Each returns the cell's text, or "" for an empty or out-of-range cell; never null.
const char* talk_line(int id, int variant, int line);
const char* system_message(int id, int line);
const char* role_name(int role);
const char* window_text(int block, int line);
