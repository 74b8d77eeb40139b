#include "game/ai/reactions.hpp"

#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"
#include "game/village_clock.hpp"

// The talk about the state of the village rather than about one claim: the morning's exchange on
// last night's victim, and the replies to the topics of the attack and of the claimed roles.

// The listeners of the reaction running now and a cursor that walks them: a line said "moving on"
// advances it past its speaker, so the next line goes to the next listener.
static int listeners[16];
static int listener_count = 0;
static int cursor = 0;
static int last_slot = -1;  // the queue slot of the last line said (-1: none, or the push failed)

static void start_listeners(ListenerFilter admits) {
    listener_count = build_listener_list(listeners, current_message.tx, admits);
    cursor = 0;
    last_slot = -1;
}

static int listener_at_cursor() { return cursor < listener_count ? listeners[cursor] : -1; }

// The listener at the cursor says the line (about tx when it is a player); nobody left: nothing.
static void listener_says(int line, int tx, bool move_on) {
    int p = listener_at_cursor();
    if (p == -1) return;
    last_slot = is_player_slot(tx) ? say_about(p, line, tx, 0, 0) : say(p, line, 0, 0);
    if (move_on) ++cursor;
}

static void next_says(int line) { listener_says(line, -1, true); }

// Werewolves (and madmen) keep quiet where a line would help the village see through them.
static void skip_werewolves(bool and_madmen) {
    while (cursor < listener_count) {
        int role = players[listeners[cursor]].role;
        if (role != Werewolf && !(and_madmen && role == Madman)) break;
        ++cursor;
    }
}

// The per-night and per-day tables are read at yesterday's index; on day 0 there is none.
static int last_night_victim() {
    int d = current_day - 1;
    if (d < 0 || d >= 16) return -1;
    int v = attack_targets[d];
    return is_player_slot(v) ? v : -1;
}

static int yesterdays_executed() {
    int d = current_day - 1;
    if (d < 0 || d >= 16) return -1;
    int e = executed_by_day[d];
    return is_player_slot(e) ? e : -1;
}

static bool called_black(int player) {
    return is_player_slot(player) && public_standing[player] >= StandingBlack;
}

// The werewolf results announced by the living medium claimants.
static int living_medium_black_results() {
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i) {
        if (!player_is_alive(i) || players[i].claimed_role != Medium) continue;
        for (int j = 0; j < 16; ++j)
            if (players[i].announced_verdicts[j] == VerdictWerewolf) ++n;
    }
    return n;
}

// How many remain, said so that it weighs what the village knows of yesterday's execution: NL players
// alive, and 129 who knows, 131 it feels as if a werewolf was executed, 132 cannot tell yet, 133
// running out of days, 134 today is the last day.
static int remaining_players_line() {
    if (find_seer_black_caller(yesterdays_executed()) != -1) return 129;
    int n = count_living_players();
    if (living_medium_black_results() >= 1) return n >= 6 ? 131 : n >= 4 ? 133 : 134;
    return n >= 7 ? 132 : n >= 5 ? 133 : 134;
}

void morning_report() {
    start_listeners(nullptr);
    int v = last_night_victim();
    if (current_day == 1) {
        // Night 0's victim is the first-day victim: shock, then resolve.
        if (v != -1) listener_says(23, v, false);  // TX has been attacked, it seems
        next_says(92);  // dismay that it happened here
        next_says(93);  // the rumour was true
    } else if (current_day >= 2 && v == -1) {
        next_says(70);  // no victim today
        next_says(71);  // no victim is good
    } else if (current_day >= 2) {
        listener_says(23, v, true);  // TX has been attacked, it seems
        int judge = -1;
        for (int i = 0; i < listener_count && judge == -1; ++i)
            if (players[listeners[i]].stance[v] != StanceUndecided) judge = listeners[i];
        if (judge != -1)
            last_slot = say(judge, players[judge].stance[v] == StanceTrust ? 94 : 95, 0, 0);  // trusted; doubted
        else
            next_says(96);  // so they attacked there
    }
    if (current_day >= 2) last_slot = say(announcer(), remaining_players_line(), 0, 0);
    hand_over(last_slot, TagNextTurn);
}

static bool announced_werewolf_in_game(int seer) {
    for (int j = 0; j < player_slot_count; ++j)
        if (players[seer].announced_verdicts[j] == VerdictWerewolf && players[j].in_game) return true;
    return false;
}

