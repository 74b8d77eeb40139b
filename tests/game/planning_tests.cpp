/*
 * Checks the computer players' discussion planning: the per-player intent stack of eight entries,
 * speaking its head into the talk queue, and update_stances, which each day pushes topics chosen
 * by dice and opinions chosen by trust bands. The fixture resets the village to a quiet state
 * where no die can fire and no trust lies in a band, so each test changes only the inputs it
 * names. The last test runs reference_planning, a separate rewrite of the rules, on copies of
 * random villages with the same seed and demands equal stacks, stances, small-talk flags and
 * generator state, so a rule change must be made in both.
 */
#include "game/ai/planning.hpp"

#include <random>
#include <vector>

#include "game/intents.hpp"
#include "platform/random.hpp"
#include "tests/game/dice_seeds.hpp"
#include "tests/game/village_fixture.hpp"

// The computer players' plans for the free discussion: the intent stack, what its head says, and the
// daily planning that fills it.

namespace {

// A stack entry reduced to kind and target; the defaulted == lets EXPECT_EQ compare whole vectors.
struct Plan {
    int kind, target;
    bool operator==(const Plan&) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a Plan in failure
// messages.
void PrintTo(const Plan& p, std::ostream* os) { *os << "{kind " << p.kind << ", target " << p.target << "}"; }

// The used entries of a stack, head first (stops at the first free entry).
std::vector<Plan> stack_of(int player) {
    std::vector<Plan> out;
    for (const TalkIntent& e : players[player].intents) {
        if (e.kind == IntentEmpty) break;
        out.push_back({e.kind, e.target});
    }
    return out;
}

class PlanningTest : public VillageTest {
protected:
    void SetUp() override {
        VillageTest::SetUp();
        seat_standard();
        reset();
    }

