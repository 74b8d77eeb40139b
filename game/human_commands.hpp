#pragma once
// The human's commands: what confirming or declining the code an OK or yes/no window carries
// (ConfirmAction) does to the game.

#include "data/confirm_actions.hpp"

void confirm_player_action(int slot);
void decline_player_action(int slot);
void confirm_result_action(int slot);
