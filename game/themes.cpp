/*
 * Drives the day's talk themes. advance_theme moves to the next theme, announce_theme queues its
 * opening line tagged TagRunTheme, and run_theme_step handles the tag of each statement the Game
 * scene takes from the queue. On TagRunTheme a theme rolls dice for the living players and works
 * down the scores until someone acts; the statements that follow carry tags whose handlers queue
 * the replies. A living human instead gets a talk window and command menu, and human_pending is
 * set.
 */
#include "game/themes.hpp"

#include "game/beliefs.hpp"
#include "game/claims.hpp"
#include "game/come_out.hpp"
#include "game/intents.hpp"
#include "game/night.hpp"
#include "game/players.hpp"
#include "game/reactions.hpp"
#include "game/talk_queue.hpp"
#include "game/vote.hpp"
#include "platform/random.hpp"
#include "platform/sound.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"

// Adds n six-sided dice to base, so roll_dice(2, 4) lies between 6 and 16.
int roll_dice(int n, int base) {
    int sum = base;
    for (int i = 0; i < n; ++i) sum += game_rand() % 6 + 1;
    return sum;
}

// Kind 0 rolls bare dice, and kinds 1 to 4 add dice_base[kind - 1]. Any other kind adds the
// claimed, plain or role base and subtracts talk_count, so players who have talked more fall back:
// base 5, rolls 3, 4 and 6, and three lines said give 5 + 13 - 3 = 15. Dead players get -1.
void roll_talk_dice(int n, int kind) {
    for (int i = 0; i < player_slot_count; ++i) {
        PlayerState& p = players[i];
        if (!player_is_alive(i)) {
            p.dice = -1;
            continue;
        }
        if (kind == 0) {
            p.dice = roll_dice(n, 0);
        } else if (kind >= 1 && kind <= 4) {
            p.dice = roll_dice(n, p.dice_base[kind - 1]);
        } else {
            int b = p.claimed_role != -1       ? p.discussion_base_claimed
                    : p.role == Villager       ? p.discussion_base_plain
                                               : p.discussion_base_role;
            p.dice = roll_dice(n, b) - talk_count[i];
        }
    }
}

// A kind-5 score of exactly -1 reads as "not eligible" while no best is found yet; once a best
// exists it competes by value like any other score.
int pick_top_dice(int* exclusion) {
    // Skips dead and excluded players. Equal scores keep the earlier one, so ties go to the lowest
    // slot.
    int best = -1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!player_is_alive(i) || exclusion[i] == 1) continue;
        if (best == -1) {
            if (players[i].dice != -1) best = i;
        } else if (players[i].dice > players[best].dice) {
            best = i;
        }
    }
    return best;
}

// Returns the lowest slot still in the game that claims Seer and has called player black (or
// white). Returns -1 for an out-of-range slot or when there is no such claimer.
static int find_seer_caller(int player, bool black) {
    if (player < 0 || player >= player_slot_count) return -1;
    const int32_t* by = black ? players[player].black_called_by : players[player].white_called_by;
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].in_game && players[i].claimed_role == Seer && by[i] != 0) return i;
    return -1;
}

int find_seer_black_caller(int player) { return find_seer_caller(player, true); }
int find_seer_white_caller(int player) { return find_seer_caller(player, false); }

// Silence skips straight to the end of the day. Leaving the reports recomputes stances before the
// discussion opens. Themes not listed stay as they are.
void advance_theme() {
    switch (theme) {
    case ThemeSilence: theme = ThemeDayOver; break;
    case ThemeGreetings: theme = ThemeSituation; break;
    case ThemeSituation: theme = ThemeReports; break;
    case ThemeReports:
        theme = ThemeDiscussion;
        update_stances();
        break;
    case ThemeDiscussion: theme = ThemeClosing; break;
    case ThemeClosing: theme = ThemeVote; break;
    case ThemeVote: theme = ThemeDayOver; break;
    default: break;
    }
}

void queue_vote_lines(int tag) {
    say_tagged(narrator, 192, TagRunVote, 0, 0);
    say_tagged(narrator, vote_round >= 1 ? 196 : 194, tag, 0, 1);
}

void hand_over(int last_slot, int tag) {
    if (last_slot >= 0 && last_slot < talk_queue_size) {
        talk_queue[last_slot].prpty = uint8_t(tag);
        return;
    }
    say_tagged(narrator, 0, tag, 0, 0);
}

// The moderator speaks the announcements; should nobody hold the office (no living computer player)
// the narrator says them, so that the day still runs.
static int announcer() { return moderator >= 0 && moderator < player_slot_count ? moderator : narrator; }