    // A quiet village: every stack empty, every view undecided, every trust in no band.
    static void reset() {
        intent_clear_all();
        talk_queue_clear();
        for (int i = 0; i < 16; ++i) {
            public_standing[i] = 0;
            if (i >= character_count) continue;
            PlayerState& p = players[i];
            p.dead = 0;
            p.claimed_role = -1;
            p.small_talk_done = 0;
            // Persona 1 selects the first column of trust bands, as (persona - 1) % 3 does in the
            // reference.
            p.persona = 1;
            // No topics unless a test asks for them: the die never falls under the threshold and
            // the small-talk dice never reach 12.
            p.dice_base[2] = 100;
            // With -100 the small-talk sum of base plus two dice is at most -100 + 6 + 6 = -88.
            p.discussion_base_plain = p.discussion_base_claimed = p.discussion_base_role = -100;
            for (int k = 0; k < intent_kind_count; ++k) p.topic_used[k] = 0;
            for (int j = 0; j < 16; ++j) {
                p.trust[j] = 50;  // in no column's band for any stance but trust
                p.stance[j] = StanceUndecided;
            }
        }
    }
};

// ---- The stack ----

TEST_F(PlanningTest, StackKeepsTheNewestEightAndSearchesOnlyTheTopSeven) {
    const int me = 3;
    // Nine pushes into eight entries: the entry for target 1 falls off the bottom.
    for (int t = 1; t <= 9; ++t) intent_push(me, IntentAccuse, t);
    std::vector<Plan> want;
    for (int t = 9; t >= 2; --t) want.push_back({IntentAccuse, t});
    EXPECT_EQ(stack_of(me), want);  // the first push is gone

    intent_clear_all();
    intent_push(me, IntentVoteTopic, -1);
    for (int t = 1; t <= 7; ++t) intent_push(me, IntentVouch, t);
    // The vote topic sits in entry 7: the searches do not see it.
    EXPECT_EQ(intent_has_kind(me, IntentVoteTopic), 0);
    EXPECT_EQ(intent_index_of_kind(me, IntentVoteTopic), 0);
    EXPECT_EQ(intent_find(me, IntentVoteTopic, -1), -1);
    // Vouch 1 was the first of the seven vouches, so it sits at index 6 under vouches 7 down to 2.
    EXPECT_EQ(intent_find(me, IntentVouch, 1), 6);
    // ... but it still comes to the head and is spoken.
    for (int i = 0; i < 7; ++i) intent_pop(me);
    EXPECT_EQ(stack_of(me), (std::vector<Plan>{{IntentVoteTopic, -1}}));
    speak_top_intent(me);
    EXPECT_EQ(queued_ids(), (std::vector<int>{155}));
}

TEST_F(PlanningTest, PopAndRemoveOnAnEmptyStackLeaveItEmpty) {
    const int me = 4;
    intent_pop(me);
    intent_remove(me, 0);
    intent_remove(me, 7);
    for (const TalkIntent& e : players[me].intents) {
        EXPECT_EQ(e.kind, IntentEmpty);
        EXPECT_EQ(e.target, -1);
        EXPECT_EQ(e.carried[0], -1);
        EXPECT_EQ(e.carried[1], -1);
        EXPECT_EQ(e.carried[2], 0);
    }
}

// ---- Speaking the head ----

struct SpeakCase {
    int kind, target;
    int line, tx, tag;
    bool topic;
};

TEST_F(PlanningTest, TheHeadSaysItsLineWithItsTagAndTopicsCountForEveryoneAlive) {
    // Each row gives a kind and target, the expected line id, the target passed with the line, the
    // tag, and whether the kind is a topic that marks topic_used.
    const SpeakCase cases[] = {
        {IntentSmallTalk, -1, 48, -1, TagSmallTalk, false},
        {IntentVouch, 7, 135, 7, TagVouch, false},
        {IntentAccuse, 0, 138, 0, TagAccuse, false},
        {IntentTrustToUndecided, 8, 140, 8, TagChangeOfMind, false},
        {IntentDoubtToUndecided, 9, 141, 9, TagChangeOfMind, false},
        {IntentDoubtToTrust, 10, 142, 10, TagChangeOfMind, false},
        {IntentTrustToDoubt, 11, 143, 11, TagChangeOfMind, false},
        {IntentAttackTopic, -1, 69, -1, TagAttackTopic, true},
        {IntentClaimBreakdown, -1, 97, -1, TagClaimBreakdown, true},
        {IntentVoteTopic, -1, 155, -1, TagVoteTopic, true},
        {IntentTrialVoteCall, -1, 184, -1, TagTrialVoteCall, true},
    };
    const int me = 2;
    for (const SpeakCase& c : cases) {
        SCOPED_TRACE(c.kind);
        reset();
        // Slot 5 is killed so the check below also shows that a dead player's topic_used stays 0.
        kill(5);
        const int talks = talk_count[me];
        intent_push(me, IntentAccuse, 3);
        intent_push(me, c.kind, c.target);
        speak_top_intent(me);
        // The queued line carries line id, speaker, target and tag, with the last two fields 0.
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{{c.line, me, c.tx, c.tag, 0, 0}}));
        EXPECT_EQ(talk_count[me], talks + 1);
        EXPECT_EQ(stack_of(me).front(), (Plan{c.kind, c.target}));  // the caller pops
        for (int i = 0; i < character_count; ++i) {
            SCOPED_TRACE(i);
            for (int k = 0; k < intent_kind_count; ++k)
                EXPECT_EQ(players[i].topic_used[k], c.topic && k == c.kind && i != 5 ? 1 : 0);
        }
    }
}

TEST_F(PlanningTest, AnEmptyOrUnassignedHeadSaysNothing) {
    speak_top_intent(2);
    // Kind 4 is written straight into the head entry and is expected to queue nothing, like the
    // empty stack before it.
    players[2].intents[0].kind = 4;
    speak_top_intent(2);
    EXPECT_TRUE(queued_lines().empty());
}

// ---- The daily planning: opinions ----

struct OpinionCase {
    int persona, stance, trust;
    int plan;  // IntentEmpty: nothing
};

