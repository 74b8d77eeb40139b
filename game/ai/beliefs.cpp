#include "game/ai/beliefs.hpp"

#include "game/ai/claims.hpp"
#include "game/players.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"
#include "platform/random.hpp"

void adjust_trust(int a, int b, int delta) {
    if (!is_player_slot(a) || !is_player_slot(b)) return;
    int32_t& t = players[a].trust[b];
    t += delta;
    if (t >= 100) t = 100;
    if (t <= 0) t = 0;
}

int persona_in_group(int player, int group) {
    if (!is_player_slot(player)) return 0;
    int p = players[player].persona;
    if (p < 1 || p > 9) return 0;
    if (group >= 0 && group <= 2) return (p - 1) / 3 == group;
    if (group >= 3 && group <= 5) return (p - 1) % 3 == group - 3;
    return 0;
}

// A persona-dependent delta: a, b or c by the listener's row (or column) of the persona grid.
static int by_row(int v, int a, int b, int c) {
    return persona_in_group(v, 0) ? a : persona_in_group(v, 1) ? b : persona_in_group(v, 2) ? c : 0;
}
static int by_column(int v, int a, int b, int c) {
    return persona_in_group(v, 3) ? a : persona_in_group(v, 4) ? b : persona_in_group(v, 5) ? c : 0;
}

static int die(int v) { return roll_dice(1, players[v].dice_base[2]); }

// Every guess goes through here: the human keeps its own guesses, and a werewolf always knows its
// partner.
static void set_guess(int v, int x, int guess) {
    if (!is_player_slot(v) || !is_player_slot(x) || v == human_slot) return;
    PlayerState& me = players[v];
    if (me.role == Werewolf && me.partner == x) return;
    me.role_guess[x] = guess;
}

static bool open_guess(int g) { return g == GuessNone || g == GuessFake || g == GuessGenuine; }

// A listener of somebody's statement: alive, not the speaker, and not the human.
static bool listens(int v, int speaker) { return v != speaker && v != human_slot && player_is_alive(v); }

// An entry of a per-day table, -1 for a day outside it.
static int on_day(const int32_t* table, int day) { return day >= 0 && day < 16 ? table[day] : -1; }

static bool announced_black(int s) {
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].in_game && players[s].announced_verdicts[i] == VerdictWerewolf) return true;
    return false;
}

// The quirks of a claim's listener and claimant. The quirk-8 rule reads vote_history[0], which the
// first morning clears, so in play it never fires: a quirk-8 listener only forgoes the claimant's
// quirks.
static void claim_quirks(int v, int s, int claimed) {
    const PlayerState& me = players[v];
    const PlayerState& them = players[s];
    if (me.quirk == 9 || them.quirk == 9) return;
    if (me.quirk == 10) {
        adjust_trust(v, s, -5);
    } else if (me.quirk == 8) {
        if (me.vote_history[0] == 0 && them.role != claimed && game_rand() % 5 == 0) adjust_trust(v, s, -20);
    } else if (them.quirk == 2) {
        adjust_trust(v, s, 5);
    } else if (them.quirk == 3) {
        adjust_trust(v, s, -5);
    }
}

// What the listener knows by its own role about a claim of that role.
static void claim_known_by_role(int v, int s, int claimed) {
    const PlayerState& me = players[v];
    if (me.role == claimed) {
        adjust_trust(v, s, me.claimed_role == claimed ? -20 : -10);
        set_guess(v, s, GuessFake);
    } else if (me.claimed_role == claimed) {
        adjust_trust(v, s, -30);
        set_guess(v, s, GuessFake);
    }
}

// The claimant doubts every living claimant of its role, itself included.
static void claimant_doubts_rivals(int s, int claimed, int delta) {
    if (s == human_slot) return;
    for (int c = 0; c < player_slot_count; ++c) {
        if (!player_is_alive(c) || players[c].claimed_role != claimed) continue;
        adjust_trust(s, c, delta);
        set_guess(s, c, GuessFake);
    }
}

