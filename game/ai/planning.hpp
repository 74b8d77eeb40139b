#pragma once
// A computer player's plans for the day's free discussion: the daily planning that fills its intent
// stack (game/intents.hpp), and what the top intent says when its turn comes.

// The daily planning, once the reports are over: stances, then each player's plans for the day.
void update_stances();
// Queues the line of the player's top intent (the caller pops it).
void speak_top_intent(int player);
// 1 when no other claimant of the role has the given stance of the player toward it.
int no_trusted_rival_claimant(int player, int role, int stance);