TEST_F(PlanningTest, OpinionsFollowTheBandsOfThePersonaColumn) {
    // Rows sit on both sides of each band edge; personas 1, 4 and 7 share column 1, personas 2, 5
    // and 8 column 2, and personas 3, 6 and 9 column 3. Column 1, for example, accuses an
    // undecided target at trust 35 but not 36, and vouches at 85 but not 84.
    const OpinionCase cases[] = {
        // column 1
        {1, StanceUndecided, 35, IntentAccuse},        {4, StanceUndecided, 36, IntentEmpty},
        {7, StanceUndecided, 84, IntentEmpty},         {1, StanceUndecided, 85, IntentVouch},
        {1, StanceDoubt, 59, IntentEmpty},             {4, StanceDoubt, 60, IntentDoubtToUndecided},
        {1, StanceDoubt, 79, IntentDoubtToUndecided},  {7, StanceDoubt, 80, IntentDoubtToTrust},
        {1, StanceTrust, 30, IntentTrustToDoubt},      {1, StanceTrust, 31, IntentTrustToUndecided},
        {4, StanceTrust, 50, IntentTrustToUndecided},  {1, StanceTrust, 51, IntentEmpty},
        {1, StanceDoubt, 0, IntentEmpty},              {1, StanceTrust, 100, IntentEmpty},
        // column 2
        {2, StanceUndecided, 25, IntentAccuse},        {5, StanceUndecided, 26, IntentEmpty},
        {8, StanceUndecided, 74, IntentEmpty},         {2, StanceUndecided, 75, IntentVouch},
        {2, StanceDoubt, 54, IntentEmpty},             {5, StanceDoubt, 55, IntentDoubtToUndecided},
        {2, StanceDoubt, 74, IntentDoubtToUndecided},  {8, StanceDoubt, 75, IntentDoubtToTrust},
        {2, StanceTrust, 25, IntentTrustToDoubt},      {2, StanceTrust, 26, IntentTrustToUndecided},
        {5, StanceTrust, 45, IntentTrustToUndecided},  {2, StanceTrust, 46, IntentEmpty},
        // column 3
        {3, StanceUndecided, 15, IntentAccuse},        {6, StanceUndecided, 16, IntentEmpty},
        {9, StanceUndecided, 64, IntentEmpty},         {3, StanceUndecided, 65, IntentVouch},
        {3, StanceDoubt, 49, IntentEmpty},             {6, StanceDoubt, 50, IntentDoubtToUndecided},
        {3, StanceDoubt, 69, IntentDoubtToUndecided},  {9, StanceDoubt, 70, IntentDoubtToTrust},
        {3, StanceTrust, 20, IntentTrustToDoubt},      {3, StanceTrust, 21, IntentTrustToUndecided},
        {6, StanceTrust, 40, IntentTrustToUndecided},  {3, StanceTrust, 41, IntentEmpty},
    };
    const int me = 6, j = 9;
    for (const OpinionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "persona " << c.persona << " stance " << c.stance << " trust "
                                          << c.trust);
        reset();
        players[me].persona = c.persona;
        players[me].stance[j] = c.stance;
        players[me].trust[j] = c.trust;
        // All other trusts stay at 50, inside the undecided gap of every column, so only slot 6's
        // view of slot 9 can produce a plan.
        update_stances();
        if (c.plan == IntentEmpty) {
            EXPECT_TRUE(stack_of(me).empty());
            EXPECT_EQ(players[me].stance[j], c.stance);
            continue;
        }
        EXPECT_EQ(stack_of(me), (std::vector<Plan>{{c.plan, j}}));
        // Vouch and DoubtToTrust turn the stance to trust, Accuse and TrustToDoubt to doubt, and
        // the two moves to undecided to undecided.
        const int new_stance = c.plan == IntentVouch || c.plan == IntentDoubtToTrust  ? StanceTrust
                               : c.plan == IntentAccuse || c.plan == IntentTrustToDoubt ? StanceDoubt
                                                                                       : StanceUndecided;
        EXPECT_EQ(players[me].stance[j], new_stance);  // at planning time, before anything is said
    }
}

