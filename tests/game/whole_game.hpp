#pragma once
// Whole games on the headless layer: the Game scene started directly with a seed, a game mode and a
// chosen role, run tick by tick with scripted logical buttons, watched while it runs and checked
// when it is over. Used by the whole-game tests and the benchmark.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/talk_queue.hpp"
#include "platform/app.hpp"
#include "platform/backend_headless.hpp"
#include "platform/counters.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/random.hpp"
#include "platform/sound.hpp"
#include "scenes/game_scene.hpp"
#include "scenes/human_commands.hpp"
#include "shell/shell.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"

// Every finished game saves result.txt and ending.txt, and loading reads them: each test process keeps
// them in a folder of its own in the build tree (removed when the process ends), emptied at every
// set-up, so that tests run in parallel never see each other's games and each starts as a first start.
inline void use_scratch_records_folder() {
#ifdef TEST_TMP_DIR
    static std::string folder;
    if (folder.empty()) {
        std::string name = std::string(TEST_TMP_DIR) + "/records_XXXXXX";
        if (!::mkdtemp(name.data())) return;  // the working directory then, as the game uses
        folder = name + "/";
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(folder, e);
        });
    }
    std::error_code e;
    for (std::filesystem::directory_iterator d(folder, e), end; !e && d != end; d.increment(e))
        std::filesystem::remove_all(d->path(), e);
    set_records_folder(folder.c_str());
#endif
}

// The platform as the Loading scene leaves it, on the headless layer: device, batch, fades, windows.
inline void setup_headless_game_platform() {
    headless_reset();
    init_globals();
    platform_hooks = PlatformHooks{nullptr, nullptr};
    joystick_enabled = 0;
    reset_key_mapping();
    for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
    buttons_now = buttons_prev = 0;
    create_device();
    create_sprite_batch();
    fade_init();
    reset_all_message_windows();
    use_scratch_records_folder();
    init_records();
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
    int last_theme = -1;
    bool human_beliefs_taken = false;
    int32_t human_trust[16] = {}, human_guesses[16] = {};
    bool music_heard[4] = {};  // by piece: it played at the end of some tick
    int music_playing = 0;     // instances of the pieces at the end of the last tick
};

inline void watch_fault(GameWatch& w, const char* what, int a = 0, int b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, "day %d tick %d: %s (%d, %d)", current_day, w.ticks, what, a, b);
    if (w.faults.size() < 20) w.faults.push_back(text);
}

// Runs after every tick: a line that has just been opened is looked at once.
// A result line: the seer's or medium's tag, and whether it calls the player black.
inline bool result_tag(int tag, bool& seer, bool& black) {
    seer = tag == TagSeerWhite || tag == TagSeerBlack;
    black = tag == TagSeerBlack || tag == TagMediumBlack;
    return seer || tag == TagMediumWhite || tag == TagMediumBlack;
}

// At every line shown: a true seer or medium among the computer players states what it saw; a lying
// werewolf never calls its partner black; every werewolf still knows its partner; the human's own trust
// and guesses stay as they were dealt.
inline void watch_results_and_beliefs(GameWatch& w, const TalkMessage& m) {
    const int s = m.owner, t = m.tx;
    bool seer = false, black = false;
    if (is_player_slot(s) && is_player_slot(t) && players[s].is_computer && result_tag(m.prpty, seer, black)) {
        const int role = players[s].role;
        if ((seer && role == Seer) || (!seer && role == Medium)) {
            if (black != (players[t].role == Werewolf)) watch_fault(w, "a true result line states what it did not see", s, t);
            if (players[s].verdicts[t] != (black ? VerdictWerewolf : VerdictHuman))
                watch_fault(w, "a result line is not the speaker's own verdict", s, t);
        }
        if (role == Werewolf && black && t == players[s].partner) watch_fault(w, "a werewolf calls its partner black", s, t);
    }
    for (int i = 0; i < player_slot_count; ++i) {
        const int p = players[i].partner;
        if (players[i].in_game && players[i].role == Werewolf && is_player_slot(p) && players[i].role_guess[p] != GuessWerewolf)
            watch_fault(w, "a werewolf no longer takes its partner for a werewolf", i, p);
    }
    const PlayerState& h = players[human_slot];
    if (!w.human_beliefs_taken) {
        for (int j = 0; j < 16; ++j) w.human_trust[j] = h.trust[j], w.human_guesses[j] = h.role_guess[j];
        w.human_beliefs_taken = true;
    }
    for (int j = 0; j < 16; ++j)
        if (h.trust[j] != w.human_trust[j] || h.role_guess[j] != w.human_guesses[j]) {
            watch_fault(w, "the human's own trust or guesses changed", j);
            break;
        }
}

