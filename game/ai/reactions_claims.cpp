#include "game/ai/reactions.hpp"

#include "game/ai/come_out.hpp"
#include "game/game_scene.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"

// Not yet built: the listeners' comments. Each reaction below only hands the turn on with the tag
// its comments would carry, through the narrator's silence, so that the day goes on.

// A claim made to avoid the execution hands the turn back to the discussion.
static bool claimed_to_avoid_execution() {
    int speaker = current_message.owner;
    return is_player_slot(speaker) && players[speaker].claim_reason == AvoidExecution;
}

void react_to_seer_claim() {
    // The claimant's result line follows the claim and carries the turn; only a claim made to avoid
    // the execution hands it on here.
    if (claimed_to_avoid_execution()) hand_over(-1, TagNextSpeaker);
}

void react_to_seer_white() { hand_over(-1, TagNextTurn); }
void react_to_seer_black() { hand_over(-1, TagNextTurn); }

void react_to_medium_claim() {
    if (claimed_to_avoid_execution())
        hand_over(-1, TagNextSpeaker);
    else if (current_day == 1)
        hand_over(-1, TagNextTurn);
}

void react_to_medium_white() { hand_over(-1, TagNextTurn); }
void react_to_medium_black() { hand_over(-1, TagNextTurn); }
void react_to_cooperation_call() { hand_over(-1, TagNextSpeaker); }