// A row of the claimant test: how slot 6 stands toward seer claimant 9 and toward rival 3, and the
// plan expected about 9.
struct ClaimantCase {
    const char* what;
    int stance, trust;       // toward the seer claimant j
    int rival_role;          // the other claimant's role
    int rival_stance;
    bool rival_dead;
    int plan;
};

TEST_F(PlanningTest, NoVouchForAClaimantWhileTrustingAnotherClaimantOfTheRole) {
    // Trust 85 and 80 sit on the vouch and doubt-to-trust edges of column 1, and 35 on the accuse
    // edge. A trusted rival with the same claimed role blocks the vouch and turns doubt-to-trust
    // into doubt-to-undecided, even when dead; a trusted Medium rival blocks nothing, and an
    // accusation is never held back.
    const ClaimantCase cases[] = {
        {"rival trusted", StanceUndecided, 85, Seer, StanceTrust, false, IntentEmpty},
        {"rival trusted, dead", StanceUndecided, 85, Seer, StanceTrust, true, IntentEmpty},
        {"rival doubted", StanceUndecided, 85, Seer, StanceDoubt, false, IntentVouch},
        {"rival of the other role", StanceUndecided, 85, Medium, StanceTrust, false, IntentVouch},
        {"doubt, rival trusted", StanceDoubt, 80, Seer, StanceTrust, false, IntentDoubtToUndecided},
        {"doubt, rival trusted, dead", StanceDoubt, 80, Seer, StanceTrust, true, IntentDoubtToUndecided},
        {"doubt, rival undecided", StanceDoubt, 80, Seer, StanceUndecided, false, IntentDoubtToTrust},
        {"accuse is never held back", StanceUndecided, 35, Seer, StanceTrust, false, IntentAccuse},
    };
    const int me = 6, j = 9, rival = 3;
    for (const ClaimantCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        players[j].claimed_role = Seer;
        players[rival].claimed_role = c.rival_role;
        players[rival].dead = c.rival_dead ? 1 : 0;
        players[me].stance[j] = c.stance;
        players[me].trust[j] = c.trust;
        players[me].stance[rival] = c.rival_stance;
        players[me].trust[rival] = 55;  // in no band for any stance of column 1
        update_stances();
        std::vector<Plan> want;
        if (c.plan != IntentEmpty) want.push_back({c.plan, j});
        EXPECT_EQ(stack_of(me), want);
    }
}

TEST_F(PlanningTest, AVouchMadeThisMorningHoldsBackTheVouchForALaterRival) {
    const int me = 6;
    players[3].claimed_role = Seer;
    players[9].claimed_role = Seer;
    players[me].trust[3] = 90;
    players[me].trust[9] = 90;
    update_stances();
    // Slot 3 is planned first and its vouch sets the stance toward 3 to trust at once, so slot 9
    // then has a trusted rival claimant and gets no vouch.
    EXPECT_EQ(stack_of(me), (std::vector<Plan>{{IntentVouch, 3}}));
    EXPECT_EQ(players[me].stance[9], StanceUndecided);
}

