#pragma once
// Whom every computer player votes for, the tally with the human's weight, today's execution
// candidate, and the short talk after a trial vote: naming the candidate, last words, confirmation.

enum VoteFilter : int {
    AnyLiving = -1,
    PlainUnjudged = 0,
    CredibleBlack = 1,
    AnyClaimant = 2,
    SeerClaimant = 3,
    MediumClaimant = 4,
    UnclaimedBlack = 5,
    PlainOrBereaved = 6,
    CrowdedClaimant = 7,
};

void run_vote();
void choose_vote_target(int voter, int filter);
int most_voted_player();
int vote_is_tied();
int count_black_living();
int count_black_claimants();
int count_black_seer_claimants();
int count_black_medium_claimants();
int count_black_present();
void name_execution_candidate();
void candidate_last_words();
void confirm_execution();

// The listener list of the trial-vote talk: the living players in talk-dice order, leaving out the
// speaker of the current message, the execution target and the human. Returns the count.
int build_vote_listeners(int* list);
