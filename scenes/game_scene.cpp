/*
 * Runs the village game as a cycle of phases: morning, daytime, evening and night, then the next
 * day's morning, until a side wins. game_update is called once per tick: while no fade runs it
 * passes input to the focused window and moves run_step_machine one step. The step machine reads
 * the talk queue one line at a time, bringing each speaker's portrait forward and waiting on
 * portraits and on the human's prompts. When a phase runs out of lines it fades out, and
 * change_phase picks the next phase; for night, resolve_night settles the night's targets first.
 * game_phase_enter then clears the queue, restarts game_step and runs that phase's entry. A win
 * leads to GameOver and end_game, which logs survivors, saves results and fades to the Ending.
 */
#include "scenes/game_scene.hpp"

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "game/ai/night_choices.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/talk_queue.hpp"
#include "platform/app.hpp"
#include "platform/graphics.hpp"
#include "platform/random.hpp"
#include "platform/sound.hpp"
#include "platform/sprite.hpp"
#include "scenes/debug_overlay.hpp"
#include "scenes/scenes.hpp"
#include "scenes/themes.hpp"
#include "scenes/vote.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"
#include "ui/window_input.hpp"

// Werewolves win as soon as they are at least as many as the living others: 2 wolves against 2
// others is a werewolf win, 2 against 3 plays on. Returns 0 while neither side has won.
int check_winner() {
    int wolves = count_living_werewolves();
    if (wolves == 0) return WinnerVillage;
    if (wolves >= count_living_non_werewolves()) return WinnerWerewolves;
    return 0;
}

// Fills the first free row of the 16-row death log, a row being free while its player is -1. When
// all rows are taken, or the slot is out of range, nothing is written and the player's death_day
// and death_cause stay unchanged.
void death_log_add(int player, int day, int cause) {
    if (player < 0 || player >= player_slot_count) return;
    for (int k = 0; k < 16; ++k) {
        if (death_log.player[k] != -1) continue;
        death_log.player[k] = player;
        death_log.day[k] = day;
        death_log.cause[k] = cause;
        death_log.role[k] = players[player].role;
        players[player].death_day = day;
        players[player].death_cause = cause;
        return;
    }
}

int execute_todays_target() {
    // On day 0 nobody is executed; the target is only passed through.
    if (current_day == 0) return execution_target;
    int t = execution_target;
    if (is_named_character(t) && player_is_alive(t)) {
        say_about(t, LineExecuted, t, 0, 0);
        players[t].dead = 1;
        game_stats[t].counters[StatTimesExecuted] = 1;
        death_log_add(t, current_day, Executed);
    }
    // Returns the target even when nobody was executed, so the evening records -1 or an ineligible
    // slot as it stands.
    return execution_target;
}

// Keeps a living moderator. Otherwise it searches tiers from most to least trusted by public
// standing and picks at random within the first tier that has anyone: white twice, then white
// without a claim, then white, then not black, then anyone. The human and the dead are never
// chosen, and -1 means nobody is left.
int choose_moderator() {
    if (player_is_alive(moderator)) return moderator;
    int tier[16];
    for (int step = 0; step < 5; ++step) {
        int n = 0;
        for (int i = 0; i < player_slot_count; ++i) {
            if (i == human_slot || !player_is_alive(i)) continue;
            int ps = public_standing[i];
            bool claimed = players[i].claimed_role != -1;
            bool in_tier = step == 0   ? ps == StandingWhiteTwice
                           : step == 1 ? ps == StandingWhite && !claimed
                           : step == 2 ? ps == StandingWhite
                           : step == 3 ? ps <= 0
                                       : true;
            if (in_tier) tier[n++] = i;
        }
        if (n > 0) return tier[game_rand() % n];
    }
    return -1;
}

// The fade step per tick; rapid mode's 128 is eight times the normal 16.
static int phase_fade_step() { return rapid_mode ? 128 : 16; }

static int human_waits() { return player_is_alive(human_slot) && human_pending; }

