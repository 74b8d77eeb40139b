#pragma once
// Everything said in the village goes through one first-in-first-out queue of 64 statements. Rules
// queue lines with the say operations; the Game scene shows the head, copies it into
// current_message, pops it and applies its public effect.

#include <cstdint>

// The tag a statement carries; it selects the line effect or the step that follows it.
enum TalkProperty : uint8_t {
    TagRunTheme = 1,
    TagNextTurn = 2,
    TagSeerClaimed = 3,
    TagSeerWhite = 4,
    TagSeerBlack = 5,
    TagMediumClaimed = 6,
    TagMediumWhite = 7,
    TagMediumBlack = 8,
    TagPartnerMet = 23,
    TagProposalHide = 24,
    TagCounterFakeClaim = 25,
    TagProposalFakeClaim = 26,
    TagCounterHide = 27,
    TagProposalEither = 28,
    TagCounterEither = 29,
    TagSmallTalk = 30,
    TagAttackTopic = 31,
    TagClaimBreakdown = 32,
    TagVouch = 35,
    TagAccuse = 36,
    TagVoteTopic = 37,
    TagTrialVoteCall = 38,
    TagRunVote = 39,
    TagTrialVoteResult = 40,
    TagVoteResult = 41,
    TagRevoteCall = 42,
    TagGoToVote = 43,
    TagChangeOfMind = 44,
    TagNextSpeaker = 45,
    TagAttackPlanning = 47,
    TagAttackOffer = 48,
    TagNightMenu = 49,
    TagCandidateNamed = 50,
    TagLastWords = 51,
    TagGameOver = 52,
    TagNone = 255,
};

// One queued statement.
struct TalkMessage {
    int32_t talk_id;  // dialogue line id, -1 free
    int8_t owner;     // speaker slot, 13 the narrator
    int8_t tx;        // first target, -1 none
    int8_t ty;        // second target; no say operation sets it
    uint8_t prpty;    // TalkProperty, 255 none
    int32_t auto_close;
    int32_t full_screen;
};

constexpr int talk_queue_size = 64;

extern TalkMessage talk_queue[talk_queue_size];
extern TalkMessage current_message;
extern int32_t talk_count[16];  // lines queued per speaker this theme (13: the narrator)

void talk_queue_clear();
int talk_queue_push(int talk_id, int owner, int tx, int ty, int prpty, int auto_close, int full_screen);
void talk_queue_pop();

// Each queues one statement and counts the speaker's talk; returns the queue slot, -1 when full.
int say(int speaker, int line, int auto_close, int full_screen);
int say_about(int speaker, int line, int tx, int auto_close, int full_screen);
int say_tagged(int speaker, int line, int tag, int auto_close, int full_screen);
int say_about_tagged(int speaker, int line, int tx, int tag, int auto_close, int full_screen);

void update_claim_count();
// The public effect of current_message: the claim counts and the standings its results give. The vote
// that TagRunVote starts stands above the queue: the Game scene runs it right after.
void apply_line_effects();

// Pushes that found the queue full since the counter was last cleared (whole-game checks read it).
extern int32_t talk_queue_overflows;
