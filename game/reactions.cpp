#include "game/reactions.hpp"

#include "game/claims.hpp"
#include "game/come_out.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/themes.hpp"
#include "ui/stage.hpp"

// The turn-taking of the report and discussion themes.

void pick_next_reporter() {
    roll_talk_dice(3, 4);
    int exclusion[16] = {};
    for (;;) {
        int p = pick_top_dice(exclusion);
        if (p == -1) return;
        if (a_f[p] == 1) {
            exclusion[p] = 1;
            continue;
        }
        if (!players[p].is_computer) {
            human_pending = 1;
            portraits_fade_out_all();
            open_human_prompt(0);
            return;
        }
        if (players[p].claimed_role == -1) {
            if (try_claim(p)) {
                portraits_fade_out_all();
                return;
            }
        } else {
            announce_result(p);
            portraits_fade_out_all();
            return;
        }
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
                human_pending = 1;
                open_human_prompt(0);
                portraits_fade_out_all();
                return;
            }
        } else {
            int k = players[p].intents[0].kind;
            if (k > IntentEmpty && k < intent_kind_count) {
                if (players[p].topic_used[k] != 1) {
                    if (k == IntentSmallTalk || k == IntentVoteTopic) {
                        for (int i = 0; i < player_slot_count; ++i)
                            if (player_is_alive(i)) players[i].topic_used[k] = 1;
                    } else {
                        players[p].topic_used[k] = 1;
                    }
                    a_f[human_slot] = 0;
                    speak_top_intent(p);
                    intent_pop(p);
                    portraits_fade_out_all();
                    return;
                }
                intent_pop(p);
            }
        }
        exclusion[p] = 1;
    }
}

// Not yet built: the listeners' comments. Each reaction below only hands the turn on with the tag
// its comments would carry, through the narrator's silence, so that the day goes on.

void react_to_seer_claim() {
    // The claimant's result line follows the claim and carries the turn; only a claim made to avoid
    // the execution hands it on here.
    int speaker = current_message.owner;
    if (speaker >= 0 && speaker < player_slot_count && players[speaker].claim_reason == AvoidExecution)
        hand_over(-1, TagNextSpeaker);
}

void react_to_seer_white() { hand_over(-1, TagNextTurn); }
void react_to_seer_black() { hand_over(-1, TagNextTurn); }

void react_to_medium_claim() {
    int speaker = current_message.owner;
    if (speaker >= 0 && speaker < player_slot_count && players[speaker].claim_reason == AvoidExecution)
        hand_over(-1, TagNextSpeaker);
    else if (current_day == 1)
        hand_over(-1, TagNextTurn);
}

void react_to_medium_white() { hand_over(-1, TagNextTurn); }
void react_to_medium_black() { hand_over(-1, TagNextTurn); }
void react_to_cooperation_call() { hand_over(-1, TagNextSpeaker); }

// Not yet built: the morning's talk about last night's victim and the remaining players.
void morning_report() { hand_over(-1, TagNextTurn); }

// Not yet built: the replies to the topics of the attack and of the claimed roles.
void react_to_attack_topic() { hand_over(-1, TagNextTurn); }
void react_to_claim_breakdown() { hand_over(-1, TagNextSpeaker); }

// Not yet built: the replies to opinions and to the vote topic.
void react_to_endorsement() { hand_over(-1, TagNextSpeaker); }
void react_to_accusation() { hand_over(-1, TagNextSpeaker); }
void react_to_vote_topic() { hand_over(-1, TagNextSpeaker); }
void react_to_change_of_mind() { hand_over(-1, TagNextSpeaker); }

// Not yet built in full: the listener's reply is missing; the trial vote itself runs.
void react_to_trial_vote_call() {
    int q = say(narrator, 192, 0, 0);
    if (q != -1) talk_queue[q].prpty = TagRunVote;
    say_tagged(narrator, 193, TagTrialVoteResult, 0, 1);
}