// A listener that holds the claimed role, or claims it too: the true holder knows the claim is false
// (and the more so when it has a rival claim of its own to defend); a fellow claimant takes a second
// claim for false, and one among more for genuine. Returns whether the listener was one of them.
static bool rival_hears_claim(int v, int s, int role, int claims) {
    const PlayerState& me = players[v];
    if (me.role == role) {
        if (claims == 2 && me.claimed_role == role)
            adjust_trust(v, s, by_column(v, -30, -25, -20));
        else
            adjust_trust(v, s, by_column(v, -15, -10, -5));
        set_guess(v, s, GuessFake);
        return true;
    }
    if (me.claimed_role != role) return false;
    if (claims == 1) {
        set_guess(v, s, GuessFake);
    } else {
        adjust_trust(v, s, by_column(v, -15, -10, -5));
        set_guess(v, s, GuessGenuine);
    }
    return true;
}

void update_beliefs_on_seer_claim(int s) {
    if (!is_player_slot(s)) return;
    claimant_doubts_rivals(s, Seer, -30);
    int seers = count_seer_claims(), mediums = count_medium_claims();
    bool black = players[s].called_black != 0;
    for (int v = 0; v < player_slot_count; ++v) {
        if (!listens(v, s)) continue;
        PlayerState& me = players[v];
        claim_known_by_role(v, s, Seer);
        claim_quirks(v, s, Seer);

        if (rival_hears_claim(v, s, Seer, seers)) continue;
        if (seers == 1) {
            adjust_trust(v, s, mediums <= 1 ? by_row(v, 15, 10, 5) : by_row(v, 20, 15, 10));
        } else if (seers == 2 && mediums <= 2) {
            // A second seer: a black result on the newcomer makes it look like a counter-claim.
            int bar = (black ? 7 : 8) + (mediums == 2);
            if (die(v) < bar)
                adjust_trust(v, s, by_row(v, 10, 5, 0));
            else
                adjust_trust(v, s, black ? by_row(v, -15, -10, -5) : by_row(v, 25, 20, 15));
        } else if (seers == 2) {
            adjust_trust(v, s, die(v) < 5 ? by_row(v, 10, 5, 0) : 50);
        } else if (seers >= 3) {
            adjust_trust(v, s, die(v) < 6 ? by_row(v, 10, 5, 0) : 50);
            if (me.role_guess[s] == GuessNone) set_guess(v, s, GuessGenuine);
        }
    }
}

// An ordinary listener's trust in a lone medium claimant (M = 1), by the seer claims and the black
// standings so far.
static void lone_medium_claim(int v, int s, int seers, int blacks, bool black) {
    if (seers == 0 || current_day == 1) {
        adjust_trust(v, s, die(v) < 9 ? by_row(v, 15, 10, 5) : by_column(v, 0, -5, -10));
    } else if (seers == 1) {
        if (blacks == 0)
            adjust_trust(v, s, by_row(v, 10, 5, 0));
        else if (!black)
            adjust_trust(v, s, by_row(v, 20, 15, 10));
        else
            adjust_trust(v, s, die(v) < 8 ? by_row(v, 15, 10, 5) : by_row(v, -15, -10, -5));
    } else if (seers == 2) {
        if (blacks == 0)
            adjust_trust(v, s, by_row(v, 20, 15, 10));
        else if (!black)
            adjust_trust(v, s, by_row(v, 25, 20, 15));
        else
            adjust_trust(v, s, die(v) < 7 ? by_row(v, 20, 15, 10) : by_row(v, -5, 0, 5));
    } else {
        if (blacks == 0 || !black)
            adjust_trust(v, s, by_row(v, 25, 20, 15));
        else
            adjust_trust(v, s, die(v) < 8 ? by_row(v, 10, 5, 0) : by_row(v, 20, 15, 10));
    }
}

