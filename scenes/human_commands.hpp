#pragma once
// The human's turn and commands: the prompt that gives the turn to the human, and the Game scene's
// answers to the questions its OK and yes/no windows ask (ConfirmAction): what confirming or declining
// each does to the game.

// A turn was taken: every portrait leaves the stage, so the next speaker steps forward alone.
void fade_out_speakers();
// The human's turn: the line just read shown again whole, and the command menu with the action.
void show_current_message_again();
void open_human_prompt(int action);
// The same, after every portrait has left the stage, and with the game waiting for the human.
void give_turn_to_human(int action);

// The Game scene's table of answers (ui/menus), filled at start.
void fill_game_answers();
