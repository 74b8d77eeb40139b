#include "ui/menus.hpp"

#include "platform/app.hpp"
#include "ui/game_menus.hpp"
#include "ui/message_window.hpp"
#include "ui/title_menus.hpp"

static bool title_kind(int kind) { return kind >= ModeMenu && kind <= KeyConfig; }

void build_menu_window(MessageWindow& w, int kind, int, int, int, int option) {
    for (float& r : w.revealed) r = -1.0f;
    w.text_origin[0] = 16;
    w.text_origin[1] = 16;
    w.text_origin[2] = 0;
    w.text_complete = 0;
    w.selectable = 1;
    w.kind = kind;
    w.cursor = option;
    w.last_cursor_index = 0;
    if (title_kind(kind))
        build_title_menu(w, kind);
    else
        build_game_menu(w, kind);
}

// The in-game menus answer in the Game scene; the title screens have their own rules, also for the
// yes/no prompts they share with the game.
void handle_menu_input(int slot, int, int kind) {
    if (current_scene == Game && !title_kind(kind))
        handle_game_menu_input(slot, kind);
    else
        handle_title_menu_input(slot, kind);
}

std::array<SceneAnswers, scene_count> scene_answers{};

// The table of the scene that asks: the one on screen.
static const SceneAnswers& asking_scene() {
    static const SceneAnswers none{};
    return current_scene < scene_count ? scene_answers[current_scene] : none;
}

static void answer(const std::array<Answer, confirm_action_count>& answers, int slot) {
    if (slot < 0 || slot >= window_count) return;
    const int action = message_windows[slot].action;
    if (action < 0 || action >= confirm_action_count || !answers[action]) return;
    answers[action](action);
}

void confirm_player_action(int slot) { answer(asking_scene().yes, slot); }
void decline_player_action(int slot) { answer(asking_scene().no, slot); }
void confirm_result_action(int slot) { answer(asking_scene().ok, slot); }
