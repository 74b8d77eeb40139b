#include "game/human_commands.hpp"

#include "game/game_scene.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/themes.hpp"
#include "platform/app.hpp"
#include "ui/message_window.hpp"

// Not yet built: the human's commands. For now a confirmation only gives the turn back, so that a
// game with a living human still runs on: no vote, target, statement or answer is taken from the
// menus. The night windows end the night and the vote's OK runs the narrator's vote lines.

static int action_of(int slot) {
    if (slot < 0 || slot >= window_count) return ActionNone;
    return message_windows[slot].action;
}

static void end_turn() {
    human_pending = 0;
    close_all_windows();
}

static void end_night() {
    end_turn();
    game_step.value = 8;
}

static void start_mode(int mode) {
    close_all_windows();
    game_mode = mode;
}

void confirm_player_action(int slot) {
    switch (action_of(slot)) {
    case ActionQuitGame: set_scene(Exit); return;
    case ActionStartArcade: start_mode(Arcade); return;
    case ActionStartFreePlay: start_mode(FreePlay); return;
    case ActionStartAuthority: start_mode(Authority); return;
    case ActionModeBackToTitle: start_mode(ModeBackToTitle); return;
    case ActionModeQuit: start_mode(ModeQuit); return;
    case ActionDivine:
    case ActionGuard: end_night(); return;
    case ActionSetVote:
        end_turn();
        queue_vote_lines(TagVoteResult);
        return;
    case ActionVoteNow:
        end_turn();
        queue_vote_lines(TagTrialVoteResult);
        return;
    case ActionNone: return;
    default: end_turn(); return;
    }
}

void decline_player_action(int slot) {
    int a = action_of(slot);
    if ((a >= ActionAnswerHide && a <= ActionAnswerCounterEither) || a == ActionPartnerChoosesAttack) end_turn();
}

void confirm_result_action(int slot) {
    switch (action_of(slot)) {
    case ActionSetVote:
        end_turn();
        queue_vote_lines(TagVoteResult);
        return;
    case ActionDivine:
    case ActionGuard:
    case ActionMediumReading:
    case ActionNightDone: end_night(); return;
    default: return;
    }
}
