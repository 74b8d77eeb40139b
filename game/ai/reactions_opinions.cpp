#include "game/ai/reactions.hpp"

#include "game/ai/beliefs.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"

// The answers to an opinion (a vouch, an accusation, a change of mind), to the question about
// today's vote and to the call for a trial vote. Each walks its listener list and hands the turn on
// to the next speaker by the tag of its last line.

namespace {

// The listeners of one answer, walked front to back; a line meant for a listener the list does not
// have is simply not said.
struct Listeners {
    int list[16];
    int count;
    int next;
};

int next_listener(Listeners& ls) { return ls.next < ls.count ? ls.list[ls.next++] : -1; }

// The next listener other than the given player.
int next_listener_except(Listeners& ls, int except) {
    for (;;) {
        int l = next_listener(ls);
        if (l != except) return l;
    }
}

// A say that remembers the last slot that took a line, for the hand-over; a dropped line leaves -1,
// so the narrator's silence tries to carry the tag instead.
int say_line(int speaker, int line, int& last) {
    if (speaker == -1) return -1;
    last = say(speaker, line, 0, 0);
    return last;
}

int say_line_about(int speaker, int line, int target, int& last) {
    if (speaker == -1) return -1;
    last = say_about(speaker, line, target, 0, 0);
    return last;
}

int claimed_role_of(int slot) { return is_player_slot(slot) ? players[slot].claimed_role : -1; }

int speaker_die(int player) { return roll_dice(1, players[player].dice_base[2]); }

// A vouch or an accusation is heard by those who do not claim the target's role.
bool admits_opinion(int listener) {
    int t = current_message.tx;
    int role = claimed_role_of(t);
    return role == -1 || players[listener].claimed_role != role;
}

bool admits_vote_topic(int listener) { return players[listener].called_black == 0; }

// Those called black keep quiet about the trial vote.
bool admits_trial_vote(int listener) { return public_standing[listener] <= StandingNone; }

// What one kind of opinion says; the vouch and the accusation are mirror images.
struct OpinionLines {
    int agree_kind;       // the plan on t that agrees with the speaker
    int oppose_kind;      // the plan on t that goes against it
    int narrator_agreed;  // several others agreed
    int opposed;          // the first listener with the opposite plan
    int oppose_first, oppose_second;
    int rival1_seer, rival1_medium, rival2_seer, rival2_medium;
    int rival_first, rival_second;
};

// The short answers: 284 I trust that one too, 286 I think so too, 287 I find that one suspicious too.
// The narrator's 17 and 18: several others agreed. The opposed 149 finds t suspicious, 154 trusts t.
// The rivals' leaders: 145 and 147 (seers, mediums) among us t is the more trustworthy, 146 and 148 if
// anyone, t; 150 and 152 t is the more suspicious, 151 and 153 no, t is.
constexpr OpinionLines vouch_lines = {IntentVouch, IntentAccuse, 17, 149, 287, 286, 145, 147, 146, 148, 284, 286};
constexpr OpinionLines accuse_lines = {IntentAccuse, IntentVouch, 18, 154, 284, 286, 150, 152, 151, 153, 287, 286};

// The first agreement with a vouch: a high die looks at the claim pattern and the claim's timing.
int first_vouch_agreement(int listener, int t) {
    if (speaker_die(listener) < 9) return 284;  // I trust that one too
    int role = claimed_role_of(t);
    if (role == Seer && (claims_match(1, 2) || claims_match(1, 3))) return 136;  // in this situation
    if (role == Seer && seer_claim_order[t] == 3) return 137;  // the claim's timing looks genuine
    if (role == Medium && (claims_match(2, 1) || claims_match(3, 1))) return 136;
    if (role == Medium && medium_claim_order[t] == 3) return 137;
    return 284;
}

// The first agreement with an accusation: a claimant that came out early in a crowded field.
int first_accuse_agreement(int listener, int t) {
    if (speaker_die(listener) < 8) return 287;  // I find that one suspicious too
    int role = claimed_role_of(t);
    if (role == Seer && claims_match(3, 2) && seer_claim_order[t] < 3) return 139;  // the timing is suspicious
    if (role == Medium && claims_match(2, 3) && medium_claim_order[t] < 3) return 139;
    return 287;
}

// Every listener but the leader that holds the plan loses it; the first two of them say a short
// agreement.
void followers_drop_plan(const Listeners& ls, int leader, int kind, int target, int first, int second,
                         int& last) {
    int said = 0;
    for (int i = 0; i < ls.count; ++i) {
        int l = ls.list[i];
        if (l == leader) continue;
        int at = intent_find(l, kind, target);
        if (at == -1) continue;
        intent_remove(l, at);
        if (said == 0) say_line(l, first, last);
        if (said == 1) say_line(l, second, last);
        ++said;
    }
}

// The leader of a plan on a rival claimant speaks up for (or against) the rival, and its followers
// drop the same plan.
void rival_answer(const Listeners& ls, int leader, int rival, int line, int kind, const OpinionLines& o,
                  int& last) {
    if (leader == -1) return;
    say_line_about(leader, line, rival, last);
    intent_remove(leader, intent_find(leader, kind, rival));
    followers_drop_plan(ls, leader, kind, rival, o.rival_first, o.rival_second, last);
}

void react_to_opinion(const OpinionLines& o) {
    int t = current_message.tx;
    Listeners ls{};
    ls.count = build_listener_list(ls.list, t, admits_opinion);
    int last = -1;

    // The other living claimants of t's role: the first, and the last one besides it.
    int role = claimed_role_of(t);
    int rival1 = -1, rival2 = -1;
    if (role != -1) {
        for (int i = 0; i < player_slot_count; ++i) {
            if (i == t || !player_is_alive(i) || players[i].claimed_role != role) continue;
            if (rival1 == -1)
                rival1 = i;
            else
                rival2 = i;
        }
    }

    int agreed = 0, opposer = -1, r1 = -1, r2 = -1;
    for (int i = 0; i < ls.count; ++i) {
        int l = ls.list[i];
        int at = intent_find(l, o.agree_kind, t);
        if (at != -1) {
            intent_remove(l, at);
            if (agreed == 0) {
                int line = o.agree_kind == IntentVouch ? first_vouch_agreement(l, t) : first_accuse_agreement(l, t);
                say_line(l, line, last);
            } else if (agreed == 1) {
                say_line(l, 286, last);  // I think so too
            }
            ++agreed;
        } else if (intent_find(l, o.oppose_kind, t) != -1) {
            if (opposer == -1) opposer = l;
        } else if (role != -1) {
            if (r1 == -1 && rival1 != -1 && intent_find(l, o.agree_kind, rival1) != -1) r1 = l;
            if (r2 == -1 && rival2 != -1 && intent_find(l, o.agree_kind, rival2) != -1) r2 = l;
        }
    }

    if (agreed >= 2) last = say_about(narrator, o.narrator_agreed, t, 0, 0);
    if (opposer != -1) {
        say_line_about(opposer, o.opposed, t, last);
        intent_remove(opposer, intent_find(opposer, o.oppose_kind, t));
        followers_drop_plan(ls, opposer, o.oppose_kind, t, o.oppose_first, o.oppose_second, last);
    }
    rival_answer(ls, r1, rival1, role == Seer ? o.rival1_seer : o.rival1_medium, o.agree_kind, o, last);
    rival_answer(ls, r2, rival2, role == Seer ? o.rival2_seer : o.rival2_medium, o.agree_kind, o, last);
    hand_over(last, TagNextSpeaker);
}

// A dead unclaimed player that had been called black: a werewolf is likely gone already.
bool black_unclaimed_among_dead() {
    for (int i = 0; i < player_slot_count; ++i) {
        const PlayerState& p = players[i];
        if (p.in_game && p.dead && p.claimed_role == -1 && public_standing[i] >= StandingBlack) return true;
    }
    return false;
}

// The last living claimant one of whose fellow claimants of the role was attacked, -1 none.
int claimant_with_attacked_rival() {
    int found = -1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!player_is_alive(i) || players[i].claimed_role == -1) continue;
        for (int j = 0; j < player_slot_count; ++j) {
            const PlayerState& d = players[j];
            if (d.in_game && d.dead && d.claimed_role == players[i].claimed_role && d.death_cause == Attacked) {
                found = i;
                break;
            }
        }
    }
    return found;
}