// When the reports of a day are over: if a computer claimant was alive, one of the claimants reported.
inline void watch_reports(GameWatch& w) {
    if (w.last_theme == ThemeReports && theme != ThemeReports && current_day >= 2) {
        bool claimant_alive = false, reported = false;
        for (int i = 0; i < player_slot_count; ++i) {
            if (players[i].claimed_role == -1) continue;
            if (player_is_alive(i) && players[i].is_computer) claimant_alive = true;
            if (reported_today[i]) reported = true;
        }
        if (claimant_alive && !reported) watch_fault(w, "a day's reports passed with no claimant reporting");
    }
    w.last_theme = theme;
}

// The music pieces loaded where the headless layer counts their instances: the built wave files.
inline bool load_watched_music() {
#ifdef MUSIC_DIR
    if (init_audio() != 0) return false;
    for (int id = TitleTheme; id <= EndingTheme; ++id) {
        const std::string path = std::string(MUSIC_DIR) + "/" + (std::strchr(music_file_names[id], '/') + 1);
        if (load_music_file(path.c_str(), &sound_segments[id]) != 0) return false;
    }
    return true;
#else
    return false;
#endif
}

// A piece plays on until the next scene or phase change stops everything, so the game must never
// start one while another, or the same one, still plays: two pieces at once are noise.
inline void watch_music(GameWatch& w) {
    int playing = 0;
    for (int id = TitleTheme; id <= EndingTheme; ++id) {
        const int n = backend_playing_instances(sound_segments[id]);
        playing += n;
        if (n > 0) w.music_heard[id] = true;
    }
    if (playing > 1 && w.music_playing <= 1) watch_fault(w, "music pieces play over each other", playing);
    w.music_playing = playing;
}