static void set_step(GameStep s) { game_step.value = s; }

static void narrate(int line) { say(narrator, line, 0, 0); }

constexpr int line_day_banner = 11;  // the banner every phase opens with
constexpr int line_no_victim = 13;   // a morning without a victim

// The attack happened the night before, so the morning of day d logs it under day d - 1; on the
// morning of day 3 the victim's death is logged for day 2.
static void kill_victim(int v, int d) {
    say_about(v, LineVictimFound, v, 0, 0);
    players[v].dead = 1;
    game_stats[v].counters[StatTimesAttacked] = 1;
    death_log_add(v, d - 1, Attacked);
}

static void enter_morning() {
    int d = current_day;
    set_backdrop_cell(0);
    if (d == 0) {
        narrate(8);  // the prologue: welcome, and the rumour of werewolves
        narrate(line_day_banner);
        // The human's role announcement, 1 + role.
        if (players[human_slot].in_game) say(human_slot, players[human_slot].role + 1, 0, 0);
    } else if (d <= 16) {
        narrate(line_day_banner);
        // A reference, so clearing the victim below also clears the stored attack target, which
        // the debug overlay reads back.
        int32_t& night_victim = attack_targets[d - 1];
        if (night_victim < -1 || night_victim > 11) night_victim = -1;
        // A victim who is already dead (a human werewolf's menu can name one) is no victim: a death is
        // never reported or logged twice.
        if (night_victim != -1 && !player_is_alive(night_victim)) night_victim = -1;
        int v = night_victim;
        if (hunter_alive()) {
            // The first morning kills without checking the guard, which is never asked for on
            // night 0.
            if (d == 1) {
                if (v != -1) kill_victim(v, d);
                narrate(9);   // the rumour was true, and nobody can tell the werewolves
                narrate(10);  // the villagers resolve to execute suspects by vote
            } else if (v == -1) {
                narrate(line_no_victim);
            } else if (v == guard_targets[d - 1]) {
                int h = slot_by_role(Hunter, 0);
                if (h >= 0) game_stats[h].counters[StatGuardsSucceeded] += 1;
                narrate(line_no_victim);
                night_victim = -1;
            } else {
                kill_victim(v, d);
            }
        } else if (v == -1) {
            narrate(line_no_victim);
        } else {
            kill_victim(v, d);
        }
    }
    black_results_today = 0;
    for (int i = 0; i < player_slot_count; ++i) {
        PlayerState& p = players[i];
        a_f[i] = reported_today[i] = talk_count[i] = 0;
        p.marked_for_execution = 0;
        for (int32_t& u : p.topic_used) u = 0;
        // The vote still held from yesterday is filed under today's index before it is cleared;
        // the morning of day 2 files day 1's vote at vote_history[2].
        if (d >= 0 && d < 17) p.vote_history[d] = p.vote;
        p.vote = -1;
        p.claim_reason = 0;
    }
    execution_decided = 0;
    vote_round = 0;
    execution_target = -1;
    intent_clear_all();
}

static void enter_daytime() {
    set_backdrop_cell(0);
    narrate(line_day_banner);
    moderator = choose_moderator();
    if (current_day == 0) {
        int f = slot_by_role(FirstVictim, 0);
        int k = 0;
        // A random villager from slots 1 to 11, neither the first-day victim nor the human. With
        // at most two slots excluded, the loop always finds one.
        do k = game_rand() % 11 + 1;
        while (k == f || k == human_slot);
        say(k, 19, 0, 0);              // a villager wonders at the werewolf rumour
        if (f >= 0) say(f, 20, 0, 0);  // the first-day victim scoffs at it and goes home
        // Day 0's daytime is only these two lines; no theme is set or announced.
        return;
    }
    theme = ThemeGreetings;
    // A black result waiting from the night (state 1) becomes 2 for today; any other state resets
    // to 0.
    black_result_state = black_result_state == 1 ? 2 : 0;
    announce_theme();
}