// No black result and no suspicious survivor: where to look, by the listeners' way of aiming. By
// style 1 180 a hidden werewolf shows itself just enough, answered 181 no clear aim; by style 2 182 it
// may push its opinion openly, answered 183 possible but too risky.
void vote_topic_without_black(Listeners& ls, int& last) {
    say_line(next_listener(ls), 175, last);  // execute among the unclaimed and ungraded
    int l = next_listener(ls);
    if (l == -1) return;
    int style = players[l].target_style;
    if (style == 0) {
        say_line(l, 178, last);  // a hidden werewolf may keep a low profile
        int after = next_listener(ls);
        if (after != -1 && players[after].target_style != 0) say_line(after, 179, last);  // that risks the hunter
        return;
    }
    if (style != 1 && style != 2) return;
    say_line(l, style == 1 ? 180 : 182, last);
    for (int m = next_listener(ls); m != -1; m = next_listener(ls)) {
        if (players[m].target_style == style) continue;
        say_line(m, style == 1 ? 181 : 183, last);
        return;
    }
}

}  // namespace

void react_to_endorsement() { react_to_opinion(vouch_lines); }
void react_to_accusation() { react_to_opinion(accuse_lines); }

void react_to_vote_topic() {
    Listeners ls{};
    ls.count = build_listener_list(ls.list, current_message.tx, admits_vote_topic);
    int last = -1;
    int black = count_black_living();

    if (claims_match(3, 2) || claims_match(2, 3)) {
        say_line(next_listener(ls), 156, last);  // the whole werewolf side is among the claimants
        say_line(next_listener(ls), 157, last);  // execute from the claimants
    } else if (black == 1) {
        say_line(next_listener(ls), 163, last);  // the player with a werewolf result first
        if (count_black_claimants() == 1) {
            // 158 executing the claimant with it is early, 159 vote for one with no role and no result;
            // 160 time to execute that claimant, then 161 a werewolf seems executed elsewhere or 162 no
            // certainty, but at this stage it will do.
            int a = 158, b = 159;
            if (black_unclaimed_among_dead()) {
                a = 160, b = 161;
            } else if (current_day >= 3) {
                a = 160, b = 162;
            }
            say_line(next_listener(ls), a, last);
            say_line(next_listener(ls), b, last);
        } else {
            // 164 a hidden medium should not be attacked, 165 nor the medium before its result, 166
            // curious about the medium's result.
            int mediums = count_medium_claims();
            say_line(next_listener(ls), mediums == 0 ? 164 : mediums == 1 ? 165 : 166, last);
        }
    } else if (black == 0) {
        int survivor = claimant_with_attacked_rival();
        if (survivor != -1) {
            say_line(next_listener_except(ls, survivor), 176, last);  // its rival was attacked: not trusted
            say_line(next_listener_except(ls, survivor), 177, last);  // the madman may be gone, yet it goes
        } else {
            vote_topic_without_black(ls, last);
        }
    } else {
        say_line(next_listener(ls), 167, last);  // several werewolf results, which first
        int claimants = count_black_claimants();
        if (claimants == 1) {
            say_line(next_listener(ls), 171, last);  // on a claimant and a non-claimant, which first
            int l = next_listener(ls);
            if (count_black_seer_claimants() == 1)
                say_line(l, 172, last);  // keep the seer with a werewolf result for now
            else if (count_black_medium_claimants() == 1)
                say_line(l, 173, last);  // keep the medium with a werewolf result for now
        } else if (claimants == 0) {
            say_line(next_listener(ls), 174, last);  // neither holds a role, execute both
        } else if (current_day < 3) {
            say_line(next_listener(ls), 158, last);  // executing the claimant with it is early
            say_line(next_listener(ls), 159, last);  // vote for one with no role and no result
        } else {
            // 169 both are seers, 170 both are mediums: execute both; 168 execute the medium first.
            int line = count_black_seer_claimants() >= 2 ? 169 : count_black_medium_claimants() >= 2 ? 170 : 168;
            say_line(next_listener(ls), line, last);
        }
    }
    hand_over(last, TagNextSpeaker);
}

void react_to_trial_vote_call() {
    int list[16];
    int n = build_listener_list(list, current_message.tx, admits_trial_vote);
    if (n > 0) {
        int l = list[0];
        int black = count_black_living();
        int claimants = count_black_claimants();
        // 188 a claimant has a werewolf result, let us see; 187 not needed with one out; 185 it shows
        // everyone's thinking; 186 it keeps us from executing a hidden role; 190 one is a claimant,
        // execute the other; 191 both are claimants, 189 several results: a vote between them.
        int line;
        if (black == 1) {
            line = claimants == 1 ? 188 : 187;
        } else if (black == 0) {
            // Column 1 of the persona grid likes to see the village's mind more readily.
            int limit = persona_in_group(l, 3) ? 10 : 8;
            line = speaker_die(l) < limit ? 185 : 186;
        } else {
            line = claimants == 1 ? 190 : claimants == 2 ? 191 : 189;
        }
        say(l, line, 0, 0);
    }
    queue_trial_vote_lines();
}

void react_to_change_of_mind() {
    int list[16];
    int n = build_listener_list(list, current_message.tx, nullptr);
    int last = -1;
    if (n > 0) say_line(list[0], 144, last);  // I see
    hand_over(last, TagNextSpeaker);
}
