/*
 * Computer players choose vote targets: computer_vote counts the living black-judged players and
 * black-judged claimants, then either votes directly or calls choose_vote_target with a filter
 * that sorts candidates by talk and picks by trust. run_vote fills any missing vote, tallies with
 * the human's Authority weight, and marks the most-voted player. vote_is_tied and vote_round
 * decide whether a re-vote is asked for, and the three talk handlers after it queue lines from
 * listeners ordered by fresh talk dice. They share vote_tally, execution_target, execution_decided
 * and vote_round with the rest of the day.
 */
#include "game/vote.hpp"

#include "game/come_out.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/themes.hpp"
#include "platform/random.hpp"
#include "ui/stage.hpp"

static bool valid_slot(int s) { return s >= 0 && s < player_slot_count; }
// Any standing at or above StandingBlack counts, by enum value.
static bool black_judged(int s) { return public_standing[s] >= StandingBlack; }
static bool claimant(int s) { return players[s].claimed_role != -1; }
static bool wolf_side(int s) { return players[s].role == Werewolf || players[s].role == Madman; }

static int count_living_black_if(bool (*test)(int)) {
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i) && black_judged(i) && test(i)) ++n;
    return n;
}

int count_black_living() {
    return count_living_black_if([](int) { return true; });
}
int count_black_claimants() {
    return count_living_black_if([](int s) { return claimant(s); });
}
int count_black_seer_claimants() {
    return count_living_black_if([](int s) { return players[s].claimed_role == Seer; });
}
int count_black_medium_claimants() {
    return count_living_black_if([](int s) { return players[s].claimed_role == Medium; });
}
// Unlike the counts above, dead players still in the game count here.
int count_black_present() {
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].in_game && black_judged(i)) ++n;
    return n;
}

// Dead players never pass, and in Authority mode the human is never a target. AnyLiving returns
// before the self check, so it admits the voter itself; choose_vote_target skips it later.
static bool in_filter(int e, int x, int filter) {
    if (!player_is_alive(x)) return false;
    if (game_mode == Authority && x == human_slot) return false;
    if (filter == AnyLiving) return true;
    if (x == e) return false;
    const PlayerState& v = players[e];
    switch (filter) {
    case PlainUnjudged:
    case PlainOrBereaved: {
        // Plain means no claim, no public standing, and not a player e trusts.
        bool plain = !claimant(x) && public_standing[x] == StandingNone && v.stance[x] != StanceTrust;
        // A wolf-side voter under PlainUnjudged also spares anyone it guesses is a werewolf or
        // madman.
        if (plain && filter == PlainUnjudged && wolf_side(e))
            plain = v.role_guess[x] != GuessWerewolf && v.role_guess[x] != GuessMadman;
        if (plain || filter == PlainUnjudged) return plain;
        // PlainOrBereaved also admits a claimant whose claimed role an attacked, dead player also
        // claimed. For example, x claims Medium and an earlier Medium claimant was attacked.
        if (!claimant(x)) return false;
        for (int y = 0; y < player_slot_count; ++y)
            if (players[y].in_game && players[y].dead && players[y].claimed_role == players[x].claimed_role &&
                players[y].death_cause == Attacked)
                return true;
        return false;
    }
    case CredibleBlack: {
        if (!black_judged(x)) return false;
        int accuser = find_seer_black_caller(x);
        // The accuser must be a seer claimant that e holds at StanceUndecided or lower, by enum
        // value.
        return accuser != -1 && v.stance[accuser] <= StanceUndecided;
    }
    case AnyClaimant:
    // Here CrowdedClaimant admits the same players as AnyClaimant.
    case CrowdedClaimant: return claimant(x);
    case SeerClaimant: return players[x].claimed_role == Seer;
    case MediumClaimant: return players[x].claimed_role == Medium;
    case UnclaimedBlack: return !claimant(x) && black_judged(x);
    default: return false;
    }
}

