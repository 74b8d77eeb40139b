#pragma once
// The day's vote: every computer player's choice (game/ai/vote_choice), the tally with the human's
// weight, ties and today's execution candidate, and the short talk after a trial vote: naming the
// candidate, its last words, the confirmation.

void run_vote();
// The tally: every living voter's vote adds its weight (50 for the human in Authority mode, else 1)
// to vote_tally at the player voted for.
void count_votes();
// The living player with the most votes in vote_tally, the lowest slot on a tie; -1 when nobody living
// received a vote.
int most_voted_player();
int vote_is_tied();
// After a tally was read: a clear result sets vote_round to 1; a tie raises it and, within max_revotes,
// calls the vote again: the moderator's re-vote remark, then the human's question, the tag on the
// human's line or, with the human dead, on the remark. Returns 1 when the vote is called again.
int repeat_tied_vote(int tag);
void name_execution_candidate();
void candidate_last_words();
void confirm_execution();
