#pragma once
// Claims of seer and medium with their results, true or invented.

void record_claim(int player, int role);
void claim_seer(int player);
void claim_medium(int player);
// A claimant's daily result; 0 for a player who has not claimed.
int announce_result(int player);
// The result line's queue slot, -1 when none was queued.
int announce_seer_result(int player);
int announce_medium_result(int player);
void human_seer_statement(int player, int target, int tag);
void human_medium_statement(int player, int target, int tag);
void fake_seer_choice(int player);
void fake_medium_result(int player);
int count_black_results_given(int player);
// The claim line of the role (Seer or Medium) for a ClaimReason.
int claim_line(int role, int reason);