void choose_vote_target(int e, int filter) {
    if (!valid_slot(e)) return;
    PlayerState& v = players[e];
    int list[16], talk[16], n = 0;
    for (int x = 0; x < player_slot_count; ++x)
        if (in_filter(e, x, filter)) list[n] = x, talk[n] = talk_count[x], ++n;
    // If the filter leaves nobody, every other living player becomes a candidate, including the
    // human even in Authority mode.
    if (n == 0)
        for (int x = 0; x < player_slot_count; ++x)
            if (x != e && player_is_alive(x)) list[n] = x, talk[n] = talk_count[x], ++n;

    // Most talk first; equal counts keep slot order.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && talk[j] > talk[j - 1]; --j) {
            int s = list[j], t = talk[j];
            list[j] = list[j - 1], talk[j] = talk[j - 1];
            list[j - 1] = s, talk[j - 1] = t;
        }

    // A candidate is shy when its quirk is 1 (wolf-side voter) or 6 (others), unless the voter's
    // quirk is 9.
    int shy_quirk = wolf_side(e) ? 1 : 6;
    auto shy = [&](int x) { return players[x].quirk == shy_quirk && v.quirk != 9; };
    // Styles 0 and 2 subtract talk from trust. Trust 5 with talk 4 gives key 1, which beats trust
    // 3 with talk 0 (key 3), because the lower key wins below.
    auto key = [&](int i) { return v.target_style == 0 || v.target_style == 2 ? v.trust[list[i]] - talk[i] : v.trust[list[i]]; };

    int best = -1;  // index into the list
    for (int i = 0; i < n; ++i) {
        int x = list[i];
        if (x == e) continue;
        if (best == -1) {
            // The first candidate is skipped 1 time in 10 if shy, unless it is the only one.
            if (shy(x) && game_rand() % 10 == 0 && n != 1) continue;
            best = i;
            continue;
        }
        int b = list[best];
        // A trusted best always yields to any untrusted candidate before keys are compared.
        if (v.stance[b] == StanceTrust && v.stance[x] != StanceTrust) {
            best = i;
            continue;
        }
        int kb = key(best), kx = key(i);
        // The best moves to the lower key. A shy challenger is passed over 1 time in 10, and equal
        // keys are settled by a coin flip.
        if (kb > kx) {
            if (shy(x) && game_rand() % 10 == 0) continue;
            best = i;
        } else if (kb == kx) {
            if (game_rand() % 2 == 0) best = i;
        }
    }
    // Nobody is chosen when the list is empty or holds only e, and the old vote stays.
    if (best != -1) v.vote = list[best];
}

// The last living player (highest slot) in the list that the caller called black.
static int last_called_black_by(const int* list, int n, int caller) {
    int found = -1;
    if (!valid_slot(caller)) return -1;
    for (int i = 0; i < n; ++i)
        if (players[list[i]].black_called_by[caller] >= 1) found = list[i];
    return found;
}

static int last_other_than(const int* list, int n, int other) {
    int found = -1;
    for (int i = 0; i < n; ++i)
        if (list[i] != other) found = list[i];
    return found;
}

// The last living player that called e black.
static int accuser_of(int e) {
    int found = -1;
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i) && players[e].black_called_by[i] >= 1) found = i;
    return found;
}

static bool in_list(const int* list, int n, int s) {
    for (int i = 0; i < n; ++i)
        if (list[i] == s) return true;
    return false;
}

// The fallback applies only when the direct target is -1.
static void vote_or(int e, int target, int filter) {
    if (target != -1)
        players[e].vote = target;
    else
        choose_vote_target(e, filter);
}

