#pragma once
// The Game scene: the phases of the day, the message step machine that shows the talk queue one
// statement at a time, the night resolution, the win check, the death log and the end of the game.

#include <cstdint>

#include "game/village_clock.hpp"

int32_t game_update();
void game_phase_enter();
void game_draw();
void game_leave_noop();
int check_winner();
int choose_moderator();
void death_log_add(int player, int day, int cause);
int execute_todays_target();

// One branch of the message step machine, chosen by game_step (the tick runs it once).
void run_step_machine();

// The night resolution that runs when the Night's fade-out ends (before the day counter rises).
void resolve_night();
