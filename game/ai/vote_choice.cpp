/*
 * Picks a computer player's vote in two stages. computer_vote reads the claim pattern, the count
 * of living black-judged players and the day, then chooses a VoteFilter or a direct target.
 * choose_vote_target gathers the living players that pass in_filter, orders them by talk count and
 * picks one by the voter's trust and stance. Several unclaimed blacks with no black claimant go to
 * vote_among_unclaimed_blacks, which reads the voter's true role. A voter whose vote is never set
 * keeps the vote it already had.
 */
#include "game/ai/vote_choice.hpp"

#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"
#include "platform/random.hpp"

static bool black_judged(int s) { return public_standing[s] >= StandingBlack; }
static bool claimant(int s) { return players[s].claimed_role != -1; }
static bool wolf_side(int s) { return players[s].role == Werewolf || players[s].role == Madman; }

// x must be alive and, in Authority mode, not the human. AnyLiving is the only filter that lets
// the voter itself through, and choose_vote_target skips the voter later anyway.
static bool in_filter(int e, int x, VoteFilter filter) {
    if (!player_is_alive(x)) return false;
    if (game_mode == Authority && x == human_slot) return false;
    if (filter == AnyLiving) return true;
    if (x == e) return false;
    const PlayerState& v = players[e];
    switch (filter) {
    case PlainUnjudged:
    case PlainOrBereaved: {
        bool plain = !claimant(x) && public_standing[x] == StandingNone && v.stance[x] != StanceTrust;
        // The extra test only narrows a plain x: a wolf-side voter spares players it guesses are
        // werewolf or madman.
        if (plain && filter == PlainUnjudged && wolf_side(e))
            plain = v.role_guess[x] != GuessWerewolf && v.role_guess[x] != GuessMadman;
        if (plain || filter == PlainUnjudged) return plain;
        // PlainOrBereaved also admits a claimant whose role had another claimant who died by
        // attack.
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
        // x needs a seer who called it black and toward whom the voter's stance is no higher than
        // StanceUndecided.
        return accuser != -1 && v.stance[accuser] <= StanceUndecided;
    }
    case AnyClaimant:
    case CrowdedClaimant: return claimant(x);
    case SeerClaimant: return players[x].claimed_role == Seer;
    case MediumClaimant: return players[x].claimed_role == Medium;
    case UnclaimedBlack: return !claimant(x) && black_judged(x);
    default: return false;
    }
}

void choose_vote_target(int e, VoteFilter filter) {
    if (!is_player_slot(e)) return;
    PlayerState& v = players[e];
    int list[16], talk[16], n = 0;
    for (int x = 0; x < player_slot_count; ++x)
        if (in_filter(e, x, filter)) list[n] = x, talk[n] = talk_count[x], ++n;
    // With an empty set, every other living player is a candidate, without the Authority
    // exclusion.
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

    // The shy quirk is 1 for a wolf-side voter and 6 otherwise; a voter with quirk 9 treats no one
    // as shy.
    int shy_quirk = wolf_side(e) ? 1 : 6;
    auto shy = [&](int x) { return players[x].quirk == shy_quirk && v.quirk != 9; };
    // A lower key wins. With style 0 or 2, talk counts against a player: trust 5 with talk 3 gives
    // key 2, which beats trust 4 with talk 0 (key 4). Other styles use trust alone.
    auto key = [&](int i) { return v.target_style == 0 || v.target_style == 2 ? v.trust[list[i]] - talk[i] : v.trust[list[i]]; };

    int best = -1;  // index into the list
    for (int i = 0; i < n; ++i) {
        int x = list[i];
        if (x == e) continue;
        if (best == -1) {
            // Because the list is sorted by talk, a shy top talker is passed over one time in ten,
            // unless it is the only candidate.
            if (shy(x) && game_rand() % 10 == 0 && n != 1) continue;
            best = i;
            continue;
        }
        int b = list[best];
        // A candidate the voter trusts is dropped for any candidate it does not trust, before the
        // keys are compared.
        if (v.stance[b] == StanceTrust && v.stance[x] != StanceTrust) {
            best = i;
            continue;
        }
        int kb = key(best), kx = key(i);
        if (kb > kx) {
            if (shy(x) && game_rand() % 10 == 0) continue;
            best = i;
        } else if (kb == kx) {
            // Equal keys go to a coin flip, so the slot order of the sort does not settle ties.
            if (game_rand() % 2 == 0) best = i;
        }
    }
    // If no candidate was taken, for example when only the voter is in the list, the vote stays
    // unchanged.
    if (best != -1) v.vote = list[best];
}

// The last living player (highest slot) in the list that the caller called black.
static int last_called_black_by(const int* list, int n, int caller) {
    int found = -1;
    if (!is_player_slot(caller)) return -1;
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

static void vote_or(int e, int target, VoteFilter filter) {
    if (target != -1)
        players[e].vote = target;
    else
        choose_vote_target(e, filter);
}

// Several unclaimed black-judged players and no black-judged claimant: each role has its own reading.
static void vote_among_unclaimed_blacks(int e) {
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
        else if (is_player_slot(p) && players[p].claimed_role == Seer)
            t = last_called_black_by(list, n, p);
        // A partner (the human) may have called this very werewolf black: never a vote for itself.
        if (t != -1 && t != e) {
            v.vote = t;
            return;
        }
        // Here no seer call gives a target. A werewolf whose partner is also black-judged turns on
        // its own accuser. A werewolf black-judged alone names another black, and so does one
        // whose partner alone is black-judged.
        bool p_in = is_player_slot(p) && in_list(list, n, p);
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

void computer_vote(int e) {
    // claims_match(3, 2) means three or more seer claims and exactly two medium claims, so a
    // crowded field narrows the vote to claimants.
    if (claims_match(3, 2) || claims_match(2, 3)) {
        choose_vote_target(e, CrowdedClaimant);
        return;
    }
    if (!player_is_alive(e) || e == human_slot) return;
    int nb = count_black_living();
    int nbc = count_black_claimants();
    // The single black is a claimant. The voter aims at it only from day 3, or once an unclaimed
    // black has died; before that it goes for a plain player.
    if (nb == 1 && nbc == 1) {
        bool dead_plain_black = false;
        for (int i = 0; i < player_slot_count; ++i)
            if (players[i].in_game && players[i].dead && !claimant(i) && black_judged(i)) dead_plain_black = true;
        choose_vote_target(e, current_day >= 3 || dead_plain_black ? CredibleBlack : PlainUnjudged);
    } else if (nb == 1) {
        int black = -1;
        for (int i = 0; i < player_slot_count; ++i)
            if (player_is_alive(i) && black_judged(i)) black = i;
        // The single black is unclaimed. If that black is the voter itself, it votes for its last
        // living accuser and otherwise for a plain player.
        if (black == e) {
            int accuser = -1;
            for (int i = 0; i < player_slot_count; ++i)
                if (player_is_alive(i) && players[e].black_called_by[i] >= 1) accuser = i;
            vote_or(e, accuser, PlainUnjudged);
        } else {
            players[e].vote = black;
        }
    } else if (nb == 0) {
        choose_vote_target(e, current_day < 4 ? PlainOrBereaved : AnyLiving);
    } else if (nbc >= 2) {
        choose_vote_target(e, CredibleBlack);
    } else if (nbc == 1) {
        // With one black claimant among several blacks, the unclaimed blacks go first until day 3.
        choose_vote_target(e, current_day < 3 ? UnclaimedBlack : CredibleBlack);
    } else {
        vote_among_unclaimed_blacks(e);
    }
}