TEST_F(PlanningTest, TopicsFirstThenOpinionsByTargetTheHumanIncludedTheDeadLeftOut) {
    const int me = 6;
    PlayerState& p = players[me];
    p.dice_base[2] = -100;           // the vote topic is certain
    p.role = Villager;
    // An unclaimed Villager draws small talk from discussion_base_plain, and 100 plus two dice is
    // at least 12.
    p.discussion_base_plain = 100;  // so is the small talk
    p.trust[0] = 0;                  // the human
    p.trust[3] = 100;
    p.trust[11] = 0;
    p.trust[5] = 0;
    kill(5);
    // Nobody plans about the dead, the dead plan nothing, the human plans nothing.
    players[5].trust[1] = 0;
    players[0].trust[1] = 0;
    players[0].dice_base[2] = -100;
    players[0].discussion_base_plain = 100;
    update_stances();
    // Topics are pushed before opinions and opinions by ascending target, so the head holds the
    // last push: trust 0 accuses 0 and 11, trust 100 vouches for 3, and accuse 11 ends on top.
    EXPECT_EQ(stack_of(me), (std::vector<Plan>{{IntentAccuse, 11},
                                               {IntentVouch, 3},
                                               {IntentAccuse, 0},
                                               {IntentSmallTalk, -1},
                                               {IntentVoteTopic, -1}}));
    EXPECT_EQ(p.small_talk_done, 1);
    // Trust 0 toward dead slot 5 produces no plan and leaves the stance undecided.
    EXPECT_EQ(p.stance[5], StanceUndecided);
    EXPECT_TRUE(stack_of(0).empty());
    EXPECT_TRUE(stack_of(5).empty());
    EXPECT_EQ(players[0].small_talk_done, 0);
}

TEST_F(PlanningTest, MoreThanEightPlansPushOutTheTopicsButEveryStanceTurns) {
    const int me = 1;
    players[me].dice_base[2] = -100;
    players[me].discussion_base_plain = 100;
    players[me].role = Villager;
    for (int j = 0; j < character_count; ++j) players[me].trust[j] = 0;
    // Eleven accusations and two topics make thirteen pushes; only the last eight, accusations of
    // 11 down to 4, stay.
    update_stances();
    std::vector<Plan> want;
    for (int j = 11; j >= 4; --j) want.push_back({IntentAccuse, j});
    EXPECT_EQ(stack_of(me), want);
    // The stance turns to doubt at push time, so even the accusations pushed out of the stack
    // leave their stance behind.
    for (int j = 0; j < character_count; ++j) {
        if (j == me) continue;
        EXPECT_EQ(players[me].stance[j], StanceDoubt) << j;
    }
}

TEST_F(PlanningTest, SmallTalkOnceAGameWhateverTheDice) {
    PlayerState& p = players[6];
    p.discussion_base_plain = p.discussion_base_claimed = p.discussion_base_role = 100;
    // Certain dice still plan no small talk once the flag is set.
    p.small_talk_done = 1;
    update_stances();
    EXPECT_TRUE(stack_of(6).empty());
}

// ---- The daily planning: the dice ----

struct VoteTopicCase {
    int seers, mediums, blacks, face;
    bool planned;
};

TEST_F(PlanningTest, VoteTopicThresholdFollowsTheClaimsAndTheLivingBlacks) {
    // The threshold is 7 when seer and medium claims are equal and at most two each, else 5, less
    // 1 when exactly one black is alive; with base 1 the sum is 1 plus the face and must fall
    // below it. One seer, one medium and no living black give 7, so face 5 (sum 6) plans and face
    // 6 does not; two living blacks subtract nothing.
    const VoteTopicCase cases[] = {
        {1, 1, 0, 5, true},  {1, 1, 0, 6, false}, {1, 1, 1, 4, true},  {1, 1, 1, 5, false},
        {0, 0, 0, 5, true},  {0, 0, 0, 6, false}, {2, 2, 0, 5, true},  {2, 2, 0, 6, false},
        {3, 3, 0, 3, true},  {3, 3, 0, 4, false}, {2, 1, 0, 3, true},  {2, 1, 0, 4, false},
        {2, 1, 1, 2, true},  {2, 1, 1, 3, false}, {1, 0, 0, 3, true},  {1, 1, 2, 5, true},
        {1, 1, 2, 6, false},
    };
    for (const VoteTopicCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seers << " seers " << c.mediums << " mediums " << c.blacks
                                          << " blacks, face " << c.face);
        reset();
        // Only slot 1 plans: it draws the first die.
        for (int i = 2; i < character_count; ++i) kill(i);
        int slot = 2;
        for (int s = 0; s < c.seers; ++s) players[slot++].claimed_role = Seer;  // dead claims count
        for (int m = 0; m < c.mediums; ++m) players[slot++].claimed_role = Medium;
        // Blacks count only while alive: a dead black never lowers the threshold.
        public_standing[11] = StandingBlack;
        if (c.blacks >= 1) public_standing[1] = StandingBlack;
        if (c.blacks >= 2) public_standing[0] = StandingBlack;
        players[1].dice_base[2] = 1;
        game_srand(seed_for({c.face}));
        update_stances();
        EXPECT_EQ(intent_has_kind(1, IntentVoteTopic), c.planned ? 1 : 0);
    }
}

