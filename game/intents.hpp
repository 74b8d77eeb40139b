#pragma once
// A computer player's planned statements for the day's free discussion: a stack of eight per player,
// the newest on top, filled once a day by the daily planning (game/ai/planning) and spoken one by one
// in its turns. This is the record and its stack operations, which the rules and reactions share.

#include <cstdint>

enum IntentKind : int32_t {
    IntentEmpty = 0,
    IntentSmallTalk = 1,
    IntentVouch = 2,
    IntentAccuse = 3,
    IntentTrustToUndecided = 5,
    IntentDoubtToUndecided = 6,
    IntentDoubtToTrust = 7,
    IntentTrustToDoubt = 8,
    IntentAttackTopic = 9,
    IntentClaimBreakdown = 10,
    IntentVoteTopic = 11,
    IntentTrialVoteCall = 12,
};

// Kinds run 0..12, so per-kind tables (topic_used) have 13 entries.
constexpr int intent_kind_count = 13;
constexpr int intent_stack_size = 8;

struct TalkIntent {
    int32_t kind;        // IntentKind; IntentEmpty marks a free entry
    int32_t target;      // player slot the statement is about, -1 for a topic
    int32_t carried[3];  // travel with the entry (-1, -1, 0); nothing reads them
};

void intent_push(int player, int kind, int target);
void intent_pop(int player);
void intent_remove(int player, int index);
int intent_has_kind(int player, int kind);
int intent_index_of_kind(int player, int kind);
int intent_find(int player, int kind, int target);
void intent_clear_all();

// One cleared entry: {IntentEmpty, -1, {-1, -1, 0}}.
TalkIntent empty_intent();
