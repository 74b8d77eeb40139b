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

void speak_top_intent(int player) {
    if (!valid_player(player)) return;
    const TalkIntent head = players[player].intents[0];
    switch (head.kind) {
    case IntentSmallTalk:
        say_tagged(player, 48, TagSmallTalk, 0, 0);
        return;
    case IntentVouch:
        say_about_tagged(player, 135, head.target, TagVouch, 0, 0);
        return;
    case IntentAccuse:
        say_about_tagged(player, 138, head.target, TagAccuse, 0, 0);
        return;
    case IntentTrustToUndecided:
        say_about_tagged(player, 140, head.target, TagChangeOfMind, 0, 0);
        return;
    case IntentDoubtToUndecided:
        say_about_tagged(player, 141, head.target, TagChangeOfMind, 0, 0);
        return;
    case IntentDoubtToTrust:
        say_about_tagged(player, 142, head.target, TagChangeOfMind, 0, 0);
        return;
    case IntentTrustToDoubt:
        say_about_tagged(player, 143, head.target, TagChangeOfMind, 0, 0);
        return;
    default:
        break;
    }
    int line = 0, tag = 0;
    switch (head.kind) {
    case IntentAttackTopic: line = 69, tag = TagAttackTopic; break;
    case IntentClaimBreakdown: line = 97, tag = TagClaimBreakdown; break;
    case IntentVoteTopic: line = 155, tag = TagVoteTopic; break;
    case IntentTrialVoteCall: line = 184, tag = TagTrialVoteCall; break;
    default: return;
    }
    for (int i = 0; i < player_slot_count; ++i)
        if (player_is_alive(i)) players[i].topic_used[head.kind] = 1;
    say_tagged(player, line, tag, 0, 0);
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
