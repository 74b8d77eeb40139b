#include "scenes/vote.hpp"

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "game/ai/come_out.hpp"
#include "game/ai/vote_choice.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"
#include "scenes/human_commands.hpp"

static int vote_weight(int voter) { return voter == human_slot && game_mode == Authority ? 50 : 1; }

void run_vote() {
    if (execution_decided == 0)
        for (int e = 1; e < player_slot_count; ++e)
            if (e != human_slot) computer_vote(e);

    for (int i = 0; i < player_slot_count; ++i)
        if (i != human_slot && player_is_alive(i) && players[i].vote == -1) choose_vote_target(i, AnyLiving);
    count_votes();
    execution_target = most_voted_player();
    if (is_player_slot(execution_target)) players[execution_target].marked_for_execution = 1;
}

void count_votes() {
    for (int32_t& t : vote_tally) t = 0;
    for (int i = 0; i < player_slot_count; ++i) {
        int v = players[i].vote;
        if (player_is_alive(i) && is_player_slot(v)) vote_tally[v] += vote_weight(i);
    }
}

int most_voted_player() {
    int best = -1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!player_is_alive(i) || vote_tally[i] == 0) continue;
        if (best == -1 || vote_tally[i] > vote_tally[best]) best = i;
    }
    return best;
}

int vote_is_tied() {
    int best = -1, tied = 0;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!player_is_alive(i)) continue;
        if (best == -1) {
            best = i;
        } else if (vote_tally[i] == vote_tally[best]) {
            tied = 1;
        } else if (vote_tally[i] > vote_tally[best]) {
            best = i;
            tied = 0;
        }
    }
    return tied;
}

int repeat_tied_vote(int tag) {
    if (!vote_is_tied()) {
        vote_round = 1;
        return 0;
    }
    vote_round += 1;
    if (vote_round > max_revotes) return 0;
    int q = say(announcer(), LineRevoteRemark, 0, 0);
    if (player_is_alive(human_slot))
        say_tagged(human_slot, LineHumanAsksVote, tag, 1, 0);
    else if (q != -1)
        talk_queue[q].prpty = uint8_t(tag);
    return 1;
}

// The lines of the talk after a trial vote that more than one step says.
constexpr int line_execution_fixed = 290;  // today's execution is fixed on TX
constexpr int line_nothing_to_say = 292;   // last words: nothing to say
constexpr int line_execute_my_rival = 293;  // last words: I am the real one, execute my rival after me

// The listeners of the trial-vote talk leave out the candidate in place of the line's first target.
static int build_vote_listeners(int* list) { return build_listener_list(list, execution_target, nullptr); }

static void narrator_next_speaker() { say_tagged(narrator, LineSilence, TagNextSpeaker, 0, 0); }

void name_execution_candidate() {
    if (execution_target == -1) {
        narrator_next_speaker();
        return;
    }
    int t = execution_target;
    int listeners[16];
    int n = build_vote_listeners(listeners);
    if (repeat_tied_vote(TagGoToVote)) return;
    // Names TX as the execution candidate and asks for last words.
    int q = n > 0 ? say_about_tagged(listeners[0], 288, t, TagCandidateNamed, 0, 0) : -1;
    if (q == -1) narrator_next_speaker();
}

void candidate_last_words() {
    if (execution_target == -1) {
        narrator_next_speaker();
        return;
    }
    int t = execution_target;
    int listeners[16];
    int n = build_vote_listeners(listeners);
    int listener = n > 0 ? listeners[0] : -1;

    if (t == human_slot) {
        if (player_is_alive(t)) give_turn_to_human(ActionLastWords);
        return;
    }

    int last = -1;
    // t's own line, then the listener's line fixing the execution (when there is a listener).
    auto own_then_fixed = [&](int line) {
        last = say(t, line, 0, 0);
        if (listener != -1) last = say_about(listener, line_execution_fixed, t, 0, 0);
    };
    int role = players[t].claimed_role;
    if (role == -1) {
        if (try_claim(t)) {
            fade_out_speakers();
            return;
        }
        own_then_fixed(289);  // a villager has no role to claim
    } else if (role == Seer) {
        if (claims_match(1, -1)) {
            if (living_claims_match(1, 1) || living_claims_match(1, 2) || living_claims_match(1, 3))
                last = say(t, 294, 0, 0);  // I am the seer, execute the medium instead
            else
                own_then_fixed(line_nothing_to_say);
        } else if (claims_match(2, -1) || claims_match(3, -1)) {
            if (living_claims_match(2, -1) || living_claims_match(3, -1))
                last = say(t, line_execute_my_rival, 0, 0);
            else
                own_then_fixed(line_nothing_to_say);
        } else {
            own_then_fixed(line_nothing_to_say);
        }
    } else {
        if (claims_match(-1, 1))
            own_then_fixed(line_nothing_to_say);
        else
            last = say(t, line_execute_my_rival, 0, 0);
    }
    execution_decided = 1;
    hand_over(last, TagNextSpeaker);
}

void confirm_execution() {
    if (execution_target == -1) {
        narrator_next_speaker();
        return;
    }
    int listeners[16];
    int n = build_vote_listeners(listeners);
    int q = n > 0 ? say_about(listeners[0], line_execution_fixed, execution_target, 0, 0) : -1;
    execution_decided = 1;
    hand_over(q, TagNextSpeaker);
}
