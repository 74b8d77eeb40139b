#pragma once
// The codes that OK and yes/no windows carry: each names the question, and the scene that asks it
// says what confirming or declining it does (the answer tables of ui/menus). Menus, the game's prompts
// and the answers all speak in them.

#include <cstdint>

enum ConfirmAction : int32_t {
    ActionNone = 0,
    ActionQuitGame = 3,
    ActionSeerStatement = 6,
    ActionMediumStatement = 7,
    ActionChooseTarget = 8,
    ActionSetVote = 9,
    ActionDivine = 10,
    ActionGuard = 11,
    ActionAttackTarget = 12,
    ActionMediumReading = 13,
    ActionNightDone = 14,
    ActionAnswerHide = 15,           // answer to the partner's line 54
    ActionAnswerCounterClaim = 16,   // line 56
    ActionAnswerFakeClaim = 17,      // line 59
    ActionAnswerCounterHide = 18,    // line 61
    ActionAnswerEither = 19,         // line 64
    ActionAnswerCounterEither = 20,  // line 66
    ActionSmallTalk = 21,
    ActionAttackTopic = 22,
    ActionAttackPlanning = 23,
    ActionClaimBreakdown = 24,
    ActionVoteTopic = 26,
    ActionVouch = 27,
    ActionAccuse = 28,
    ActionTrialVote = 29,
    ActionVoteNow = 30,
    ActionPartnerChoosesAttack = 31,
    ActionNightDivinePrompt = 32,
    ActionNightGuardPrompt = 33,
    ActionLastWords = 34,
    ActionStartArcade = 35,
    ActionStartFreePlay = 36,
    ActionStartAuthority = 37,
    ActionModeBackToTitle = 38,
    ActionModeQuit = 39,
};
constexpr int confirm_action_count = ActionModeQuit + 1;