// The same for the second of two medium claimants (M = 2).
static void second_medium_claim(int v, int s, int seers, int blacks, bool black) {
    if (seers == 0) {
        adjust_trust(v, s, die(v) < 8 ? by_row(v, 10, 5, 0) : by_row(v, 15, 10, 5));
    } else if (seers == 1) {
        adjust_trust(v, s, blacks == 0 ? by_row(v, 20, 15, 10) : !black ? by_row(v, 25, 20, 15) : by_row(v, 10, 5, 0));
    } else if (seers == 2) {
        adjust_trust(v, s, blacks == 0 ? by_row(v, 10, 5, 0) : !black ? by_row(v, 5, 0, -5) : by_row(v, 10, 5, 0));
    } else {
        adjust_trust(v, s, die(v) < 5 ? by_row(v, 10, 5, 0) : 50);
        if (open_guess(players[v].role_guess[s])) set_guess(v, s, GuessMedium);
    }
}

void update_beliefs_on_medium_claim(int s) {
    if (!is_player_slot(s)) return;
    claimant_doubts_rivals(s, Medium, players[s].role == Medium ? -30 : -20);
    int seers = count_seer_claims(), mediums = count_medium_claims();
    int blacks = count_black_living();
    bool black = players[s].called_black != 0;
    for (int v = 0; v < player_slot_count; ++v) {
        if (!listens(v, s)) continue;
        PlayerState& me = players[v];
        claim_known_by_role(v, s, Medium);
        claim_quirks(v, s, Medium);

        if (rival_hears_claim(v, s, Medium, mediums)) continue;
        if (mediums == 1) {
            lone_medium_claim(v, s, seers, blacks, black);
        } else if (mediums == 2) {
            second_medium_claim(v, s, seers, blacks, black);
        } else if (mediums >= 3) {
            adjust_trust(v, s, die(v) < 6 ? by_row(v, 10, 5, 0) : 50);
            if (open_guess(me.role_guess[s])) set_guess(v, s, GuessGenuine);
        }
    }
}

// A claimed result of s, heard by every listener. A black result from a claimant marked for execution
// costs some of its credit; its first believed_blacks black results are weighed (black), the next one
// costs most of the credit and marks it fake, and any later one changes nothing.
static void hear_result(int s, int t, int verdict, int believed_blacks, void (*white)(int, int, int),
                        void (*black)(int, int, int)) {
    if (!is_player_slot(s) || !is_player_slot(t)) return;
    int n = verdict == VerdictWerewolf ? count_black_results_given(s) : 0;
    for (int v = 0; v < player_slot_count; ++v) {
        if (!listens(v, s)) continue;
        if (verdict == VerdictHuman) {
            white(v, s, t);
        } else if (verdict != VerdictWerewolf) {
            continue;
        } else if (players[s].marked_for_execution) {
            adjust_trust(v, s, by_row(v, -50, -35, -20));
        } else if (n >= 1 && n <= believed_blacks) {
            black(v, s, t);
        } else if (n == believed_blacks + 1) {
            adjust_trust(v, s, by_row(v, -90, -70, -50));
            set_guess(v, s, GuessFake);
        }
    }
}

static void seer_white_result(int v, int s, int t) {
    PlayerState& me = players[v];
    if (v == t) {
        adjust_trust(v, s, by_row(v, 20, 15, 10));
        if (open_guess(me.role_guess[s])) set_guess(v, s, me.role == Werewolf ? GuessMadman : GuessGenuine);
    } else {
        adjust_trust(v, s, by_column(v, 0, 2, 5));
        // Only a fake seer calls a werewolf human.
        if (me.role == Werewolf && me.partner == t && me.role_guess[s] == GuessNone) set_guess(v, s, GuessMadman);
    }
}

// The guess of a seer claimant that found the werewolf listener's partner (a real find) or somebody
// else (a fake one, so the madman).
static void wolf_reads_black_result(int v, int s, bool found_partner) {
    int g = players[v].role_guess[s];
    if (found_partner) {
        if (g == GuessNone) set_guess(v, s, GuessGenuine);
        else if (g == GuessGenuine) set_guess(v, s, GuessSeer);
    } else if (open_guess(g)) {
        set_guess(v, s, GuessMadman);
    }
}

