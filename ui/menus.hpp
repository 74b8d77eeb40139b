#pragma once
// The menus: the body every menu shares (lines shown whole, a cursor), then what each MenuKind shows
// and does, by the file of its screen: the in-game kinds 0..8 (ui/game_menus), the title screens'
// kinds 9..16 (ui/title_menus); and the answers of the OK and yes/no prompts.

#include <array>

#include "data/confirm_actions.hpp"
#include "platform/app.hpp"

struct MessageWindow;

void build_menu_window(MessageWindow& w, int kind, int speaker, int target, int target2, int option);

// The confirm and cancel keys of the focused menu; runs right after its cursor moved.
void handle_menu_input(int slot, int role, int kind);

// What answering a prompt does, by the action it carries (ConfirmAction), in the scene that asks it.
// The windows do not know it: each scene fills the rows of the questions it asks at start, as the
// shell hooks Escape's question in, and a prompt is answered from the table of the scene on screen,
// so that a code one scene answers means nothing in another. An empty row answers nothing; the answer
// is handed its action, for rows that share one.
using Answer = void (*)(int action);
struct SceneAnswers {
    std::array<Answer, confirm_action_count> yes{};  // はい on a yes/no
    std::array<Answer, confirm_action_count> no{};   // いいえ, or backing out of a yes/no
    std::array<Answer, confirm_action_count> ok{};   // OK on an OK prompt
};
extern std::array<SceneAnswers, scene_count> scene_answers;

// The answers to the prompt in the slot. It may be closed already: it still holds its action. A slot
// outside the table, or an action outside the rows, answers nothing.
void confirm_player_action(int slot);
void decline_player_action(int slot);
void confirm_result_action(int slot);
