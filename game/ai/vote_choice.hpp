#pragma once
// Whom a computer player votes for: the claim pattern and the black results shown so far pick the set
// of players it chooses among (a VoteFilter), and its trust, stances and style pick one of them.

enum VoteFilter : int {
    AnyLiving = -1,
    PlainUnjudged = 0,    // unclaimed, no result shown, not trusted (a werewolf also spares its side)
    CredibleBlack = 1,    // called black by a seer claimant the voter does not doubt
    AnyClaimant = 2,
    SeerClaimant = 3,
    MediumClaimant = 4,
    UnclaimedBlack = 5,   // called black without a claim of its own
    PlainOrBereaved = 6,  // plain, or a claimant of a role whose other claimant was attacked
    CrowdedClaimant = 7,  // any claimant, when the claims crowd the village
};

// Sets the voter's vote to a living player of the filter's set (everyone else alive when the set is
// empty), most talk and least trust first.
void choose_vote_target(int voter, VoteFilter filter);
// The vote of one computer player in the day's vote.
void computer_vote(int voter);
