/*
 * Keeps each player's stack of planned statements: a push puts a new entry on top and drops the
 * oldest off the bottom, a remove closes the gap and leaves an empty entry at the bottom, and the
 * searches scan the top seven entries. A push about a player also sets the pusher's stance toward
 * that player, so the stack and the stance change together.
 */
#include "game/intents.hpp"

#include "game/players.hpp"

TalkIntent empty_intent() { return TalkIntent{IntentEmpty, -1, {-1, -1, 0}}; }

void intent_push(int player, int kind, int target) {
    if (!is_player_slot(player)) return;
    PlayerState& p = players[player];
    // Vouch kinds set trust, accuse kinds set doubt, and the two to-undecided kinds set undecided.
    // Other kinds, and targets outside the table such as -1 for a topic, leave the stance as it
    // is.
    if (is_player_slot(target)) {
        if (kind == IntentVouch || kind == IntentDoubtToTrust)
            p.stance[target] = StanceTrust;
        else if (kind == IntentAccuse || kind == IntentTrustToDoubt)
            p.stance[target] = StanceDoubt;
        else if (kind == IntentTrustToUndecided || kind == IntentDoubtToUndecided)
            p.stance[target] = StanceUndecided;
    }
    // Every entry moves one down and the eighth is overwritten, so a push onto a full stack loses
    // the oldest plan.
    for (int i = intent_stack_size - 1; i > 0; --i) p.intents[i] = p.intents[i - 1];
    p.intents[0] = empty_intent();
    p.intents[0].kind = kind;
    p.intents[0].target = target;
}

void intent_remove(int player, int index) {
    if (!is_player_slot(player) || index < 0 || index >= intent_stack_size) return;
    PlayerState& p = players[player];
    // Entries below the index move up one: removing index 2 copies entries 3..7 into 2..6 and
    // empties entry 7.
    for (int i = index; i < intent_stack_size - 1; ++i) p.intents[i] = p.intents[i + 1];
    p.intents[intent_stack_size - 1] = empty_intent();
}

void intent_pop(int player) { intent_remove(player, 0); }

// The searches look at the seven newest entries only.
constexpr int intent_search_depth = 7;

int intent_has_kind(int player, int kind) {
    if (!is_player_slot(player)) return 0;
    for (int i = 0; i < intent_search_depth; ++i)
        if (players[player].intents[i].kind == kind) return 1;
    return 0;
}

// A miss also returns 0, the same as a match on top, so the index means something only after
// intent_has_kind has answered 1.
int intent_index_of_kind(int player, int kind) {
    if (!is_player_slot(player)) return 0;
    for (int i = 0; i < intent_search_depth; ++i)
        if (players[player].intents[i].kind == kind) return i;
    return 0;
}

int intent_find(int player, int kind, int target) {
    if (!is_player_slot(player)) return -1;
    for (int i = 0; i < intent_search_depth; ++i) {
        const TalkIntent& t = players[player].intents[i];
        if (t.kind == kind && t.target == target) return i;
    }
    return -1;
}

void intent_clear_all() {
    for (PlayerState& p : players) {
        // Slots nobody sits in keep their entries.
        if (!p.in_game) continue;
        for (TalkIntent& t : p.intents) t = empty_intent();
    }
}