static void seer_black_result(int v, int s, int t) {
    PlayerState& me = players[v];
    if (v == t) {
        adjust_trust(v, s, by_row(v, -90, -70, -50));
        int g = me.role_guess[s];
        if (me.role == Werewolf)
            wolf_reads_black_result(v, s, true);
        else if (me.role == Madman && open_guess(g))
            set_guess(v, s, GuessWerewolf);
        else if (me.role != Madman && (g == GuessNone || g == GuessGenuine))
            set_guess(v, s, GuessFake);
        return;
    }
    bool early = current_day == 1 && count_black_living() > 0;
    if (die(v) < 8)
        adjust_trust(v, s, early ? by_column(v, 10, 5, 0) : by_column(v, 15, 10, 5));
    else
        adjust_trust(v, s, early ? by_column(v, 0, -5, -10) : by_column(v, 5, 0, -5));
    if (me.role == Werewolf) wolf_reads_black_result(v, s, me.partner == t);
}

void update_beliefs_on_seer_result(int s, int t, int verdict) {
    hear_result(s, t, verdict, 2, seer_white_result, seer_black_result);
}

// A medium result that contradicts seer claimant k's call on the executed player: the claim pattern
// says which of the two to believe.
static void weigh_against_caller(int v, int s, int k) {
    if (claims_match(1, 1) || claims_match(2, 2)) {
        adjust_trust(v, s, by_row(v, -10, -5, 0));
    } else if (count_medium_claims() == 1) {
        adjust_trust(v, k, by_row(v, -10, -5, 0));
        adjust_trust(v, s, by_row(v, 15, 10, 5));
    } else {
        adjust_trust(v, k, by_row(v, 10, 5, 0));
        adjust_trust(v, s, by_row(v, -20, -15, -10));
    }
}

static void medium_white_result(int v, int s, int t) {
    PlayerState& me = players[v];
    bool any_caller = false;
    for (int k = 0; k < player_slot_count; ++k) {
        if (!players[k].in_game || players[k].claimed_role != Seer) continue;
        if (players[t].black_called_by[k]) {
            any_caller = true;
            weigh_against_caller(v, s, k);
            if (open_guess(me.role_guess[s])) {
                if (me.role == Werewolf && me.partner == t) {
                    set_guess(v, k, GuessSeer);
                    set_guess(v, s, GuessMadman);
                } else if (me.role == Seer) {
                    set_guess(v, s, GuessFake);
                }
            }
        } else if (players[t].white_called_by[k]) {
            any_caller = true;
            adjust_trust(v, k, by_row(v, 5, 2, 0));
            adjust_trust(v, s, by_row(v, 10, 5, 0));
        }
    }
    if (any_caller) return;
    adjust_trust(v, s, by_row(v, 10, 5, 0));
    if (me.role == Werewolf && me.partner == t && open_guess(me.role_guess[s])) set_guess(v, s, GuessMadman);
}

static void medium_black_result(int v, int s, int t) {
    PlayerState& me = players[v];
    bool any_caller = false;
    for (int k = 0; k < player_slot_count; ++k) {
        if (!players[k].in_game || players[k].claimed_role != Seer) continue;
        if (players[t].black_called_by[k]) {
            any_caller = true;
            adjust_trust(v, k, by_row(v, 20, 15, 10));
            adjust_trust(v, s, by_row(v, 20, 15, 10));
        } else if (players[t].white_called_by[k]) {
            any_caller = true;
            weigh_against_caller(v, s, k);
        }
    }
    if (!any_caller) adjust_trust(v, s, by_row(v, 15, 10, 5));

    if (!open_guess(me.role_guess[s])) return;
    if (me.role == Werewolf && me.partner == t) {
        set_guess(v, s, GuessMedium);
        // Whoever called the partner human lied for the wolves: the madman, unless it is known.
        for (int k = 0; k < player_slot_count; ++k)
            if (k != v && players[k].in_game && players[k].claimed_role == Seer && players[t].white_called_by[k] &&
                !players[t].black_called_by[k] && me.role_guess[k] != GuessWerewolf)
                set_guess(v, k, GuessMadman);
    } else if (me.role == Werewolf) {
        set_guess(v, s, GuessMadman);
    } else if (me.role == Seer) {
        set_guess(v, s, GuessFake);
    }
}