static void enter_evening() {
    close_all_windows();
    set_backdrop_cell(1);
    narrate(line_day_banner);
    int t = execute_todays_target();
    // The medium's night window shows executed_by_day[d] for the same day, so this must be stored
    // before night.
    if (current_day >= 0 && current_day < 16) executed_by_day[current_day] = t;
}

static void enter_night() {
    set_backdrop_cell(2);
    narrate(line_day_banner);
    bool human_wolf = players[human_slot].role == Werewolf;
    if (current_day == 0) {
        if (human_wolf) {
            theme = ThemeWolfStrategy;
            announce_theme();
        } else {
            // With a human werewolf the strategy is talked over as a theme; otherwise the wolves'
            // strategies are set directly.
            set_first_night_wolf_strategies();
        }
    } else if (human_wolf) {
        theme = ThemeWolfNightTalk;
        announce_theme();
    }
}

static void enter_game_over() {
    // Entering GameOver again while its counter runs must not restart the 240-tick wait before
    // end_game.
    if (game_over_counter.active) return;
    counter_reset(game_over_counter);
    counter_start(game_over_counter, 0);
    int w = check_winner();
    if (w == WinnerVillage) {
        death_log.winner = WinnerVillage;
        say_tagged(narrator, 15, TagGameOver, 0, 0);  // the village wins
    } else if (w == WinnerWerewolves) {
        death_log.winner = WinnerWerewolves;
        say_tagged(narrator, 16, TagGameOver, 0, 0);  // the werewolves win
    }
}

void game_phase_enter() {
    fade_setup(FadeIn, 0, 255);
    fade_start(FadeIn);
    // A prompt never outlives its phase: one left open would keep every later line on screen.
    if (human_pending) {
        human_pending = 0;
        close_all_windows();
    }
    talk_queue_clear();
    counter_reset(game_step);
    counter_start(game_step, 0);
    switch (game_phase) {
    case Morning: enter_morning(); break;
    case Daytime: enter_daytime(); break;
    case Evening: enter_evening(); break;
    case Night: enter_night(); break;
    case GameOver: enter_game_over(); break;
    default: break;
    }
}

// Called in change_phase before current_day moves on, so index d is the night just ending. Targets
// already set, for example by a human's night menu, are kept.
void resolve_night() {
    int d = current_day;
    if (d < 0 || d >= 16) return;
    if (count_living_werewolves() > 0) {
        if (attack_targets[d] == -1) {
            if (d == 0) {
                attack_targets[0] = slot_by_role(FirstVictim, 0);
            } else {
                int w1 = slot_by_role(Werewolf, 1), w2 = slot_by_role(Werewolf, 2);
                int a = player_is_alive(w1) ? choose_attack_target(w1) : -1;
                int b = player_is_alive(w2) ? choose_attack_target(w2) : -1;
                // Agreement, or only the first wolf choosing, takes a, which may be -1. If only
                // the second chooses, b is taken. When they disagree, the higher dice_base[0]
                // wins, and a tie is a coin flip: a = 3 and b = 7 with bases 40 and 25 attack 3.
                if (a == b || b == -1) {
                    attack_targets[d] = a;
                } else if (a == -1) {
                    attack_targets[d] = b;
                } else {
                    int base1 = players[w1].dice_base[0], base2 = players[w2].dice_base[0];
                    if (base1 != base2)
                        attack_targets[d] = base1 > base2 ? a : b;
                    else
                        attack_targets[d] = game_rand() % 2 == 0 ? a : b;
                }
            }
        }
        // A random target is the last resort, so a night with living wolves always ends with an
        // attack target chosen.
        if (attack_targets[d] == -1) attack_targets[d] = random_attack_target();
    } else {
        attack_targets[d] = -1;
    }
    if (divination_targets[d] == -1) divination_targets[d] = ai_divine();
    if (guard_targets[d] == -1) guard_targets[d] = ai_guard();
    ai_spirit_read();
}

