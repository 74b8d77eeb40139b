#include "game/ai/planning.hpp"

#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"

// What each intent says, by IntentKind: the line, its tag, whether it names the intent's target, and
// whether it raises a topic (which then counts as raised for everyone alive).
struct IntentLine {
    int line;
    int tag;
    bool about_target;
    bool topic;
};
static const IntentLine intent_lines[intent_kind_count] = {
    {-1, 0, false, false},                        // 0 empty
    {48, TagSmallTalk, false, false},             // 1 small talk
    {135, TagVouch, true, false},                 // 2 vouch
    {138, TagAccuse, true, false},                // 3 accuse
    {-1, 0, false, false},                        // 4 unused
    {140, TagChangeOfMind, true, false},          // 5 trust to undecided
    {141, TagChangeOfMind, true, false},          // 6 doubt to undecided
    {142, TagChangeOfMind, true, false},          // 7 doubt to trust
    {143, TagChangeOfMind, true, false},          // 8 trust to doubt
    {69, TagAttackTopic, false, true},            // 9 attack topic
    {97, TagClaimBreakdown, false, true},         // 10 claim breakdown
    {155, TagVoteTopic, false, true},             // 11 vote topic
    {184, TagTrialVoteCall, false, true},         // 12 trial-vote call
};

void speak_top_intent(int player) {
    if (!is_player_slot(player)) return;
    const TalkIntent head = players[player].intents[0];
    if (head.kind < 0 || head.kind >= intent_kind_count || intent_lines[head.kind].line < 0) return;
    const IntentLine& say_what = intent_lines[head.kind];
    if (say_what.topic) {
        for (int i = 0; i < player_slot_count; ++i)
            if (player_is_alive(i)) players[i].topic_used[head.kind] = 1;
    }
    if (say_what.about_target) {
        say_about_tagged(player, say_what.line, head.target, say_what.tag, 0, 0);
    } else {
        say_tagged(player, say_what.line, say_what.tag, 0, 0);
    }
}

int no_trusted_rival_claimant(int player, int role, int stance) {
    if (!is_player_slot(player)) return 1;
    for (int i = 0; i < player_slot_count; ++i) {
        if (i == player || !players[i].in_game || players[i].claimed_role != role) continue;
        if (players[player].stance[i] == stance) return 0;
    }
    return 1;
}

// Not yet built: the daily planning. Until it is, nobody plans anything, so the computer players
// stay silent in the free discussion and the day moves on to the vote.
void update_stances() {}