void update_beliefs_on_medium_result(int s, int t, int verdict) {
    hear_result(s, t, verdict, 1, medium_white_result, medium_black_result);
}

// The victim's role, told by its claim and the table of claims and results, costs the surviving
// claimants of that role their credit.
static void attacked_claimant_delta(int x, int* row) {
    const int none[3] = {0, 0, 0}, heavy[3] = {-25, -20, -15}, pair[3] = {-40, -30, -20}, three[3] = {-20, -15, -10};
    const int* d = none;
    int claims = players[x].claimed_role == Seer ? count_seer_claims() : count_medium_claims();
    if (players[x].claimed_role == Seer) {
        if (announced_black(x)) d = heavy;
    } else {
        int executed = on_day(executed_by_day, current_day - 1);
        if (is_player_slot(executed) && public_standing[executed] >= StandingBlack) d = heavy;
    }
    if (d == none && claims == 2) d = pair;
    if (d == none && claims == 3) d = three;
    for (int i = 0; i < 3; ++i) row[i] = d[i];
}

void update_trust_after_attack() {
    if (current_day < 2) return;
    int x = on_day(attack_targets, current_day - 1);
    if (!is_player_slot(x)) return;
    int role = players[x].claimed_role;
    if (role != Seer && role != Medium) return;
    int d[3];
    attacked_claimant_delta(x, d);
    if (d[0] == 0 && d[1] == 0 && d[2] == 0) return;
    for (int v = 0; v < player_slot_count; ++v) {
        if (!listens(v, -1)) continue;
        for (int k = 0; k < player_slot_count; ++k)
            if (k != v && player_is_alive(k) && players[k].claimed_role == role)
                adjust_trust(v, k, by_row(v, d[0], d[1], d[2]));
    }
}

// Both the vouch and the accusation: the listener judges the speaker by what it already thinks of the
// target. Deltas are by persona row, the last one by column then row.
struct TalkWeights {
    int self[3], rival[3], trusted[3], doubted[3], target[3], column[3][3];
};

static const TalkWeights endorsement_weights = {
    {15, 12, 9}, {-30, -20, -15}, {15, 10, 5}, {-8, -6, -4}, {6, 4, 2}, {{-8, -6, -4}, {4, 3, 2}, {8, 6, 4}}};
static const TalkWeights accusation_weights = {
    {-60, -45, -30}, {30, 20, 10}, {-24, -16, -8}, {16, 12, 8}, {-12, -8, -4}, {{15, 10, 5}, {5, 0, -5}, {-10, -5, 0}}};

static bool same_claim_side(int v, int t, int role) {
    return (players[v].claimed_role == role || players[v].role == role) && players[t].claimed_role == role;
}

static void weigh_talk(int o, int t, const TalkWeights& w) {
    if (!is_player_slot(o) || !is_player_slot(t)) return;
    for (int v = 0; v < player_slot_count; ++v) {
        if (!listens(v, o)) continue;
        const int* d = nullptr;
        if (v == t)
            d = w.self;
        else if (same_claim_side(v, t, Seer) || same_claim_side(v, t, Medium))
            d = w.rival;
        else if (players[v].stance[t] == StanceTrust)
            d = w.trusted;
        else if (players[v].stance[t] == StanceDoubt)
            d = w.doubted;
        if (d != nullptr) {
            adjust_trust(v, o, by_row(v, d[0], d[1], d[2]));
            continue;
        }
        if (players[v].stance[t] != StanceUndecided) continue;
        adjust_trust(v, t, by_row(v, w.target[0], w.target[1], w.target[2]));
        for (int c = 0; c < 3; ++c)
            if (persona_in_group(v, 3 + c)) adjust_trust(v, o, by_row(v, w.column[c][0], w.column[c][1], w.column[c][2]));
    }
}

void update_trust_on_endorsement(int o, int t) { weigh_talk(o, t, endorsement_weights); }
void update_trust_on_accusation(int o, int t) { weigh_talk(o, t, accusation_weights); }
