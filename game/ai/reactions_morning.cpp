#include "game/ai/reactions.hpp"

#include "game/talk_queue.hpp"
#include "game/turns.hpp"

// Not yet built: the morning's talk about last night's victim and the remaining players.
void morning_report() { hand_over(-1, TagNextTurn); }

// Not yet built: the replies to the topics of the attack and of the claimed roles.
void react_to_attack_topic() { hand_over(-1, TagNextTurn); }
void react_to_claim_breakdown() { hand_over(-1, TagNextSpeaker); }
