#pragma once
// Whole games on the headless layer: the Game scene started directly with a seed, a game mode and a
// chosen role, run tick by tick with scripted logical buttons, watched while it runs and checked
// when it is over. Used by the whole-game tests and the benchmark.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/text_ids.hpp"
#include "game/game_scene.hpp"
#include "game/human_commands.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/talk_queue.hpp"
#include "platform/app.hpp"
#include "platform/backend_headless.hpp"
#include "platform/counters.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/random.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"

// The platform as the Loading scene leaves it, on the headless layer: device, batch, fades, windows.
inline void setup_headless_game_platform() {
    headless_reset();
    init_globals();
    platform_hooks = PlatformHooks{nullptr, nullptr, nullptr};
    joystick_enabled = 0;
    reset_key_mapping();
    for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
    buttons_now = buttons_prev = 0;
    create_device();
    create_sprite_batch();
    fade_init();
    reset_all_message_windows();
    init_records();
}

// A fresh deal with this seed and the Game scene requested; the next game_update enters it.
inline void start_game_scene(uint32_t seed, int mode, int role) {
    game_srand(seed);
    game_mode = mode;
    chosen_role = role;
    rapid_mode = 0;
    close_all_windows();
    for (int i = 0; i < player_slot_count; ++i) players[i].portrait.user_flag = 0;
    reset_players();
    new_game();
    fade_init();
    talk_queue_overflows = 0;
    for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
    buttons_now = buttons_prev = 0;
    previous_scene = Title;  // as the Title scene hands over: the first tick enters the Game scene
    set_scene(Game);
}

// One tick of the Game scene with these physical keys down (the input layer folds them into buttons).
inline void game_tick_with_keys(std::initializer_list<int> keys) {
    for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
    for (int k : keys) input_set_key(k, true);
    poll_input();
    scene_table[current_scene]();
}

// What the watcher saw while the game ran; every fault is described in words.
struct GameWatch {
    int ticks = 0;
    int lines_shown = 0;
    bool finished = false;  // the Ending scene was requested
    std::vector<std::string> faults;
    int last_step = -1;
};

inline void watch_fault(GameWatch& w, const char* what, int a = 0, int b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, "day %d tick %d: %s (%d, %d)", current_day, w.ticks, what, a, b);
    if (w.faults.size() < 20) w.faults.push_back(text);
}

// Runs after every tick: a line that has just been opened is looked at once.
inline void watch_tick(GameWatch& w) {
    int step = game_step.value;
    if (step == 4 && w.last_step != 4 && game_phase != Finished) {
        ++w.lines_shown;
        const TalkMessage& m = current_message;
        int s = m.owner;
        if (s >= 0 && s < player_slot_count && players[s].dead && m.talk_id != LineVictimFound && m.talk_id != LineExecuted)
            watch_fault(w, "a dead character speaks", s, m.talk_id);
        if (m.prpty == TagRunVote) {
            for (int i = 0; i < player_slot_count; ++i) {
                if (!player_is_alive(i)) continue;
                int v = players[i].vote;
                if (v == -1 && i == human_slot) continue;
                if (v == i || !player_is_alive(v)) watch_fault(w, "a vote names no living other player", i, v);
            }
        }
        for (int i = 0; i < player_slot_count; ++i) {
            if (!players[i].in_game) continue;
            for (int j = 0; j < player_slot_count; ++j)
                if (players[i].trust[j] < 0 || players[i].trust[j] > 100) {
                    watch_fault(w, "trust outside 0..100", i, j);
                    break;
                }
        }
    }
    w.last_step = step;
}

// A living human who answers every prompt that has the focus at once, as the menus will hand the
// answers on: it passes its turns, votes for the first other living player, divines or guards that
// player at night, and says yes to every question. It stands in for the menus' own choices, which
// do not dispatch yet.
inline int first_other_living(int h) {
    for (int i = 0; i < player_slot_count; ++i)
        if (i != h && player_is_alive(i)) return i;
    return -1;
}

// A human werewolf whose partner is dead picks the victim itself, and picks a player who is already
// dead when there is one (the attack list lets it): the morning must treat that as no victim.
inline void human_picks_victim() {
    int h = human_slot, t = -1;
    for (int i = 0; i < character_count && t == -1; ++i)
        if (players[i].dead && players[i].role != Werewolf) t = i;
    for (int i = 0; i < character_count && t == -1; ++i)
        if (player_is_alive(i) && players[i].role != Werewolf) t = i;
    attack_targets[current_day] = t;
    say(h, LineHumanNamesVictim, 0, 0);
    human_pending = 0;
    close_all_windows();
}

inline void human_passes(int action) {
    int h = human_slot;
    human_pending = 0;
    if (game_phase == Night) {
        say(h, LineHumanPasses, 0, 0);
        say_tagged(players[h].partner, LinePartnerOffersChoice, TagAttackOffer, 1, 0);
    } else if (action == ActionLastWords) {
        say_tagged(h, LineHumanPasses, TagLastWords, 0, 0);
    } else {
        say_tagged(h, LineHumanPasses, theme == ThemeReports ? TagNextTurn : TagNextSpeaker, 0, 0);
        a_f[h] = 1;
    }
    close_all_windows();
}

