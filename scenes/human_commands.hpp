#pragma once
// The human's turn and commands: the prompt that gives the turn to the human, and what confirming or
// declining the code an OK or yes/no window carries (ConfirmAction) does to the game.

#include "data/confirm_actions.hpp"

// A turn was taken: every portrait leaves the stage, so the next speaker steps forward alone.
void fade_out_speakers();
// The human's turn: the line just read shown again whole, and the command menu with the action.
void show_current_message_again();
void open_human_prompt(int action);
// The same, after every portrait has left the stage, and with the game waiting for the human.
void give_turn_to_human(int action);

void confirm_player_action(int slot);
void decline_player_action(int slot);
void confirm_result_action(int slot);
