#include "game/ai/reactions.hpp"

#include "data/text_ids.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"

// Not yet built: the replies to opinions and to the vote topic.
void react_to_endorsement() { hand_over(-1, TagNextSpeaker); }
void react_to_accusation() { hand_over(-1, TagNextSpeaker); }
void react_to_vote_topic() { hand_over(-1, TagNextSpeaker); }
void react_to_change_of_mind() { hand_over(-1, TagNextSpeaker); }

// Not yet built in full: the listener's reply is missing; the trial vote itself runs.
void react_to_trial_vote_call() {
    int q = say(narrator, LineVillageVotes, 0, 0);
    if (q != -1) talk_queue[q].prpty = TagRunVote;
    say_tagged(narrator, LineTrialVoteResult, TagTrialVoteResult, 0, 1);
}