static void quiet_night_replies() {
    int first = listener_at_cursor();
    if (first == -1) return;
    const PlayerState& l = players[first];
    // A hunter who has not come out mostly keeps its guard to itself.
    bool hidden_hunter = l.role == Hunter && l.claimed_role != Seer && l.claimed_role != Medium;
    if (!hidden_hunter || roll_dice(1, l.dice_base[2]) < 4)
        next_says(72);  // the hunter did well
    else
        ++cursor;
    int second = listener_at_cursor();
    if (second == -1) return;
    // 73 and no execution gained, 74 and an execution gained.
    if (roll_dice(1, players[second].dice_base[2]) >= 9) next_says(count_living_players() % 2 == 0 ? 73 : 74);
}

static void seer_victim_replies(int v) {
    int seers = count_seer_claims();
    next_says(75);  // the seer was attacked
    if (announced_werewolf_in_game(v)) {
        skip_werewolves(false);
        next_says(83);  // the seer who gave a werewolf result
        skip_werewolves(false);
        next_says(84);  // that seer was real after all
    } else if (seers == 1) {
        next_says(76);  // it was trusted as real: a loss
        next_says(87);  // the hunter may be gone
    } else if (seers == 2) {
        skip_werewolves(true);
        next_says(77);  // the other seer now looks fake
    } else if (seers == 3) {
        skip_werewolves(true);
        next_says(78);  // an odd target
    }
}

static void medium_victim_replies() {
    int mediums = count_medium_claims();
    next_says(79);  // the medium was attacked
    if (called_black(yesterdays_executed())) {
        skip_werewolves(false);
        next_says(85);  // the day after a player with a werewolf result was executed
        skip_werewolves(false);
        next_says(86);  // its result is lost
    } else if (mediums == 1) {
        next_says(80);  // it was trusted as real: a loss
        next_says(87);  // the hunter may be gone
    } else if (mediums == 2) {
        skip_werewolves(true);
        next_says(81);  // the other medium now looks fake
    } else if (mediums == 3) {
        skip_werewolves(true);
        next_says(82);  // an odd target
    }
}

static void plain_victim_replies(int v) {
    if (called_black(v)) {
        skip_werewolves(true);
        next_says(90);  // a player with a werewolf result was attacked
        skip_werewolves(true);
        next_says(91);  // so the seer who gave it is fake
    } else if (public_standing[v] <= StandingWhite) {
        listener_says(88, -1, false);  // a villager-like player was attacked
    } else {
        listener_says(89, -1, false);  // an ungraded player was attacked
    }
}

void react_to_attack_topic() {
    start_listeners(nullptr);
    int v = last_night_victim();
    if (current_day == 1) {
        next_says(92);  // dismay that it happened here
        next_says(93);  // the rumour was true
    } else if (current_day >= 2 && v == -1) {
        quiet_night_replies();
    } else if (current_day >= 2) {
        listener_says(23, v, false);  // TX has been attacked, it seems
        if (players[v].claimed_role == Seer)
            seer_victim_replies(v);
        else if (players[v].claimed_role == Medium)
            medium_victim_replies();
        else
            plain_victim_replies(v);
    }
    hand_over(last_slot, TagNextTurn);
}

// The lines on the claimed-role count, by seer and medium claimants (3 standing for 3 or more): the
// count, then the conclusion, said by one listener or by two in turn.
struct BreakdownLines {
    int count_line;
    int conclusion_line;  // -1: none
    int two_speakers;
};

static const BreakdownLines breakdown_lines[4][4] = {
    {{99, -1, 0}, {100, 101, 1}, {102, 103, 1}, {104, 105, 1}},
    {{106, 107, 1}, {108, 109, 0}, {110, 111, 0}, {112, 113, 0}},
    {{114, 115, 0}, {116, 117, 0}, {118, 119, 0}, {120, 121, 0}},
    {{122, 123, 0}, {124, 125, 0}, {126, 127, 0}, {128, -1, 0}},
};

static bool has_not_claimed(int listener) { return players[listener].claimed_role == -1; }

void react_to_claim_breakdown() {
    start_listeners(has_not_claimed);
    next_says(98);  // the count of claims, seers against mediums
    int seers = 0, mediums = 0;
    while (seers < 3 && !claims_match(seers, -1)) ++seers;
    while (mediums < 3 && !claims_match(-1, mediums)) ++mediums;
    const BreakdownLines& row = breakdown_lines[seers][mediums];
    listener_says(row.count_line, -1, row.two_speakers != 0);
    if (row.conclusion_line != -1) listener_says(row.conclusion_line, -1, true);
    hand_over(last_slot, TagNextSpeaker);
}
