#pragma once
// Reactions to a shown line: to claims and results, the morning report and the topics, opinions,
// the vote topic and the trial-vote call, and the choice of the next reporter and speaker.

void pick_next_reporter();
void react_to_seer_claim();
void react_to_seer_white();
void react_to_seer_black();
void react_to_medium_claim();
void react_to_medium_white();
void react_to_medium_black();
void react_to_cooperation_call();

void morning_report();
void react_to_attack_topic();
void react_to_claim_breakdown();

void pick_next_speaker();
void react_to_endorsement();
void react_to_accusation();
void react_to_vote_topic();
void react_to_trial_vote_call();
void react_to_change_of_mind();
