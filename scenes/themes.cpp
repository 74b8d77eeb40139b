/*
 * Drives the day's talk theme by theme. advance_theme moves theme along the day's order, and
 * announce_theme queues the new theme's opening line and clears a_f and talk_count. run_theme_step
 * sends each shown message to its theme's handler, which reads the message's tag. TagRunTheme
 * starts the theme's turn-taking, and other tags trigger reactions or hand the turn on.
 * Turn-taking rolls talk dice and walks players from the top of the dice, excluding each one with
 * nothing to say. It stops when a computer speaks, the human is prompted or the dice run out.
 */
#include "scenes/themes.hpp"

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "game/ai/beliefs.hpp"
#include "game/ai/claims.hpp"
#include "game/ai/come_out.hpp"
#include "game/ai/planning.hpp"
#include "game/ai/reactions.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"
#include "platform/sound.hpp"
#include "scenes/human_commands.hpp"
#include "scenes/vote.hpp"
#include "scenes/werewolf_talk.hpp"
#include "ui/message_window.hpp"

void advance_theme() {
    switch (theme) {
    // Silence leads straight to DayOver. The wolf themes have no case, so they stay as they are
    // here.
    case ThemeSilence: theme = ThemeDayOver; break;
    case ThemeGreetings: theme = ThemeSituation; break;
    case ThemeSituation: theme = ThemeReports; break;
    case ThemeReports:
        theme = ThemeDiscussion;
        // Stances are refreshed as the reports end, so the discussion starts from the reports'
        // outcome.
        update_stances();
        break;
    case ThemeDiscussion: theme = ThemeClosing; break;
    case ThemeClosing: theme = ThemeVote; break;
    case ThemeVote: theme = ThemeDayOver; break;
    default: break;
    }
}

void announce_theme() {
    switch (theme) {
    case ThemeGreetings:
        play_sound(VillageTheme);
        say_tagged(announcer(), 25, TagRunTheme, 0, 0);  // the moderator opens the greetings
        break;
    case ThemeSituation: say_tagged(announcer(), 26, TagRunTheme, 0, 0); break;   // what happened
    case ThemeReports: say_tagged(announcer(), 27, TagRunTheme, 0, 0); break;     // report what you found
    case ThemeDiscussion: say_tagged(announcer(), 28, TagRunTheme, 0, 0); break;  // what now
    case ThemeClosing: say_tagged(announcer(), 29, TagRunTheme, 0, 0); break;     // see you tomorrow
    case ThemeVote:
        // When the execution is already fixed, no vote runs. Otherwise a living human is asked for
        // a vote, and a dead human's turn is skipped by queuing the vote lines at once.
        if (execution_decided) {
            say(narrator, 197, 0, 0);  // today's execution is already fixed
            break;
        }
        run_vote();
        if (player_is_alive(human_slot))
            say_tagged(human_slot, LineHumanAsksVote, TagRunTheme, 0, 0);
        else
            queue_vote_lines(TagVoteResult);
        break;
    case ThemeWolfStrategy:
        if (player_is_alive(human_slot)) {
            play_sound(WerewolfTheme);
            say_tagged(human_slot, 52, TagRunTheme, 0, 0);  // opens the first night's talk
        }
        break;
    case ThemeWolfNightTalk:
        if (player_is_alive(human_slot)) {
            play_sound(WerewolfTheme);
            say_tagged(human_slot, 198, TagRunTheme, 0, 0);  // the sun has set, our time has come
        }
        break;
    default: break;
    }
    // Every announcement clears a_f and talk_count for all 16 slots.
    for (int i = 0; i < 16; ++i) a_f[i] = talk_count[i] = 0;
}

void run_theme_step() {
    switch (theme) {
    case ThemeGreetings: theme_greetings(); break;
    case ThemeSituation: theme_morning_situation(); break;
    case ThemeReports: theme_reports(); break;
    case ThemeDiscussion: theme_discussion(); break;
    case ThemeVote: theme_vote(); break;
    case ThemeWolfStrategy: theme_wolf_strategy(); break;
    case ThemeWolfNightTalk: theme_wolf_night_talk(); break;
    default: break;
    }
}

// The tag of the message being shown is stored in its prpty field.
static int current_tag() { return current_message.prpty; }

