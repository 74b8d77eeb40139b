#pragma once
// Whether a computer player comes out as seer or medium now, and the reason its situation gives the
// claim. The claim-pattern tests that almost every computer rule uses are in game/players.hpp.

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

int decide_come_out(int player);
int claim_situation(int player, int role);
int try_claim(int player);
