#pragma once
// The day's talk themes and turn-taking: the talk dice, the theme chain and its announcements, and the
// handlers that queue the next lines after every line the player has read.

int roll_dice(int n, int base);
void roll_talk_dice(int n, int kind);
int pick_top_dice(int* exclusion);  // exclusion: int[16], 1 = already picked
int find_seer_black_caller(int player);
int find_seer_white_caller(int player);
void advance_theme();
void announce_theme();
void run_theme_step();
void theme_greetings();
void theme_morning_situation();
void theme_reports();
void theme_discussion();
void theme_vote();

// The human's turn: the line just read shown again whole, and the command menu with the action.
void open_human_prompt(int action);
// The hand-over rule: the tag travels on the last queued line (slot), or on the narrator's silence.
void hand_over(int last_slot, int tag);
// The narrator's vote lines: 192 (runs the vote when shown), then the result table with the tag.
void queue_vote_lines(int tag);
