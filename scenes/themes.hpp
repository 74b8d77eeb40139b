#pragma once
// The day's talk themes: the theme chain and its announcements, the handlers that queue the next
// lines after every line the player has read (the dispatch of each tag to its reaction), and the
// turn-taking that picks the next reporter or speaker.

void advance_theme();
void announce_theme();
void run_theme_step();
void theme_greetings();
void theme_morning_situation();
void theme_reports();
void theme_discussion();
void theme_vote();

// The next player by dice to report (tag 2 in the reports) or to speak (2 and 45 in the discussion).
void pick_next_reporter();
void pick_next_speaker();