// The human's night window once the night's talk has run dry; otherwise the night ends.
static void human_night_window() {
    int d = current_day, h = human_slot;
    if (d < 0 || d >= 16) {
        set_step(StepPhaseOver);
        return;
    }
    const PlayerState& p = players[h];
    // A prompt opens only for a living human who has chosen no target tonight and has no prompt
    // open. The seer gets one every night, including night 0; the medium and hunter only from
    // night 1.
    bool free = player_is_alive(h) && p.last_night_target[d] == -1 && human_pending == 0;
    if (free && p.role == Seer) {
        human_pending = 1;
        open_system_message(MessageSeerNight, no_speaker, -1, -1, ActionNone);
        open_menu(CommandMenu, 1, 0, ActionNightDivinePrompt);
    } else if (free && p.role == Medium && d >= 1) {
        human_pending = 1;
        open_system_message(MessageMediumNight, no_speaker, executed_by_day[d], -1, ActionNone);
        open_menu(OkPrompt, 1, 0, ActionMediumReading);
    } else if (free && p.role == Hunter && d >= 1) {
        human_pending = 1;
        open_system_message(MessageHunterNight, no_speaker, -1, -1, ActionNone);
        open_menu(CommandMenu, 1, 0, ActionNightGuardPrompt);
    } else {
        set_step(StepPhaseOver);
    }
}

// What follows the handler when it queued nothing: the next theme, the night window or the fade-out.
static void queue_ran_dry() {
    // The theme handler queued nothing more, so every portrait steps back before the next theme or
    // the end of the phase.
    portraits_fade_out_all();
    if (game_phase == Daytime) {
        advance_theme();
        if (theme == ThemeDayOver) {
            set_step(StepPhaseOver);
        } else {
            announce_theme();
            set_step(StepTurnOver);
        }
    } else if (game_phase == Night) {
        human_night_window();
    } else {
        set_step(StepPhaseOver);
    }
}

static void end_game() {
    close_all_windows();
    // Finished makes game_update use the slow fade-out step of 2 and then switch to the Ending
    // instead of changing phase.
    game_phase = Finished;
    int w = check_winner();
    fade_setup(FadeOut, w == WinnerVillage ? 1 : 0, 0);
    fade_start(FadeOut);
    if (w == WinnerVillage || w == WinnerWerewolves) {
        for (int i = 0; i < player_slot_count; ++i) {
            if (!player_is_alive(i)) continue;
            // The madman wins or loses with the werewolves.
            bool wolf_side = players[i].role == Werewolf || players[i].role == Madman;
            bool won = (w == WinnerWerewolves) == wolf_side;
            death_log_add(i, current_day, won ? SurvivedWon : SurvivedLost);
        }
    }
    record_game_outcome();
    accumulate_stats();
    // Saving comes after the survivors are logged and the stats are counted, so the files hold the
    // finished game.
    save_result_file();
    save_ending_file();
}

// The queue is empty when its head has talk_id -1.
static bool queue_empty() { return talk_queue[0].talk_id == -1; }

