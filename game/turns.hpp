#pragma once
// The ground floor of the day's talk, which the village's rules and the computer players both stand
// on: the dice and the talk dice, the pick of the top score, the listener list, the hand-over rule,
// the searches for the seer claimant who called a player, and the narrator's vote lines.

// base plus n six-sided dice.
int roll_dice(int n, int base);
// Every living player's dice score for one pick (the dead get -1): kind 0 plain dice, 1..4 on top of
// dice_base[kind - 1], 5 on the discussion base of the player's situation less its talk this theme.
void roll_talk_dice(int n, int kind);
int pick_top_dice(int* exclusion);  // exclusion: int[16], 1 = already picked

// The last seer claimant (in slot order, the first found) that called the player black or white.
int find_seer_black_caller(int player);
int find_seer_white_caller(int player);

// A reaction's own condition on a listener; null admits everyone.
using ListenerFilter = bool (*)(int listener);

// The listener list of a reaction: the living players in descending talk-dice order (kind 5, two
// dice), each once, that pass the filter. The speaker of the current message, the given first target
// and the human never pass. Returns the count; list must hold 16.
int build_listener_list(int* list, int first_target, ListenerFilter admits);

// The hand-over rule: the tag travels on the last queued line (slot), or on the narrator's silence
// when nothing was queued or the push failed.
void hand_over(int last_slot, int tag);

// Who speaks the day's announcements: the moderator, or the narrator while nobody holds the office.
int announcer();

// The narrator's vote lines: line 192 (showing it runs the tally), then the result table with the tag,
// full screen: the vote's table on the day's first vote (vote_round 0), a re-vote's once a tally of the
// day was read.
void queue_vote_lines(int tag);
// The same after a call for a trial vote: the trial vote's table, with tag TrialVoteResult.
void queue_trial_vote_lines();
