#pragma once
// The day's vote: every computer player's choice (game/ai/vote_choice), the tally with the human's
// weight, ties and today's execution candidate, and the short talk after a trial vote: naming the
// candidate, its last words, the confirmation.

void run_vote();
int most_voted_player();
int vote_is_tied();
void name_execution_candidate();
void candidate_last_words();
void confirm_execution();