void run_step_machine() {
    // One step per tick, and only while no fade runs. The waiting steps loop on themselves until
    // portraits or the human are done.
    switch (game_step.value) {
    case StepNextSpeaker:
        // With a prompt open, no portrait is moved; the machine only waits for the human.
        if (human_waits()) {
            set_step(StepSpeakerForward);
        } else if (queue_empty()) {
            set_step(StepPhaseOver);
        } else {
            portrait_step_forward(talk_queue[0].owner);
            set_step(StepSpeakerForward);
        }
        return;
    case StepSpeakerForward:
        if (!portraits_busy()) set_step(StepHumanTurn);
        return;
    case StepHumanTurn:
        if (!human_waits()) set_step(StepOpenLine);
        return;
    case StepOpenLine: {
        // Every path that gives the turn back queues a line or ends the night; should one queue
        // nothing, the step goes on as if the theme's handler had queued nothing.
        if (queue_empty()) {
            queue_ran_dry();
            // The night window it opened waits for the human, as after a line is read; staying here
            // would find the queue empty again on the next tick and end the night under the open prompt.
            if (human_waits()) set_step(StepTurnOver);
            return;
        }
        // The line is copied into current_message before the pop shifts the queue. The claim
        // count, the line effects and the vote check read it after.
        const TalkMessage& m = talk_queue[0];
        open_talk_line(m.talk_id, 0, m.owner, m.tx, m.ty, m.auto_close, m.full_screen);
        current_message = m;
        talk_queue_pop();
        set_step(StepLineOpening);
        update_claim_count();
        apply_line_effects();
        if (current_message.prpty == TagRunVote) run_vote();
        return;
    }
    case StepLineOpening:
        if (!portraits_busy()) set_step(StepLineShown);
        return;
    case StepLineShown:
        // A game-over line holds for 240 ticks of game_over_counter before end_game runs.
        if (game_over_counter.active && counter_step(game_over_counter, 1, 240)) end_game();
        return;
    case StepLineRead:
        run_theme_step();
        // A prompt opened by the theme step waits for the human before any more lines are read.
        if (human_waits())
            set_step(StepTurnOver);
        else if (queue_empty())
            queue_ran_dry();
        else
            set_step(StepTurnOver);
        return;
    case StepTurnOver:
        if (!portraits_busy()) set_step(StepNextSpeaker);
        return;
    case StepPhaseOver:
        // Once the fade-out starts, game_update stops calling the step machine, so it is started
        // only once.
        if (!portraits_busy()) {
            fade_setup(FadeOut, 0, 0);
            fade_start(FadeOut);
        }
        return;
    default: return;
    }
}

static void change_phase() {
    stop_all_sounds();
    switch (game_phase) {
    // Morning is the only place a win is checked between phases, so a death at night or by
    // execution ends the game at the next morning.
    case Morning: game_phase = check_winner() == 0 ? Daytime : GameOver; break;
    case Daytime: game_phase = Evening; break;
    case Evening: game_phase = Night; break;
    // The night is resolved before the day number moves on, so resolve_night indexes the night
    // that is ending.
    case Night:
        resolve_night();
        game_phase = Morning;
        current_day += 1;
        break;
    default: break;
    }
    game_phase_enter();
}

int32_t game_update() {
    // Entering the scene runs the current phase's entry, just as change_phase does.
    if (scene_entered()) game_phase_enter();
    if (!fade_counters[FadeIn].active && !fade_counters[FadeOut].active) {
        int w = find_focused_window();
        if (w != -1) update_focused_window(w);
        run_step_machine();
    }
    // Portraits keep animating during fades, while input and the step machine wait.
    animate_portraits();
    int16_t d = int16_t(phase_fade_step());
    fade_step(FadeIn, 0, d);
    if (game_phase == Finished) {
        if (fade_step(FadeOut, 1, 2)) {
            close_all_windows();
            set_scene(Ending);
        }
    } else if (fade_step(FadeOut, 1, d)) {
        change_phase();
    }
    game_draw();
    if (scene_left(Game)) game_leave_noop();
    return 0;
}

void game_draw() {
    begin_frame(96, 96, 96);
    // The overlay's font text goes to the deferred batch, so the backdrop drawn after it does not
    // hide it.
    if (debug_display) {
        draw_debug_scene_name("Game");
        draw_debug_overlay();
    }
    draw_backdrop();
    draw_portraits();
    draw_message_windows();
    draw_rapid_mode_tag();
    fade_draw();
    if (debug_display) {
        draw_labelled_number(400, 0, career_stats[1].counters[StatGames], "match", argb(255, 255, 255, 255));
        // The attack of the night before, shown from the morning of day 1 on.
        int bited = current_day >= 1 && current_day <= 16 ? attack_targets[current_day - 1] : -1;
        draw_labelled_number(400, 20, bited, "bited", argb(255, 255, 255, 255));
    }
    end_frame();
}

// Leaving Game needs no work here; game_update calls it once scene_left reports the scene was
// left.
void game_leave_noop() {}