void announce_theme() {
    switch (theme) {
    case ThemeGreetings:
        play_sound(2);
        say_tagged(announcer(), 25, TagRunTheme, 0, 0);
        break;
    case ThemeSituation: say_tagged(announcer(), 26, TagRunTheme, 0, 0); break;
    case ThemeReports: say_tagged(announcer(), 27, TagRunTheme, 0, 0); break;
    case ThemeDiscussion: say_tagged(announcer(), 28, TagRunTheme, 0, 0); break;
    case ThemeClosing: say_tagged(announcer(), 29, TagRunTheme, 0, 0); break;
    case ThemeVote:
        if (execution_decided) {
            say(narrator, 197, 0, 0);
            break;
        }
        run_vote();
        if (player_is_alive(human_slot))
            say_tagged(human_slot, 30, TagRunTheme, 0, 0);
        else
            queue_vote_lines(TagVoteResult);
        break;
    case ThemeWolfStrategy:
        if (player_is_alive(human_slot)) {
            play_sound(1);
            say_tagged(human_slot, 52, TagRunTheme, 0, 0);
        }
        break;
    case ThemeWolfNightTalk:
        if (player_is_alive(human_slot)) {
            play_sound(1);
            say_tagged(human_slot, 198, TagRunTheme, 0, 0);
        }
        break;
    default: break;
    }
    // Runs after the lines above are queued, so the announcement counts toward nobody's talk and
    // each theme starts from zero.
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

// Shows the current statement in the talk window with the command menu over it. action goes to the
// menu: 0 in theme turns, 30 at TagGoToVote.
void open_human_prompt(int action) {
    const TalkMessage& m = current_message;
    open_message_window(TalkWindow, m.talk_id, 1, 22, 18, 1.0f, 1, m.owner, m.tx, m.ty, 0, 0, m.full_screen, 0);
    open_message_window(MenuWindow, 0, CommandMenu, 22, 18, 1.0f, 1, 0, 0, 0, 0, action, 0, 0);
}

static int current_tag() { return current_message.prpty; }

void theme_greetings() {
    if (current_tag() != TagRunTheme) return;
    roll_talk_dice(2, 4);
    int exclusion[16] = {};
    int p = pick_top_dice(exclusion);
    if (p != -1 && p != current_message.owner && p != human_slot) say(p, 22, 0, 0);
}

void theme_morning_situation() {
    if (current_tag() != TagRunTheme) return;
    roll_talk_dice(2, 2);
    morning_report();
    update_trust_after_attack();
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
    if (tag == TagRunTheme) {
        roll_talk_dice(3, 4);
        int exclusion[16] = {};
        // A computer without a claim tries to claim, one with a claim tries to announce a result,
        // and the human gets the prompt. Anyone who does not act, or has a_f at 1, is excluded and
        // the next is tried.
        for (;;) {
            int p = pick_top_dice(exclusion);
            if (p == -1) return;
            if (a_f[p] != 1) {
                if (players[p].is_computer && players[p].claimed_role == -1) {
                    if (try_claim(p)) {
                        portraits_fade_out_all();
                        return;
                    }
                } else if (players[p].is_computer) {
                    if (announce_result(p)) {
                        portraits_fade_out_all();
                        return;
                    }
                } else if (p == human_slot) {
                    human_pending = 1;
                    portraits_fade_out_all();
                    open_human_prompt(0);
                    return;
                }
            }
            exclusion[p] = 1;
        }
    }
    // TagNextTurn picks the next reporter. Every other tag goes to the claim and result reactions,
    // and tags outside them do nothing.
    if (tag == TagNextTurn) {
        pick_next_reporter();
        return;
    }
    react_to_claims_and_results(tag);
}

void theme_discussion() {
    int tag = current_tag();
    switch (tag) {
    case TagRunTheme: {
        roll_talk_dice(3, 5);
        int exclusion[16] = {};
        // The loop only leaves by return, so this case never falls into the next.
        for (;;) {
            int p = pick_top_dice(exclusion);
            if (p == -1) return;
            int k = players[p].intents[0].kind;
            if (players[p].is_computer && k != IntentEmpty) {
                // An intent whose topic this player already used is dropped, and the player is
                // excluded from this turn even with intents left.
                if (k >= 0 && k < intent_kind_count && players[p].topic_used[k] == 1) {
                    intent_pop(p);
                } else {
                    if (k >= 0 && k < intent_kind_count) players[p].topic_used[k] = 1;
                    a_f[human_slot] = 0;
                    speak_top_intent(p);
                    intent_pop(p);
                    portraits_fade_out_all();
                    return;
                }
            } else if (p == human_slot && player_is_alive(human_slot) && a_f[human_slot] != 1) {
                human_pending = 1;
                open_human_prompt(0);
                return;
            }
            exclusion[p] = 1;
        }
    }
    case TagAttackTopic: react_to_attack_topic(); return;
    case TagClaimBreakdown: react_to_claim_breakdown(); return;
    case TagVouch:
        react_to_endorsement();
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
    case TagNextTurn: pick_next_speaker(); return;
    case TagTrialVoteResult: name_execution_candidate(); return;
    case TagCandidateNamed: candidate_last_words(); return;
    case TagLastWords: confirm_execution(); return;
    case TagSmallTalk: react_to_cooperation_call(); return;
    // With no living human the trial vote runs unprompted. Its TagTrialVoteResult leads to naming
    // the candidate, then last words, then the execution.
    case TagGoToVote:
        if (player_is_alive(human_slot)) {
            human_pending = 1;
            open_human_prompt(30);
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
        if (player_is_alive(human_slot)) {
            human_pending = 1;
            open_human_prompt(0);
        }
        return;
    }
    if (tag == TagVoteResult) {
        if (!vote_is_tied()) {
            vote_round = 1;
            return;
        }
        vote_round += 1;
        execution_decided = 0;
        if (vote_round >= 4) return;  // the tally stands: the lowest slot of the tie is executed
        int q = say(announcer(), 31, 0, 0);
        if (player_is_alive(human_slot))
            say_tagged(human_slot, 30, TagRevoteCall, 1, 0);
        else if (q != -1)
            talk_queue[q].prpty = TagRevoteCall;
        return;
    }
    // With no living human the revote is queued directly, and its TagVoteResult comes back here to
    // check for another tie.
    if (tag == TagRevoteCall) {
        if (player_is_alive(human_slot)) {
            human_pending = 1;
            open_human_prompt(0);
        } else {
            close_all_windows();
            queue_vote_lines(TagVoteResult);
        }
    }
}