// Several unclaimed black-judged players and no black-judged claimant: each role has its own reading.
static void vote_among_unclaimed_blacks(int e) {
    // Holds every living black-judged player, the voter included if judged.
    int list[16], n = 0;
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i) && black_judged(i)) list[n++] = i;
    PlayerState& v = players[e];
    bool e_in = in_list(list, n, e);
    switch (v.role) {
    case Werewolf: {
        int p = v.partner;
        int t = -1;
        // Its own calls when it claims seer, else its partner's when that one does; never both.
        if (v.claimed_role == Seer)
            t = last_called_black_by(list, n, e);
        else if (valid_slot(p) && players[p].claimed_role == Seer)
            t = last_called_black_by(list, n, p);
        if (t != -1) {
            v.vote = t;
            return;
        }
        // Both e and its partner judged: e votes its own last accuser. Only e: another black.
        // Neither: a credible black. Only the partner: a black other than the partner.
        bool p_in = valid_slot(p) && in_list(list, n, p);
        if (e_in && p_in)
            vote_or(e, accuser_of(e), PlainUnjudged);
        else if (e_in)
            vote_or(e, last_other_than(list, n, e), PlainUnjudged);
        else if (!p_in)
            choose_vote_target(e, CredibleBlack);
        else
            vote_or(e, last_other_than(list, n, p), PlainUnjudged);
        return;
    }
    case Madman:
        if (v.claimed_role != Seer) return;  // keeps today's vote; the tally gives it one if it has none
        [[fallthrough]];
    case Seer: {
        // The last black the voter itself called among the listed players.
        int t = last_called_black_by(list, n, e);
        if (t != -1)
            v.vote = t;
        else if (e_in)
            vote_or(e, last_other_than(list, n, e), PlainUnjudged);
        else
            choose_vote_target(e, CredibleBlack);
        return;
    }
    default: choose_vote_target(e, CredibleBlack); return;
    }
}

static void computer_vote(int e) {
    // This check comes before the alive test, so it applies to any voter that reaches here.
    if (claims_match(3, 2) || claims_match(2, 3)) {
        choose_vote_target(e, CrowdedClaimant);
        return;
    }
    if (!player_is_alive(e) || e == human_slot) return;
    int nb = count_black_living();
    int nbc = count_black_claimants();
    // The lone black is a claimant. The vote turns to it from day index 3 on, or earlier once a
    // dead, unclaimed, black-judged player exists.
    if (nb == 1 && nbc == 1) {
        bool dead_plain_black = false;
        for (int i = 0; i < player_slot_count; ++i)
            if (players[i].in_game && players[i].dead && !claimant(i) && black_judged(i)) dead_plain_black = true;
        choose_vote_target(e, current_day >= 3 || dead_plain_black ? CredibleBlack : PlainUnjudged);
    } else if (nb == 1) {
        int black = -1;
        for (int i = 0; i < player_slot_count; ++i)
            if (player_is_alive(i) && black_judged(i)) black = i;
        if (black == e) {
            int accuser = -1;
            for (int i = 0; i < player_slot_count; ++i)
                if (player_is_alive(i) && players[e].black_called_by[i] >= 1) accuser = i;
            vote_or(e, accuser, PlainUnjudged);
        } else {
            players[e].vote = black;
        }
    } else if (nb == 0) {
        // With nobody judged black, the filter widens to AnyLiving from day index 4.
        choose_vote_target(e, current_day < 4 ? PlainOrBereaved : AnyLiving);
    } else if (nbc >= 2) {
        choose_vote_target(e, CredibleBlack);
    } else if (nbc == 1) {
        choose_vote_target(e, current_day < 3 ? UnclaimedBlack : CredibleBlack);
    } else {
        vote_among_unclaimed_blacks(e);
    }
}

// In Authority mode the human's vote counts 50 times.
static int vote_weight(int voter) { return voter == human_slot && game_mode == Authority ? 50 : 1; }

void run_vote() {
    // Computer choices are remade only while no execution is decided, and only from slot 1 up.
    if (execution_decided == 0)
        for (int e = 1; e < player_slot_count; ++e)
            if (e != human_slot) computer_vote(e);

    for (int32_t& t : vote_tally) t = 0;
    // Every living computer player ends with some vote before the count.
    for (int i = 0; i < player_slot_count; ++i)
        if (i != human_slot && player_is_alive(i) && players[i].vote == -1) choose_vote_target(i, AnyLiving);
    for (int i = 0; i < player_slot_count; ++i) {
        int v = players[i].vote;
        // Dead voters and out-of-range votes add nothing.
        if (player_is_alive(i) && valid_slot(v)) vote_tally[v] += vote_weight(i);
    }
    execution_target = most_voted_player();
    // Only a valid target is marked. When nobody is voted, execution_target stays -1.
    if (valid_slot(execution_target)) players[execution_target].marked_for_execution = 1;
}

