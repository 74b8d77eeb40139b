#include "game/intents.hpp"

#include "game/players.hpp"
#include "game/talk_queue.hpp"

TalkIntent empty_intent() { return TalkIntent{IntentEmpty, -1, {-1, -1, 0}}; }

static bool valid_player(int player) { return player >= 0 && player < player_slot_count; }

void intent_push(int player, int kind, int target) {
    if (!valid_player(player)) return;
    PlayerState& p = players[player];
    if (target >= 0 && target < player_slot_count) {
        if (kind == IntentVouch || kind == IntentDoubtToTrust)
            p.stance[target] = StanceTrust;
        else if (kind == IntentAccuse || kind == IntentTrustToDoubt)
            p.stance[target] = StanceDoubt;
        else if (kind == IntentTrustToUndecided || kind == IntentDoubtToUndecided)
            p.stance[target] = StanceUndecided;
    }
    for (int i = intent_stack_size - 1; i > 0; --i) p.intents[i] = p.intents[i - 1];
    p.intents[0] = empty_intent();
    p.intents[0].kind = kind;
    p.intents[0].target = target;
}

void intent_remove(int player, int index) {
    if (!valid_player(player) || index < 0 || index >= intent_stack_size) return;
    PlayerState& p = players[player];
    for (int i = index; i < intent_stack_size - 1; ++i) p.intents[i] = p.intents[i + 1];
    p.intents[intent_stack_size - 1] = empty_intent();
}

void intent_pop(int player) { intent_remove(player, 0); }

// The searches look at the seven newest entries only.
constexpr int intent_search_depth = 7;

int intent_has_kind(int player, int kind) {
    if (!valid_player(player)) return 0;
    for (int i = 0; i < intent_search_depth; ++i)
        if (players[player].intents[i].kind == kind) return 1;
    return 0;
}

int intent_index_of_kind(int player, int kind) {
    if (!valid_player(player)) return 0;
    for (int i = 0; i < intent_search_depth; ++i)
        if (players[player].intents[i].kind == kind) return i;
    return 0;
}

int intent_find(int player, int kind, int target) {
    if (!valid_player(player)) return -1;
    for (int i = 0; i < intent_search_depth; ++i) {
        const TalkIntent& t = players[player].intents[i];
        if (t.kind == kind && t.target == target) return i;
    }
    return -1;
}

void intent_clear_all() {
    for (PlayerState& p : players) {
        if (!p.in_game) continue;
        for (TalkIntent& t : p.intents) t = empty_intent();
    }
}

// What each intent says, by IntentKind: the line, its tag, whether it names the intent's target, and
// whether it raises a topic (which then counts as raised for everyone alive).
struct IntentLine {
    int line;
    int tag;
    bool about_target;
    bool topic;
};
static const IntentLine intent_lines[13] = {
    {-1, 0, false, false},                        // 0 empty
    {48, TagSmallTalk, false, false},             // 1 small talk
    {135, TagVouch, true, false},                 // 2 vouch
    {138, TagAccuse, true, false},                // 3 accuse
    {-1, 0, false, false},                        // 4 unused
    {140, TagChangeOfMind, true, false},          // 5 trust to undecided
    {141, TagChangeOfMind, true, false},          // 6 doubt to undecided
    {142, TagChangeOfMind, true, false},          // 7 doubt to trust
    {143, TagChangeOfMind, true, false},          // 8 trust to doubt
    {69, TagAttackTopic, false, true},            // 9 attack topic
    {97, TagClaimBreakdown, false, true},         // 10 claim breakdown
    {155, TagVoteTopic, false, true},             // 11 vote topic
    {184, TagTrialVoteCall, false, true},         // 12 trial-vote call
};

void speak_top_intent(int player) {
    if (!valid_player(player)) return;
    const TalkIntent head = players[player].intents[0];
    if (head.kind < 0 || head.kind >= 13 || intent_lines[head.kind].line < 0) return;
    const IntentLine& say_what = intent_lines[head.kind];
    if (say_what.topic) {
        for (int i = 0; i < player_slot_count; ++i)
            if (player_is_alive(i)) players[i].topic_used[head.kind] = 1;
    }
    if (say_what.about_target) {
        say_about_tagged(player, say_what.line, head.target, say_what.tag, 0, 0);
    } else {
        say_tagged(player, say_what.line, say_what.tag, 0, 0);
    }
}

int no_trusted_rival_claimant(int player, int role, int stance) {
    if (!valid_player(player)) return 1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (i == player || !players[i].in_game || players[i].claimed_role != role) continue;
        if (players[player].stance[i] == stance) return 0;
    }
    return 1;
}

// Not yet built: the daily planning. Until it is, nobody plans anything, so the computer players
// stay silent in the free discussion and the day moves on to the vote.
void update_stances() {}