// The planning written a second time, apart from the game's code, on copies of the players.
struct RefPlayer {
    PlayerState s;
    std::vector<Plan> stack;  // head first, at most eight
};

// Draws from the game's own generator so the reference stays in step with update_stances, die for
// die.
int ref_die() { return game_rand() % 6 + 1; }

// Makes two passes over all 16 slots: first every living computer player draws its vote die and
// two small-talk dice, then each plans its opinions in target order. It returns the generator
// state, so a different number of draws shows up as a mismatch.
uint32_t reference_planning(std::vector<RefPlayer>& ps) {
    auto alive = [&](int i) { return ps[i].s.in_game && !ps[i].s.dead; };
    auto computer = [&](int i) { return alive(i) && i != human_slot; };
    // Like the game, a push sets the planner's stance toward the target at once (-1 trust, 1
    // doubt, 0 undecided), then inserts at the head and drops a ninth entry.
    auto push = [&](int i, int kind, int target) {
        if (target >= 0) {
            if (kind == IntentVouch || kind == IntentDoubtToTrust) ps[i].s.stance[target] = -1;
            if (kind == IntentAccuse || kind == IntentTrustToDoubt) ps[i].s.stance[target] = 1;
            if (kind == IntentTrustToUndecided || kind == IntentDoubtToUndecided) ps[i].s.stance[target] = 0;
        }
        ps[i].stack.insert(ps[i].stack.begin(), Plan{kind, target});
        if (ps[i].stack.size() > 8) ps[i].stack.pop_back();
    };
    // Claims count every seated player, dead or alive; blacks count only the living.
    int seer_claims = 0, medium_claims = 0, living_blacks = 0;
    for (int i = 0; i < 16; ++i) {
        if (ps[i].s.in_game && ps[i].s.claimed_role == Seer) ++seer_claims;
        if (ps[i].s.in_game && ps[i].s.claimed_role == Medium) ++medium_claims;
        if (alive(i) && public_standing[i] >= 1) ++living_blacks;
    }
    // None, one or two of each; three of each is no longer "settled".
    const bool even = seer_claims == medium_claims && seer_claims <= 2;
    for (int i = 0; i < 16; ++i) {
        if (!computer(i)) continue;
        PlayerState& p = ps[i].s;
        // The vote die is drawn for each computer player whether or not it plans, and both
        // small-talk dice are drawn even when small_talk_done is set.
        const int r = p.dice_base[2] + ref_die();
        const int t = (even ? 7 : 5) - (living_blacks == 1 ? 1 : 0);
        if (r < t) push(i, IntentVoteTopic, -1);
        // Claimed players use the claimed base, unclaimed Villagers the plain base, and everyone
        // else the role base.
        int base = p.discussion_base_role;
        if (p.claimed_role != -1) base = p.discussion_base_claimed;
        else if (p.role == Villager) base = p.discussion_base_plain;
        const int s = base + ref_die() + ref_die();
        if (s >= 12 && !p.small_talk_done) {
            push(i, IntentSmallTalk, -1);
            p.small_talk_done = 1;
        }
    }
    for (int i = 0; i < 16; ++i) {
        if (!computer(i)) continue;
        const int col = (ps[i].s.persona - 1) % 3;  // personas are 1..9 here
        static const int undecided_low[] = {35, 25, 15}, undecided_high[] = {85, 75, 65};
        static const int doubt_from[] = {60, 55, 50}, doubt_high[] = {80, 75, 70};
        static const int trust_to[] = {50, 45, 40}, trust_low[] = {30, 25, 20};
        for (int j = 0; j < 16; ++j) {
            if (j == i || !alive(j)) continue;
            const int o = ps[i].s.stance[j], s = ps[i].s.trust[j];
            // test is false when any other seated claimant of j's role, dead ones included, is
            // trusted by i; stances set earlier in this same loop count.
            bool test = true;
            if (ps[j].s.claimed_role != -1)
                for (int k = 0; k < 16; ++k)
                    if (k != i && ps[k].s.in_game && ps[k].s.claimed_role == ps[j].s.claimed_role &&
                        ps[i].s.stance[k] == -1)
                        test = false;
            int plan = IntentEmpty;
            // Stance 0 is undecided, 1 doubt and -1 trust; each check covers its own band, and a
            // false test turns doubt-to-trust into doubt-to-undecided. In column 1, doubt with
            // trust 70 gives doubt-to-undecided (60 to 79) and 80 gives doubt-to-trust.
            if (o == 0 && s <= undecided_low[col]) plan = IntentAccuse;
            if (o == 0 && s >= undecided_high[col] && test) plan = IntentVouch;
            if (o == 1 && s >= doubt_from[col] && s < doubt_high[col]) plan = IntentDoubtToUndecided;
            if (o == 1 && s >= doubt_high[col]) plan = test ? IntentDoubtToTrust : IntentDoubtToUndecided;
            if (o == -1 && s > trust_low[col] && s <= trust_to[col]) plan = IntentTrustToUndecided;
            if (o == -1 && s <= trust_low[col]) plan = IntentTrustToDoubt;
            if (plan != IntentEmpty) push(i, plan, j);
        }
    }
    return game_rand_state();
}

