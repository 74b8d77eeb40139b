#pragma once
// The listeners' reactions to a shown line, by the tag it carries: each picks listeners by dice (the
// listener list of game/turns.hpp), lets some of them answer, and hands the turn on by the tag of its
// last line. The choice of the next reporter or speaker that the hand-over leads to is the themes'.

// To claims and results (tags 3..8) and to the call to pull together (30): reactions_claims.cpp.
void react_to_seer_claim();
void react_to_seer_white();
void react_to_seer_black();
void react_to_medium_claim();
void react_to_medium_white();
void react_to_medium_black();
void react_to_cooperation_call();

// The morning report and the topics of the attack (31) and the claims (32): reactions_morning.cpp.
void morning_report();
void react_to_attack_topic();
void react_to_claim_breakdown();

// Opinions (35, 36, 44), the vote topic (37) and the trial-vote call (38): reactions_opinions.cpp.
void react_to_endorsement();
void react_to_accusation();
void react_to_vote_topic();
void react_to_trial_vote_call();
void react_to_change_of_mind();