void theme_greetings() {
    // Only the theme's opening line draws a greeting. The top player by dice says it, unless there
    // is none, or it is the line's owner or the human.
    if (current_tag() != TagRunTheme) return;
    roll_talk_dice(2, 4);
    int exclusion[16] = {};
    int p = pick_top_dice(exclusion);
    if (p != -1 && p != current_message.owner && p != human_slot) say(p, 22, 0, 0);  // good morning
}

void theme_morning_situation() {
    if (current_tag() != TagRunTheme) return;
    roll_talk_dice(2, 2);
    morning_report();
    update_trust_after_attack();
}

// The turn-taking of the report and discussion themes: after a reaction hands the turn on (tag 2 in
// the reports, 2 and 45 in the discussion), the next player by dice who has something to say.

void pick_next_reporter() {
    roll_talk_dice(3, 4);
    int exclusion[16] = {};
    // Players with an a_f of 1 are skipped. A human picked is given the turn at once. An unclaimed
    // computer speaks only if try_claim succeeds, while a claimed one always announces its result.
    for (;;) {
        int p = pick_top_dice(exclusion);
        if (p == -1) return;
        if (a_f[p] == 1) {
            exclusion[p] = 1;
            continue;
        }
        if (!players[p].is_computer) {
            give_turn_to_human(ActionNone);
            return;
        }
        if (players[p].claimed_role == -1) {
            if (try_claim(p)) {
                fade_out_speakers();
                return;
            }
        } else {
            announce_result(p);
            fade_out_speakers();
            return;
        }
        // Each player who could not speak is excluded, so the next pick is the next best. -1 from
        // pick_top_dice ends the search with nobody speaking.
        exclusion[p] = 1;
    }
}

void pick_next_speaker() {
    roll_talk_dice(3, 5);
    int exclusion[16] = {};
    for (;;) {
        int p = pick_top_dice(exclusion);
        if (p == -1) return;
        if (!players[p].is_computer) {
            if (player_is_alive(p) && a_f[p] != 1) {
                give_turn_to_human(ActionNone);
                return;
            }
        } else {
            // Only the first intent in a computer's queue counts. A used topic is popped and the
            // player excluded. An unused one is marked used, for all living players for small talk
            // and the vote topic and for the speaker alone otherwise, then spoken and popped.
            int k = players[p].intents[0].kind;
            if (k > IntentEmpty && k < intent_kind_count) {
                if (players[p].topic_used[k] != 1) {
                    if (k == IntentSmallTalk || k == IntentVoteTopic) {
                        for (int i = 0; i < player_slot_count; ++i)
                            if (player_is_alive(i)) players[i].topic_used[k] = 1;
                    } else {
                        players[p].topic_used[k] = 1;
                    }
                    // Clearing the human's a_f after a computer speaks lets the human be picked
                    // again.
                    a_f[human_slot] = 0;
                    speak_top_intent(p);
                    intent_pop(p);
                    fade_out_speakers();
                    return;
                }
                intent_pop(p);
            }
        }
        exclusion[p] = 1;
    }
}

// Tags 3..8, the reactions to claims and results, in the report and discussion themes.
static bool react_to_claims_and_results(int tag) {
    switch (tag) {
    case TagSeerClaimed: react_to_seer_claim(); return true;
    case TagSeerWhite: react_to_seer_white(); return true;
    case TagSeerBlack: react_to_seer_black(); return true;
    case TagMediumClaimed: react_to_medium_claim(); return true;
    case TagMediumWhite: react_to_medium_white(); return true;
    case TagMediumBlack: react_to_medium_black(); return true;
    default: return false;
    }
}

void theme_reports() {
    int tag = current_tag();
    // The reports open with the same dice walk: unclaimed computers try to claim, claimed ones
    // announce, and the human is prompted. A claimed computer with nothing to announce is
    // excluded, unlike in pick_next_reporter.
    if (tag == TagRunTheme) {
        roll_talk_dice(3, 4);
        int exclusion[16] = {};
        for (;;) {
            int p = pick_top_dice(exclusion);
            if (p == -1) return;
            if (a_f[p] != 1) {
                if (players[p].is_computer && players[p].claimed_role == -1) {
                    if (try_claim(p)) {
                        fade_out_speakers();
                        return;
                    }
                } else if (players[p].is_computer) {
                    if (announce_result(p)) {
                        fade_out_speakers();
                        return;
                    }
                } else if (p == human_slot) {
                    give_turn_to_human(ActionNone);
                    return;
                }
            }
            exclusion[p] = 1;
        }
    }
    if (tag == TagNextTurn) {
        pick_next_reporter();
        return;
    }
    // Any other tag may be a claim or result reaction; tags outside those six do nothing.
    react_to_claims_and_results(tag);
}