// The living player with the highest weighted sum, the lowest slot on a tie; -1 when nobody living
// received a vote.
int most_voted_player() {
    // Sums are rebuilt here rather than read from vote_tally. With slots 2 and 5 at 3 each, the
    // strict comparison keeps slot 2.
    int sum[16] = {};
    for (int i = 0; i < player_slot_count; ++i) {
        int v = players[i].vote;
        if (player_is_alive(i) && valid_slot(v)) sum[v] += vote_weight(i);
    }
    int best = -1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!player_is_alive(i) || sum[i] == 0) continue;
        if (best == -1 || sum[i] > sum[best]) best = i;
    }
    return best;
}

int vote_is_tied() {
    int best = -1, tied = 0;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!player_is_alive(i)) continue;
        // The first living slot opens the comparison even at zero. Tallies 0, 0, 5 set tied at the
        // second player, then clear it at the 5.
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

int build_vote_listeners(int* list) {
    roll_talk_dice(2, 5);
    int exclusion[16] = {};
    int n = 0;
    for (;;) {
        int p = pick_top_dice(exclusion);
        if (p == -1) break;
        exclusion[p] = 1;
        // Like the general listener list, but the execution target is skipped instead of a given
        // first target.
        if (p != current_message.owner && p != execution_target && p != human_slot) list[n++] = p;
    }
    return n;
}

static void narrator_next_speaker() { say_tagged(narrator, 0, TagNextSpeaker, 0, 0); }

void name_execution_candidate() {
    if (execution_target == -1) {
        narrator_next_speaker();
        return;
    }
    int t = execution_target;
    int listeners[16];
    int n = build_vote_listeners(listeners);
    if (vote_is_tied()) {
        // Rounds 1 to 3 ask for another vote. Once vote_round reaches 4, the code falls through
        // and names the candidate anyway.
        vote_round += 1;
        if (vote_round < 4) {
            int speaker = valid_slot(moderator) ? moderator : narrator;
            int q = say(speaker, 31, 0, 0);
            if (player_is_alive(human_slot))
                say_tagged(human_slot, 30, TagGoToVote, 1, 0);
            else if (q != -1)
                talk_queue[q].prpty = TagGoToVote;
            return;
        }
    } else {
        // Any untied result sets vote_round to 1, so a later vote shows the re-vote table.
        vote_round = 1;
    }
    int q = n > 0 ? say_about_tagged(listeners[0], 288, t, TagCandidateNamed, 0, 0) : -1;
    // With no listener or a failed push, the narrator passes the floor instead.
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

    // A dead human target gets no lines and no tag.
    if (t == human_slot) {
        if (player_is_alive(t)) {
            human_pending = 1;
            portraits_fade_out_all();
            open_human_prompt(34);
        }
        return;
    }

    int last = -1;
    // t's own line, then the listener's line fixing the execution (when there is a listener).
    auto own_then_fixed = [&](int line) {
        last = say(t, line, 0, 0);
        // The fixing line, when queued, becomes the slot that carries the hand-over tag.
        if (listener != -1) last = say_about(listener, 290, t, 0, 0);
    };
    int role = players[t].claimed_role;
    if (role == -1) {
        // A successful claim returns before execution_decided is set.
        if (try_claim(t)) {
            portraits_fade_out_all();
            return;
        }
        own_then_fixed(289);
    } else if (role == Seer) {
        if (claims_match(1, -1)) {
            if (living_claims_match(1, 1) || living_claims_match(1, 2) || living_claims_match(1, 3))
                last = say(t, 294, 0, 0);
            else
                own_then_fixed(292);
        } else if (claims_match(2, -1) || claims_match(3, -1)) {
            if (living_claims_match(2, -1) || living_claims_match(3, -1))
                last = say(t, 293, 0, 0);
            else
                own_then_fixed(292);
        } else {
            own_then_fixed(292);
        }
    } else {
        if (claims_match(-1, 1))
            own_then_fixed(292);
        else
            last = say(t, 293, 0, 0);
    }
    // From here run_vote no longer remakes computer choices.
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
    int q = n > 0 ? say_about(listeners[0], 290, execution_target, 0, 0) : -1;
    execution_decided = 1;
    hand_over(q, TagNextSpeaker);
}
