#pragma once
// The ground floor of the day's talk, which the village's rules and the computer players both stand
// on: the dice and the talk dice, the pick of the top score, the listener list, the hand-over rule,
// the searches for the seer claimant who called a player, and the human's turn.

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

// The human's turn: the line just read shown again whole, and the command menu with the action.
void show_current_message_again();
void open_human_prompt(int action);
// The same, after every portrait has left the stage, and with the game waiting for the human.
void give_turn_to_human(int action);
// A turn was taken: every portrait leaves the stage, so the next speaker steps forward alone.
void fade_out_speakers();