void theme_discussion() {
    int tag = current_tag();
    switch (tag) {
    case TagRunTheme: {
        roll_talk_dice(3, 5);
        int exclusion[16] = {};
        for (;;) {
            int p = pick_top_dice(exclusion);
            if (p == -1) return;
            int k = players[p].intents[0].kind;
            if (players[p].is_computer && k != IntentEmpty) {
                if (k >= 0 && k < intent_kind_count && players[p].topic_used[k] == 1) {
                    intent_pop(p);
                } else {
                    // Here the topic is marked used for the speaker alone, even for small talk and
                    // the vote topic.
                    if (k >= 0 && k < intent_kind_count) players[p].topic_used[k] = 1;
                    a_f[human_slot] = 0;
                    speak_top_intent(p);
                    intent_pop(p);
                    fade_out_speakers();
                    return;
                }
            } else if (p == human_slot && player_is_alive(human_slot) && a_f[human_slot] != 1) {
                // The human is prompted only while alive with an a_f other than 1, and the
                // speakers stay on stage.
                human_pending = 1;
                open_human_prompt(ActionNone);
                return;
            }
            exclusion[p] = 1;
        }
    }
    case TagAttackTopic: react_to_attack_topic(); return;
    case TagClaimBreakdown: react_to_claim_breakdown(); return;
    case TagVouch:
        react_to_endorsement();
        // Trust is updated after the reaction is queued, from the message's owner and tx.
        update_trust_on_endorsement(current_message.owner, current_message.tx);
        return;
    case TagAccuse:
        react_to_accusation();
        update_trust_on_accusation(current_message.owner, current_message.tx);
        return;
    case TagVoteTopic: react_to_vote_topic(); return;
    case TagTrialVoteCall: react_to_trial_vote_call(); return;
    case TagChangeOfMind: react_to_change_of_mind(); return;
    case TagNextSpeaker:
    // Both hand-on tags pass the turn by dice.
    case TagNextTurn: pick_next_speaker(); return;
    // Execution runs as a chain of tags: the trial-vote result names a candidate, the naming leads
    // to last words, and the last words lead to confirmation.
    case TagTrialVoteResult: name_execution_candidate(); return;
    case TagCandidateNamed: candidate_last_words(); return;
    case TagLastWords: confirm_execution(); return;
    case TagSmallTalk: react_to_cooperation_call(); return;
    case TagGoToVote:
        // A living human answers ActionVoteNow, whose yes handler queues the result lines. For a
        // dead human they are queued at once.
        if (player_is_alive(human_slot)) {
            human_pending = 1;
            open_human_prompt(ActionVoteNow);
        } else {
            close_all_windows();
            queue_vote_lines(TagTrialVoteResult);
        }
        return;
    default: react_to_claims_and_results(tag); return;
    }
}

void theme_vote() {
    int tag = current_tag();
    if (tag == TagRunTheme) {
        // A dead human's vote lines were already queued by announce_theme, so the opening does
        // nothing then.
        if (player_is_alive(human_slot)) {
            human_pending = 1;
            open_human_prompt(ActionNone);
        }
        return;
    }
    if (tag == TagVoteResult) {
        // A tie leaves the day's execution open; once the tally stands, the lowest slot of the tie is
        // executed.
        if (vote_is_tied()) execution_decided = 0;
        repeat_tied_vote(TagRevoteCall);
        return;
    }
    if (tag == TagRevoteCall) {
        // A revote runs as the first vote did: it prompts a living human, or queues the lines at
        // once.
        if (player_is_alive(human_slot)) {
            human_pending = 1;
            open_human_prompt(ActionNone);
        } else {
            close_all_windows();
            queue_vote_lines(TagVoteResult);
        }
    }
}