TEST_F(PlanningTest, PlanningMatchesTheRulesOverRandomVillages) {
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        reset();
        for (int i = 0; i < character_count; ++i) {
            PlayerState& p = players[i];
            p.dead = i != 0 && pick(0, 4) == 0;
            p.persona = pick(1, 9);
            p.claimed_role = pick(0, 3) == 0 ? (pick(0, 1) ? Seer : Medium) : -1;
            p.role = pick(0, 2) == 0 ? Werewolf : Villager;
            p.small_talk_done = pick(0, 3) == 0;
            p.dice_base[2] = pick(-1, 6);
            p.discussion_base_plain = pick(0, 9);
            p.discussion_base_claimed = pick(0, 9);
            p.discussion_base_role = pick(0, 9);
            for (int j = 0; j < 16; ++j) {
                p.trust[j] = pick(0, 100);
                p.stance[j] = pick(-1, 1);
            }
            public_standing[i] = pick(0, 5) == 0 ? StandingBlack : 0;
            const int preplanned = pick(0, 2);
            // Up to two accusations are already planned, so new pushes land on top of them and can
            // overflow.
            for (int k = 0; k < preplanned; ++k) intent_push(i, IntentAccuse, pick(0, 11));
        }
        std::vector<RefPlayer> ref(16);
        // The copies are taken before either planning run, so both start from the same village.
        for (int i = 0; i < 16; ++i) ref[i] = {players[i], stack_of(i)};
        const uint32_t seed = rng();
        // Both runs start from the same seed, so matching final states means equal numbers of
        // draws.
        game_srand(seed);
        const uint32_t want_state = reference_planning(ref);

        game_srand(seed);
        update_stances();
        EXPECT_EQ(game_rand_state(), want_state);
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(stack_of(i), ref[i].stack);
            EXPECT_EQ(players[i].small_talk_done, ref[i].s.small_talk_done);
            for (int j = 0; j < 16; ++j) EXPECT_EQ(players[i].stance[j], ref[i].s.stance[j]) << j;
        }
        if (HasFailure()) break;
    }
}

}  // namespace
