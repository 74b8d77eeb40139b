#include "game/ai/planning.hpp"

#include "data/text_ids.hpp"
#include "game/ai/beliefs.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/turns.hpp"

// What each intent says, by IntentKind: the line, its tag, whether it names the intent's target, and
// whether it raises a topic (which then counts as raised for everyone alive).
struct IntentLine {
    int line;
    int tag;
    bool about_target;
    bool topic;
};
static const IntentLine intent_lines[intent_kind_count] = {
    {-1, 0, false, false},                                    // 0 empty
    {LineSmallTalkOpener, TagSmallTalk, false, false},        // 1 small talk
    {LineVouch, TagVouch, true, false},                       // 2 vouch
    {LineAccuse, TagAccuse, true, false},                     // 3 accuse
    {-1, 0, false, false},                                    // 4 unused
    {LineTrustToUndecided, TagChangeOfMind, true, false},     // 5 trust to undecided
    {LineDoubtToUndecided, TagChangeOfMind, true, false},     // 6 doubt to undecided
    {LineDoubtToTrust, TagChangeOfMind, true, false},         // 7 doubt to trust
    {LineTrustToDoubt, TagChangeOfMind, true, false},         // 8 trust to doubt
    {LineAttackTopicOpener, TagAttackTopic, false, true},     // 9 attack topic
    {LineClaimBreakdownOpener, TagClaimBreakdown, false, true},  // 10 claim breakdown
    {LineVoteTopicOpener, TagVoteTopic, false, true},         // 11 vote topic
    {LineTrialVoteCall, TagTrialVoteCall, false, true},       // 12 trial-vote call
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

// Where a player's trust in another must lie before its view of that player changes, by persona
// column. A trust between the two bounds of a stance leaves the view as it is.
struct OpinionBounds {
    int accuse_max;        // undecided, trust at or below: Accuse
    int vouch_min;         // undecided, trust at or above: Vouch
    int doubt_easing_min;  // doubting, trust from here up to trust_gain_min - 1: DoubtToUndecided
    int trust_gain_min;    // doubting, trust at or above: DoubtToTrust
    int trust_easing_max;  // trusting, trust from trust_loss_max + 1 up to here: TrustToUndecided
    int trust_loss_max;    // trusting, trust at or below: TrustToDoubt
};
static const OpinionBounds opinion_bounds[3] = {
    {35, 85, 60, 80, 50, 30},  // column 1
    {25, 75, 55, 75, 45, 25},  // column 2
    {15, 65, 50, 70, 40, 20},  // column 3
};

static bool is_computer_player(int slot) { return slot != human_slot && player_is_alive(slot); }

// The topics of the day: a vote topic when the claims look settled enough to talk about the vote,
// and now and then (once a game at most) a call to pull together.
static void plan_topics(int i) {
    PlayerState& p = players[i];
    const int r = roll_dice(1, p.dice_base[2]);
    int threshold = (claims_match(0, 0) || claims_match(1, 1) || claims_match(2, 2)) ? 7 : 5;
    if (count_black_living() == 1) threshold -= 1;
    if (r < threshold) intent_push(i, IntentVoteTopic, -1);

    const int base = p.claimed_role != -1 ? p.discussion_base_claimed
                     : p.role == Villager ? p.discussion_base_plain
                                          : p.discussion_base_role;
    const int s = roll_dice(2, base);
    if (s >= 12 && p.small_talk_done == 0) {
        intent_push(i, IntentSmallTalk, -1);
        p.small_talk_done = 1;
    }
}

// The opinion i states about j, if any. A vouch for a claimant waits while i already trusts another
// claimant of the same role (dead ones count): the two cannot both be true.
static int opinion_about(int i, int j) {
    int column = -1;
    for (int c = 0; c < 3; ++c)
        if (persona_in_group(i, 3 + c)) column = c;
    if (column < 0) return IntentEmpty;
    const OpinionBounds& b = opinion_bounds[column];
    const int trust = players[i].trust[j];
    const int role = players[j].claimed_role;
    const bool may_trust = role == -1 || no_trusted_rival_claimant(i, role, StanceTrust) == 1;
    switch (players[i].stance[j]) {
    case StanceUndecided:
        if (trust <= b.accuse_max) return IntentAccuse;
        if (trust >= b.vouch_min) return may_trust ? IntentVouch : IntentEmpty;
        return IntentEmpty;
    case StanceDoubt:
        if (trust >= b.trust_gain_min) return may_trust ? IntentDoubtToTrust : IntentDoubtToUndecided;
        if (trust >= b.doubt_easing_min) return IntentDoubtToUndecided;
        return IntentEmpty;
    case StanceTrust:
        if (trust <= b.trust_loss_max) return IntentTrustToDoubt;
        if (trust <= b.trust_easing_max) return IntentTrustToUndecided;
        return IntentEmpty;
    default:
        return IntentEmpty;
    }
}

// All topics are planned before any opinion, so the dice are drawn in slot order of the planners
// alone. Each push turns the stance at once; later pairs of the same run see the new stance only
// through the claimant test.
void update_stances() {
    for (int i = 0; i < player_slot_count; ++i)
        if (is_computer_player(i)) plan_topics(i);
    for (int i = 0; i < player_slot_count; ++i) {
        if (!is_computer_player(i)) continue;
        for (int j = 0; j < player_slot_count; ++j) {
            if (j == i || !player_is_alive(j)) continue;
            const int kind = opinion_about(i, j);
            if (kind != IntentEmpty) intent_push(i, kind, j);
        }
    }
}