inline void human_answers_command(int action) {
    int h = human_slot, d = current_day, t = first_other_living(h);
    if (game_phase == Daytime && (theme == ThemeVote || action == ActionVoteNow)) {
        players[h].vote = t;
        human_pending = 0;
        close_all_windows();
        say_tagged(narrator, LineVillageVotes, TagRunVote, 0, 0);
        say_tagged(narrator, vote_round >= 1 ? LineRevoteResult : LineVoteResult,
                   theme == ThemeVote ? TagVoteResult : TagTrialVoteResult, 0, 1);
    } else if (action == ActionNightDivinePrompt || action == ActionNightGuardPrompt) {
        players[h].last_night_target[d] = t;
        if (action == ActionNightDivinePrompt) {
            players[h].verdicts[t] = players[t].role == Werewolf ? VerdictWerewolf : VerdictHuman;
            divination_targets[d] = t;
        } else {
            guard_targets[d] = t;
        }
        human_pending = 0;
        game_step.value = 8;
        close_all_windows();
    } else if (game_phase == Night && !player_is_alive(players[h].partner)) {
        human_picks_victim();
    } else {
        human_passes(action);
    }
}

inline void human_answers_prompt() {
    if (!human_pending) return;
    int slot = find_focused_window();
    if (slot < 0 || message_windows[slot].role != MenuWindow) return;
    int kind = message_windows[slot].kind;
    if (kind == OkPrompt)
        confirm_result_action(slot);
    else if (kind == CommandMenu)
        human_answers_command(message_windows[slot].action);
    else
        confirm_player_action(slot);
}

// Skip is let go while a self-closing line has the focus: held, it would keep that line on screen.
inline bool self_closing_line_focused() {
    int slot = find_focused_window();
    return slot >= 0 && message_windows[slot].role == TalkWindow && message_windows[slot].auto_close;
}

// Skip held from the first tick on: with the human as the first-day victim no other input is needed.
inline GameWatch run_whole_game(uint32_t seed, int mode, int role, int max_ticks = 200000) {
    start_game_scene(seed, mode, role);
    GameWatch w;
    while (w.ticks < max_ticks) {
        if (self_closing_line_focused())
            game_tick_with_keys({});
        else
            game_tick_with_keys({KeyCtrl});
        ++w.ticks;
        watch_tick(w);
        human_answers_prompt();
        if (current_scene != Game) {
            w.finished = current_scene == Ending;
            break;
        }
    }
    return w;
}

// Everything a finished game must show in its death log and tables.
inline std::vector<std::string> check_finished_game(const GameWatch& w) {
    std::vector<std::string> f = w.faults;
    auto fail = [&](const std::string& s) { f.push_back(s); };
    if (!w.finished) fail("the game did not reach the Ending in " + std::to_string(w.ticks) + " ticks");
    if (talk_queue_overflows != 0) fail("a push into the talk queue failed");
    int winner = death_log.winner;
    if (winner != WinnerVillage && winner != WinnerWerewolves) fail("winner " + std::to_string(winner));
    if (check_winner() != winner) fail("the win check says " + std::to_string(check_winner()));
    if (current_day > 10) fail("the game ran to day index " + std::to_string(current_day));

    int seen[16] = {};
    int rows = 0;
    bool survivors_started = false;
    int executions_by_day[17] = {}, attacks_by_day[17] = {};
    for (int k = 0; k < 16; ++k) {
        int p = death_log.player[k];
        if (p == -1) continue;
        ++rows;
        if (p < 0 || p >= character_count) {
            fail("death log row " + std::to_string(k) + " names slot " + std::to_string(p));
            continue;
        }
        if (seen[p]++) fail("player " + std::to_string(p) + " is in the death log twice");
        int cause = death_log.cause[k], day = death_log.day[k];
        if (death_log.role[k] != players[p].role) fail("death log role of " + std::to_string(p));
        if (day < 0 || day > 16) {
            fail("death log day " + std::to_string(day));
            continue;
        }
        bool survivor = cause == SurvivedLost || cause == SurvivedWon;
        if (survivor) {
            survivors_started = true;
            if (players[p].dead) fail("a dead player is listed as a survivor");
            bool wolf_side = players[p].role == Werewolf || players[p].role == Madman;
            int want = (winner == WinnerWerewolves) == wolf_side ? SurvivedWon : SurvivedLost;
            if (cause != want) fail("survivor " + std::to_string(p) + " has the wrong cause");
        } else {
            if (survivors_started) fail("a death is listed after the survivors");
            if (!players[p].dead) fail("a living player is listed as dead");
            if (cause == Executed) ++executions_by_day[day];
            if (cause == Attacked) {
                ++attacks_by_day[day];
                if (players[p].role == Werewolf) fail("a werewolf was attacked");
            }
        }
    }
    if (rows != character_count) fail("the death log holds " + std::to_string(rows) + " rows");
    int victim = slot_by_role(FirstVictim, 0);
    if (death_log.player[0] != victim || death_log.cause[0] != Attacked || death_log.day[0] != 0)
        fail("the first-day victim is not the first row");
    // The game ends in a morning; every evening from day 1 to the day before executed one player.
    for (int d = 1; d < current_day; ++d)
        if (executions_by_day[d] != 1)
            fail("day " + std::to_string(d) + " has " + std::to_string(executions_by_day[d]) + " executions");
    for (int d = 0; d < 17; ++d)
        if (attacks_by_day[d] > 1) fail("night " + std::to_string(d) + " has two victims");

    for (int role : {Seer, Medium}) {
        int s = slot_by_role(role, 0);
        if (s < 0 || !players[s].is_computer) continue;
        for (int j = 0; j < player_slot_count; ++j) {
            int v = players[s].verdicts[j];
            if (v == 0) continue;
            int truth = players[j].role == Werewolf ? VerdictWerewolf : VerdictHuman;
            if (v != truth) fail(std::string(role == Seer ? "seer" : "medium") + " result on " + std::to_string(j));
        }
    }
    for (int i = 0; i < character_count; ++i)
        for (int j = 0; j < player_slot_count; ++j)
            if (players[i].trust[j] < 0 || players[i].trust[j] > 100) fail("trust outside 0..100 at the end");
    return f;
}