inline void watch_tick(GameWatch& w) {
    int step = game_step.value;
    if (step == 4 && w.last_step != 4 && game_phase != Finished) {
        ++w.lines_shown;
        const TalkMessage& m = current_message;
        int s = m.owner;
        if (is_player_slot(s) && players[s].in_game && players[s].dead && m.talk_id != LineVictimFound && m.talk_id != LineExecuted)
            watch_fault(w, "a dead character speaks", s, m.talk_id);
        if (m.prpty == TagRunVote) {
            for (int i = 0; i < player_slot_count; ++i) {
                if (!player_is_alive(i)) continue;
                int v = players[i].vote;
                // The human may vote for itself, but its lists offer only the living.
                if (i == human_slot) {
                    if (!player_is_alive(v)) watch_fault(w, "the human's vote names no living player", i, v);
                    continue;
                }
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
        watch_results_and_beliefs(w, m);
    }
    watch_reports(w);
    watch_music(w);
    w.last_step = step;
}

// A human who plays only through the windows on screen, as a player would: each tick it looks at the
// focused window and presses logical buttons. Talk lines go by with Skip held; on a menu it picks one
// of the enabled lines by its own seeded chance (the game's generator is left to the game), steps the
// cursor there one press a tick, and presses Decide, now and then Cancel instead.
struct HumanDriver {
    uint32_t rng = 1;
    bool pressed_last_tick = false;  // a button counts on the tick it goes down: let go in between
    int menu_slot = -1, menu_kind = -1, menu_action = -1, target = -1;
    int cancels_left = 40;
};

inline int driver_roll(HumanDriver& d, int n) {
    d.rng = d.rng * 1103515245u + 12345u;
    return int((d.rng >> 16) % uint32_t(n));
}

inline bool line_enabled(const MessageWindow& m, int line) {
    return line >= window_class_count || m.line_colour_class[line] != LineDisabled;
}

inline int choose_menu_line(HumanDriver& d, const MessageWindow& m) {
    if (m.kind == YesNo) return driver_roll(d, 5) == 0 ? 1 : 0;  // mostly yes
    int lines[window_line_count], n = 0;
    for (int j = 0; j <= m.last_cursor_index && j < window_line_count; ++j)
        if (line_enabled(m, j) && (m.kind != CharacterList || players[j].in_game)) lines[n++] = j;
    return n > 0 ? lines[driver_roll(d, n)] : m.cursor;
}

// What the human is about to confirm, so that the watcher can look for its effect.
struct HumanIntent {
    int action = ActionNone;
    int target = -1;
    int day = -1;
};

// The buttons for this tick; intent says what a Decide on a yes/no about to be pressed confirms.
inline std::vector<int> driver_keys(HumanDriver& d, HumanIntent& intent) {
    intent = HumanIntent{};
    const int slot = find_focused_window();
    if (slot < 0) return {KeyCtrl};
    const MessageWindow& m = message_windows[slot];
    if (m.role == TalkWindow) {
        // Skip is let go while a self-closing line has the focus: held, it would keep that line on screen.
        if (m.auto_close) return {};
        return {KeyCtrl};
    }
    if (m.role != MenuWindow) return {KeyCtrl};
    if (d.pressed_last_tick) {
        d.pressed_last_tick = false;
        return {};
    }
    d.pressed_last_tick = true;
    // A menu reopened around its new cursor is the same menu: keep the line chosen for it.
    if (m.kind != d.menu_kind || m.action != d.menu_action || d.target < 0) {
        d.menu_kind = m.kind;
        d.menu_action = m.action;
        d.target = choose_menu_line(d, m);
    }
    if (m.cursor != d.target && m.kind != OkPrompt) return {m.cursor < d.target ? KeyDown : KeyUp};
    d.target = -1;
    if (m.kind != OkPrompt && m.kind != CommandMenu && d.cancels_left > 0 && driver_roll(d, 20) == 0) {
        --d.cancels_left;
        return {KeyShift};
    }
    if (m.kind == YesNo && m.cursor == 0) {
        const int list = find_window(MenuWindow, CharacterList);
        intent.action = m.action;
        intent.target = list >= 0 ? message_windows[list].cursor : -1;
        intent.day = current_day;
    }
    return {KeySpace};
}

// Whether a line of a window's text holds the text.
inline bool window_line_holds(const MessageWindow& m, int line, const char* text) {
    return line >= 0 && line < window_line_count && text[0] != '\0' && std::strstr(m.text[line], text) != nullptr;
}

// What the human's confirmed choices must lead to, looked for while the game runs.
struct HumanExpectations {
    int statements = 0;          // statements confirmed whose result or claim line has not been shown yet
    int vote_target = -1;        // the vote confirmed, to be seen in the next vote table
    int attack_night = -1, attack_target = -1;
    int statements_made = 0, votes_seen = 0, attacks_checked = 0;
};

inline void expect_from(HumanExpectations& e, const HumanIntent& i) {
    switch (i.action) {
    case ActionSeerStatement:
    case ActionMediumStatement: ++e.statements; ++e.statements_made; break;
    case ActionSetVote: e.vote_target = i.target; break;
    case ActionAttackTarget:
        e.attack_night = i.day;
        e.attack_target = i.target;
        break;
    default: break;
    }
}

inline bool is_statement_line(int id) {
    return (id >= 32 && id <= 47) || id == 259 || id == 261 || id == 271 || id == 277;
}

inline void watch_human(GameWatch& w, HumanExpectations& e) {
    const int h = human_slot;
    if (game_step.value == StepLineOpening && w.last_step != StepLineOpening) {
        const TalkMessage& m = current_message;
        if (m.owner == h && is_statement_line(m.talk_id) && e.statements > 0) --e.statements;
        if ((m.talk_id == LineVoteResult || m.talk_id == LineRevoteResult) && e.vote_target >= 0) {
            const int t = e.vote_target;
            e.vote_target = -1;
            ++e.votes_seen;
            if (players[h].vote != t) watch_fault(w, "the human's vote is not the one it confirmed", players[h].vote, t);
            const int table = find_window(TalkWindow, 0);
            if (table < 0 || !window_line_holds(message_windows[table], h + 2, players[t].name))
                watch_fault(w, "the vote table does not show the human's vote", t);
        }
    }
    // The morning after the human werewolf's attack: its victim died that night, or was guarded.
    if (e.attack_night >= 0 && current_day == e.attack_night + 1 && game_phase == Morning && game_step.value >= 1) {
        const int t = e.attack_target, n = e.attack_night;
        e.attack_night = -1;
        ++e.attacks_checked;
        const bool killed = players[t].dead && players[t].death_cause == Attacked && players[t].death_day == n;
        if (!killed && guard_targets[n] != t) watch_fault(w, "the human werewolf's victim was neither killed nor guarded", t);
    }
}

// Runs after every tick of a game, for tests that change the game from outside.
using TickHook = void (*)();

// One tick of the scene on screen with these keys down, then one with none, so that the next press
// counts again.
inline void press_and_let_go(int key) {
    game_tick_with_keys({key});
    game_tick_with_keys({});
}

inline int focused_menu_kind() {
    const int slot = find_focused_window();
    return slot >= 0 && message_windows[slot].role == MenuWindow ? message_windows[slot].kind : -1;
}

// Waits, a tick at a time, for a menu of the kind to take the focus; false when it never does.
inline bool wait_for_menu(int kind, int max_ticks = 600) {
    for (int t = 0; t < max_ticks; ++t) {
        if (focused_menu_kind() == kind) return true;
        game_tick_with_keys({});
    }
    return false;
}

inline bool choose_line(int kind, int line) {
    if (!wait_for_menu(kind)) return false;
    for (int guard = 0; guard < 32; ++guard) {
        const int slot = find_focused_window();
        if (slot < 0 || message_windows[slot].cursor == line) break;
        press_and_let_go(message_windows[slot].cursor < line ? KeyDown : KeyUp);
    }
    press_and_let_go(KeySpace);
    return true;
}

// From the Title scene through its menus to the Game scene, as a player starts a game: the mode, the
// role for free play, yes; then the countdown and the fade. The seed is set before the Title opens,
// so the deal and everything after it replay.
inline bool start_game_from_title(uint32_t seed, int mode, int role) {
    game_srand(seed);
    rapid_mode = 0;
    close_all_windows();
    for (int i = 0; i < player_slot_count; ++i) players[i].portrait.user_flag = 0;
    fade_init();
    talk_queue_overflows = 0;
    for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
    buttons_now = buttons_prev = 0;
    previous_scene = PreTitle;
    set_scene(Title);
    game_tick_with_keys({});
    if (!choose_line(ModeMenu, mode == FreePlay ? 1 : mode == Authority ? 2 : 0)) return false;
    if (mode == FreePlay && !choose_line(RoleMenu, role)) return false;
    if (!choose_line(YesNo, 0)) return false;
    for (int t = 0; t < 600 && current_scene == Title; ++t) game_tick_with_keys({});
    return current_scene == Game;
}

// The game on screen played by the driver to its end (the Ending requested), or for max_ticks.
inline void play_game_to_its_end(GameWatch& w, uint32_t seed, int max_ticks = 200000, TickHook hook = nullptr,
                                 HumanExpectations* seen = nullptr) {
    HumanDriver driver;
    driver.rng = seed * 2654435761u + 1;
    HumanExpectations e;
    while (w.ticks < max_ticks) {
        HumanIntent intent;
        const std::vector<int> keys = driver_keys(driver, intent);
        for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
        for (int k : keys) input_set_key(k, true);
        poll_input();
        scene_table[current_scene]();
        ++w.ticks;
        expect_from(e, intent);
        watch_human(w, e);
        watch_tick(w);
        if (hook) hook();
        if (current_scene != Game) {
            w.finished = current_scene == Ending;
            break;
        }
    }
    if (e.statements > 0) watch_fault(w, "a statement the human confirmed was never said", e.statements);
    if (seen) *seen = e;
}

inline GameWatch run_whole_game(uint32_t seed, int mode, int role, int max_ticks = 200000, TickHook hook = nullptr,
                                HumanExpectations* seen = nullptr) {
    GameWatch w;
    if (!start_game_from_title(seed, mode, role)) {
        watch_fault(w, "the Title's menus did not start the game");
        return w;
    }
    if (game_mode != mode) watch_fault(w, "the game runs in another mode than the one chosen", game_mode, mode);
    if (mode == FreePlay && players[human_slot].role != role)
        watch_fault(w, "the human holds another role than the one chosen", players[human_slot].role, role);
    play_game_to_its_end(w, seed, max_ticks, hook, seen);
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
