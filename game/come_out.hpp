#pragma once
// Whether a computer player comes out as seer or medium now, and the claim-pattern tests that almost
// every computer rule uses.

enum ClaimReason : int {
    Plain = 0,
    GotBlackVerdict = 1,
    FoundWerewolf = 2,
    AvoidExecution = 3,
    FakeAppeared = 4,
    BlackVerdictOut = 5,
    CountFavours = 6,
    ThirdClaimant = 7,
    WaitedForVerdict = 9,
};

int claims_match(int seers, int mediums);
int living_claims_match(int seers, int mediums);
int decide_come_out(int player);
int claim_situation(int player, int role);
int try_claim(int player);
