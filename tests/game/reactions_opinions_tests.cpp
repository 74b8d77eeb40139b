/*
 * Tests how the game answers five kinds of heard talk line: vouch, accusation, vote topic, trial
 * vote call and change of mind. Each test reseats a fixed village, sets the heard message with
 * hear, plants plans and claims, calls the matching react_to_* function and compares queued_lines
 * with the expected lines. The namespace opinions_rewrite models the same five answers as plain
 * functions that return their lines. A randomized test runs each model and the game's function
 * from one seed on one saved village. It requires equal queued lines, equal random-generator state
 * afterwards and byte-equal plan stacks.
 */
#include "game/ai/reactions.hpp"

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "game/intents.hpp"
#include "platform/random.hpp"
#include "tests/game/village_fixture.hpp"

// Slot 0 the human, 1 seer, 2 medium, 3 hunter, 4 and 5 werewolves, 6 madman, 7..11 villagers; all
// alive, day 2, no claims, no plans. The discussion bases fall by 11 a slot, more than two dice can
// make up, so every listener list runs in slot order; the talk die is low (-10 + one die) unless a
// case raises it.
class OpinionsTest : public VillageTest {
protected:
    // The base fixture runs first, then fresh overwrites the seated village with this file's fixed
    // values.
    void SetUp() override {
        VillageTest::SetUp();
        fresh();
    }
    // Static so that table-driven tests can reset the village between cases inside one test body.
    static void fresh() {
        deal(1, Arcade, Villager);
        seat_standard();
        for (int i = 0; i < character_count; ++i) {
            PlayerState& p = players[i];
            // Setting all three bases equal means the base a listener uses never changes the
            // order. For example, slot 1 scores at least 191 and slot 2 at most 190.
            p.discussion_base_plain = p.discussion_base_claimed = p.discussion_base_role = 200 - 11 * i;
            // dice_base[2] is the value the first agreer and the trial-vote answerer add one d6
            // to. At -10 their die is -9..-4, below the model's thresholds of 8, 9 and 10.
            p.dice_base[2] = -10;
            p.persona = 5;
            p.target_style = 0;
            p.called_black = 0;
            p.claimed_role = -1;
            p.death_cause = -1;
            // Every plan slot is emptied, so holds() sees only the plans a case plants.
            for (TalkIntent& t : p.intents) t = empty_intent();
            public_standing[i] = 0;
            seer_claim_order[i] = medium_claim_order[i] = 0;
        }
        // Listener scores subtract talk_count, so zero keeps the slot order intact.
        for (int32_t& c : talk_count) c = 0;
        current_day = 2;
        // Emptying the queue makes queued_lines() show only what the reaction under test adds.
        talk_queue_clear();
    }
    // The speaker becomes the message owner and the target its tx; listener selection leaves both
    // out, and a target of -1 means the line is about nobody.
    static void hear(int line, int speaker, int target, int tag) {
        current_message = TalkMessage{line, int8_t(speaker), int8_t(target), -1, uint8_t(tag), 0, 0};
    }
    // Reactions remove a plan once it is used, so holds() turns false for any plan a reaction
    // consumed.
    static void plan(int player, int kind, int target) { intent_push(player, kind, target); }
    static bool holds(int player, int kind, int target) { return intent_find(player, kind, target) != -1; }
    // Any role other than Seer writes its order into the medium array, so callers pass only Seer
    // or Medium.
    static void claim(int slot, int role, int order) {
        players[slot].claimed_role = role;
        (role == Seer ? seer_claim_order : medium_claim_order)[slot] = order;
    }
};

// Builds an expected queued line: id, speaker, target, tag, then two zero fields.
static QueuedLine line(int id, int owner, int tx = -1, int tag = TagNone) { return {id, owner, tx, tag, 0, 0}; }
static QueuedLine silence_to_next_speaker() { return line(0, narrator, -1, TagNextSpeaker); }

TEST_F(OpinionsTest, TwoAgreeWithAVouchAThirdStaysQuietAndAllDropTheirPlan) {
    hear(135, 7, 9, TagVouch);
    for (int l : {8, 10, 11}) plan(l, IntentVouch, 9);
    react_to_endorsement();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(284, 8), line(286, 10), line(17, narrator, 9, TagNextSpeaker)}));
    for (int l : {8, 10, 11}) EXPECT_FALSE(holds(l, IntentVouch, 9)) << l;
}

// Same shape as the vouch: the first agreement is 287 and the narrator line is 18.
TEST_F(OpinionsTest, TwoAgreeWithAnAccusationAndTheNarratorSaysOthersAgreed) {
    hear(138, 7, 9, TagAccuse);
    for (int l : {8, 10}) plan(l, IntentAccuse, 9);
    react_to_accusation();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(287, 8), line(286, 10), line(18, narrator, 9, TagNextSpeaker)}));
}

// The first agreement on a high die: the claim pattern and the target's place among its claimants.
TEST_F(OpinionsTest, AHighDieLetsTheFirstAgreementSpeakOfTheClaims) {
    // role -1 leaves the target unclaimed; seers and mediums are totals that include the target's
    // own claim.
    struct Case {
        const char* what;
        bool accusation;
        int role, order, seers, mediums, want;
    };
    const Case cases[] = {
        {"vouch, unclaimed", false, -1, 0, 1, 1, 284},
        {"vouch, lone seer with two mediums", false, Seer, 1, 1, 2, 136},
        {"vouch, lone seer with three mediums", false, Seer, 1, 1, 3, 136},
        {"vouch, third of three seers", false, Seer, 3, 3, 1, 137},
        {"vouch, second of two seers", false, Seer, 2, 2, 1, 284},
        {"vouch, lone medium with two seers", false, Medium, 1, 2, 1, 136},
        {"vouch, third of three mediums", false, Medium, 3, 1, 3, 137},
        {"accusation, first of three seers, two mediums", true, Seer, 1, 3, 2, 139},
        {"accusation, third of three seers, two mediums", true, Seer, 3, 3, 2, 287},
        {"accusation, first of two seers", true, Seer, 1, 2, 2, 287},
        {"accusation, second of three mediums, two seers", true, Medium, 2, 2, 3, 139},
        {"accusation, unclaimed", true, -1, 0, 3, 2, 287},
    };
    for (const Case& c : cases) {
        fresh();
        // Claimants sit in slots 1..6 (outside the listeners 8, 10); the target is 9.
        int seer_slots[] = {1, 3, 4}, medium_slots[] = {2, 5, 6};
        // The target's own claim is taken off the totals. In "third of three seers", slots 1 and 3
        // get seer orders 1 and 2, and target 9 gets order 3.
        int seers = c.seers - (c.role == Seer), mediums = c.mediums - (c.role == Medium);
        for (int i = 0; i < seers; ++i) claim(seer_slots[i], Seer, i + 1);
        for (int i = 0; i < mediums; ++i) claim(medium_slots[i], Medium, i + 1);
        if (c.role != -1) claim(9, c.role, c.order);
        // A base of 20 makes the die 21..26, past the model's vouch threshold 9 and accusation
        // threshold 8, so only the claim pattern picks the line. Only 8 agrees, so there is no
        // narrator line and 8's line takes the hand-over tag.
        players[8].dice_base[2] = 20;
        int kind = c.accusation ? IntentAccuse : IntentVouch;
        plan(8, kind, 9);
        hear(c.accusation ? 138 : 135, 7, 9, c.accusation ? TagAccuse : TagVouch);
        c.accusation ? react_to_accusation() : react_to_endorsement();
        EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(c.want, 8, -1, TagNextSpeaker)}) << c.what;
    }
}

// Hearing a vouch, the accusers of 9 are doubters. The listener order is 1, 2, 3, 4, 5, 6, 8, 10,
// 11, so 2 leads with 149 aimed at 9. 8 follows with 287, 10 with 286, and 11 only loses its plan.
TEST_F(OpinionsTest, TheOppositePlanAnswersAndItsFollowersAgreeWithTheDoubter) {
    hear(135, 7, 9, TagVouch);
    for (int l : {8, 10, 11, 2}) plan(l, IntentAccuse, 9);
    react_to_endorsement();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(149, 2, 9), line(287, 8), line(286, 10, -1, TagNextSpeaker)}));
    for (int l : {2, 8, 10, 11}) EXPECT_FALSE(holds(l, IntentAccuse, 9)) << l;

    // Reversed: on an accusation the vouchers for 9 oppose. 3 leads with 154 and 8 follows with
    // 284.
    fresh();
    hear(138, 7, 9, TagAccuse);
    for (int l : {3, 8}) plan(l, IntentVouch, 9);
    react_to_accusation();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(154, 3, 9), line(284, 8, -1, TagNextSpeaker)}));
}

// Seer claimants 3, 6 and the target 9; the rivals of 9 are 3 (the first) and 6 (the last).
TEST_F(OpinionsTest, ListenersBackingARivalClaimantSpeakUpForIt) {
    // Because the target claims Seer, the other seer claimants 3 and 6 are filtered out of the
    // listeners, leaving 1, 2, 4, 5, 8, 10, 11.
    claim(3, Seer, 1), claim(6, Seer, 2), claim(9, Seer, 3);
    hear(135, 7, 9, TagVouch);
    plan(2, IntentVouch, 3);
    plan(8, IntentVouch, 3);
    plan(10, IntentVouch, 6);
    plan(11, IntentVouch, 3);
    plan(1, IntentAccuse, 3);  // a plan of the other kind on a rival is no backing
    react_to_endorsement();
    // 2 is the first backer of rival 3 and says 145 aimed at 3, with 8 and 11 following. 10 backs
    // rival 6 alone and says 146. Rival 3's group is queued before rival 6's.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(145, 2, 3), line(284, 8), line(286, 11), line(146, 10, 6, TagNextSpeaker)}));
    for (int l : {2, 8, 11}) EXPECT_FALSE(holds(l, IntentVouch, 3)) << l;
    EXPECT_TRUE(holds(1, IntentAccuse, 3));

    // Mediums and the accusation: lines 152 and 153.
    fresh();
    // The same layout with medium claimants and an accusation picks the medium lines of the
    // accusing kind.
    claim(3, Medium, 1), claim(6, Medium, 2), claim(9, Medium, 3);
    hear(138, 7, 9, TagAccuse);
    plan(8, IntentAccuse, 3);
    plan(10, IntentAccuse, 6);
    react_to_accusation();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(152, 8, 3), line(153, 10, 6, TagNextSpeaker)}));
}

TEST_F(OpinionsTest, AFellowClaimantOfTheTargetsRoleAndAnUnclaimedTargetsRivalsAreNotHeard) {
    // 8 shares the target's claimed role, so it is no listener; its plan is neither spoken nor
    // consumed.
    claim(9, Seer, 1), claim(8, Seer, 2);
    hear(135, 7, 9, TagVouch);
    plan(8, IntentVouch, 9);  // claims the target's role: no listener
    react_to_endorsement();
    // With nobody answering, only the bare hand-over line is queued.
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{silence_to_next_speaker()});
    EXPECT_TRUE(holds(8, IntentVouch, 9));

    // Without a claim on the target there are no rivals, whatever the listeners back.
    fresh();
    // 9 has no claim, so the model never looks for rivals and 8's backing of 3 goes unheard.
    claim(3, Seer, 1);
    hear(135, 7, 9, TagVouch);
    plan(8, IntentVouch, 3);
    react_to_endorsement();
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{silence_to_next_speaker()});
    EXPECT_TRUE(holds(8, IntentVouch, 3));
}

// 7 is the speaker, 9 the target, 0 the human, and 8 is killed after its plan is planted; none of
// them may answer.
TEST_F(OpinionsTest, TheSpeakerTheTargetTheHumanAndTheDeadAreNoListeners) {
    hear(135, 7, 9, TagVouch);
    for (int l : {0, 7, 9, 8}) plan(l, IntentVouch, 9);
    kill(8);
    react_to_endorsement();
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{silence_to_next_speaker()});
}

TEST_F(OpinionsTest, AChangeOfMindIsAcknowledgedByTheTopListenerOtherThanItsTarget) {
    // Slot 1 has the top dice; as the line's target it is left out.
    hear(140, 7, 1, TagChangeOfMind);
    // The top-scoring listener is slot 1, but as the tx it is left out, so slot 2 answers with
    // 144.
    react_to_change_of_mind();
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(144, 2, -1, TagNextSpeaker)});

    fresh();
    hear(140, 7, -1, TagChangeOfMind);
    react_to_change_of_mind();
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{line(144, 1, -1, TagNextSpeaker)});

    fresh();
    // Only 0 and 7 stay alive. 0 is always excluded and 7 is the speaker, so the listener list is
    // empty.
    for (int i = 1; i < character_count; ++i)
        if (i != 7) kill(i);
    hear(140, 7, -1, TagChangeOfMind);
    react_to_change_of_mind();
    EXPECT_EQ(queued_lines(), std::vector<QueuedLine>{silence_to_next_speaker()});
}

// The vote topic asked by 7 about nobody; listeners in slot order 1, 2, 3 ... but those called black.
TEST_F(OpinionsTest, TheVoteTopicIsAnsweredByTheBlackResultsAndTheClaims) {
    using Lines = std::vector<std::pair<int, int>>;  // speaker, line
    // arrange sets up claims, results and deaths after fresh; want lists speaker and line id pairs
    // in queue order.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Lines want;
    };
    // called_black also removes the player from vote-topic listeners, so after black(1) the first
    // listener is 2.
    const auto black = [](int s) { public_standing[s] = StandingBlack, players[s].called_black = 1; };
    const Case cases[] = {
        {"three seers, two mediums", [] { claim(3, Seer, 1), claim(4, Seer, 2), claim(5, Seer, 3), claim(6, Medium, 1), claim(8, Medium, 2); },
         {{1, 156}, {2, 157}}},
        {"one black, unclaimed, no medium", [=] { black(1); }, {{2, 163}, {3, 164}}},
        {"one black, unclaimed, one medium", [=] { black(1), claim(6, Medium, 1); }, {{2, 163}, {3, 165}}},
        {"one black, unclaimed, two mediums", [=] { black(1), claim(6, Medium, 1), claim(8, Medium, 2); }, {{2, 163}, {3, 166}}},
        {"one black claimant, day 2", [=] { black(1), claim(1, Seer, 1); }, {{2, 163}, {3, 158}, {4, 159}}},
        {"one black claimant, day 3", [=] { black(1), claim(1, Seer, 1), current_day = 3; }, {{2, 163}, {3, 160}, {4, 162}}},
        {"one black claimant, a black unclaimed dead", [=] { black(1), claim(1, Seer, 1), black(11), kill(11); },
         {{2, 163}, {3, 160}, {4, 161}}},
        {"two black, one a seer claimant", [=] { black(1), black(2), claim(1, Seer, 1); }, {{3, 167}, {4, 171}, {5, 172}}},
        {"two black, one a medium claimant", [=] { black(1), black(2), claim(1, Medium, 1); }, {{3, 167}, {4, 171}, {5, 173}}},
        {"two black, no claimant", [=] { black(1), black(2); }, {{3, 167}, {4, 174}}},
        {"two black claimants, day 2", [=] { black(1), black(2), claim(1, Seer, 1), claim(2, Medium, 1); },
         {{3, 167}, {4, 158}, {5, 159}}},
        {"two black seer claimants, day 3", [=] { black(1), black(2), claim(1, Seer, 1), claim(2, Seer, 2), current_day = 3; },
         {{3, 167}, {4, 169}}},
        {"two black medium claimants, day 3", [=] { black(1), black(2), claim(1, Medium, 1), claim(2, Medium, 2), current_day = 3; },
         {{3, 167}, {4, 170}}},
        {"two black, a seer and a medium, day 3", [=] { black(1), black(2), claim(1, Seer, 1), claim(2, Medium, 1), current_day = 3; },
         {{3, 167}, {4, 168}}},
        {"no black, a seer claimant's rival attacked", [] {
             claim(2, Seer, 1), claim(5, Seer, 2), kill(5), players[5].death_cause = Attacked;
         },
         {{1, 176}, {3, 177}}},
        {"no black, the rival executed", [] { claim(2, Seer, 1), claim(5, Seer, 2), kill(5), players[5].death_cause = Executed; },
         {{1, 175}, {2, 178}}},
        {"no black, style 0 then 1", [] { players[3].target_style = 1; }, {{1, 175}, {2, 178}, {3, 179}}},
        {"no black, style 1, a fellow of style 1 skipped", [] { players[2].target_style = players[3].target_style = 1, players[4].target_style = 2; },
         {{1, 175}, {2, 180}, {4, 181}}},
        {"no black, style 2, the rest style 2", [] {
             for (int i = 1; i < character_count; ++i) players[i].target_style = 2;
         },
         {{1, 175}, {2, 182}}},
    };
    // Every case starts from a fresh village, so one case's kills or styles cannot leak into the
    // next.
    for (const Case& c : cases) {
        fresh();
        c.arrange();
        hear(155, 7, -1, TagVoteTopic);
        react_to_vote_topic();
        std::vector<QueuedLine> want;
        for (auto [s, l] : c.want) want.push_back(line(l, s));
        // Only the last expected line carries the hand-over tag; the earlier lines stay TagNone.
        want.back().prpty = TagNextSpeaker;
        EXPECT_EQ(queued_lines(), want) << c.what;
    }
}

TEST_F(OpinionsTest, TheTrialVoteCallIsAnsweredThenTheVillageVotes) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int speaker, want;
    };
    // Unlike the vote-topic lambda, this sets only the standing. Trial-vote listeners skip any
    // positive standing, and the cases expect black slot 1 to be passed over.
    const auto black = [](int s) { public_standing[s] = StandingBlack; };
    // For "column 2, die 9": base 8 plus one d6 gives 9..14, always at or above 8, so 186 is
    // expected whatever the roll.
    const Case cases[] = {
        {"no black, low die", [] {}, 1, 185},
        {"no black, column 2, die 9", [] { players[1].dice_base[2] = 8, players[1].persona = 2; }, 1, 186},
        {"one black unclaimed", [=] { black(1); }, 2, 187},
        {"one black claimant", [=] { black(1), claim(1, Seer, 1); }, 2, 188},
        {"two black, none claimed", [=] { black(1), black(2); }, 3, 189},
        {"two black, one claimed", [=] { black(1), black(2), claim(2, Medium, 1); }, 3, 190},
        {"two black, both claimed", [=] { black(1), black(2), claim(1, Seer, 1), claim(2, Medium, 1); }, 3, 191},
        {"nobody but the speaker", [] {
             for (int i = 1; i < character_count; ++i)
                 if (i != 7) kill(i);
         },
         -1, 0},
    };
    for (const Case& c : cases) {
        fresh();
        c.arrange();
        hear(184, 7, -1, TagTrialVoteCall);
        react_to_trial_vote_call();
        std::vector<QueuedLine> want;
        // speaker -1 means no answering line is expected, yet both narrator lines still follow.
        if (c.speaker != -1) want.push_back(line(c.want, c.speaker));
        want.push_back(line(192, narrator, -1, TagRunVote));
        // The result line is the only expected line with a 1 in its last field.
        want.push_back({193, narrator, -1, TagTrialVoteResult, 0, 1});
        EXPECT_EQ(queued_lines(), want) << c.what;
    }
}

// Column 1 of the persona grid agrees below 10, the other columns below 8: die = base + one die.
TEST_F(OpinionsTest, TheTrialVoteDieLimitDependsOnThePersonaColumn) {
    // Personas 1, 4 and 7 satisfy (persona-1)%3==0 and use limit 10; personas 2 and 3 use 8.
    for (int persona : {1, 4, 7, 2, 3}) {
        for (int base = 0; base <= 10; ++base) {
            fresh();
            players[1].persona = persona;
            players[1].dice_base[2] = base;
            hear(184, 7, -1, TagTrialVoteCall);
            game_srand(99 + base);
            // The list's talk dice draw first, two per living player, then the listener's die.
            for (int i = 0; i < character_count * 2; ++i) game_rand();
            int die = base + game_rand() % 6 + 1;
            // Reseeding replays exactly the draws just made, so the reaction's die equals die.
            game_srand(99 + base);
            react_to_trial_vote_call();
            // Worked example: persona 4, base 7, roll 2 gives 9, below 10, so 185. Persona 2 with
            // the same roll has 9 >= 8, so 186.
            int limit = (persona - 1) % 3 == 0 ? 10 : 8;
            EXPECT_EQ(queued_lines().front(), line(die < limit ? 185 : 186, 1)) << persona << " " << die;
        }
    }
}

TEST_F(OpinionsTest, AFullQueueDropsTheLinesButThePlansAreStillUsedUp) {
    // Fills the queue to one short of capacity, leaving room for a single reaction line.
    for (int i = 0; i < talk_queue_size - 1; ++i) say(narrator, 0, 0, 0);
    hear(135, 7, 9, TagVouch);
    for (int l : {8, 10}) plan(l, IntentVouch, 9);
    react_to_endorsement();
    std::vector<QueuedLine> q = queued_lines();
    // Only the first agreement fit, so the queue holds exactly talk_queue_size lines.
    ASSERT_EQ(q.size(), size_t(talk_queue_size));
    EXPECT_EQ(q.back(), line(284, 8));  // the second line and the hand-over found no room
    EXPECT_FALSE(holds(10, IntentVouch, 9));
}

// The five answers written a second time, apart from the game's, to run beside them over random villages.
namespace opinions_rewrite {

// Each call takes one game_rand draw; the randomized test compares generator state, so draw counts
// must match the game's.
int d6() { return game_rand() % 6 + 1; }
// Any slot outside 0..15 reads as not alive, which covers a target of -1.
bool alive(int s) { return s >= 0 && s < 16 && players[s].in_game && !players[s].dead; }
// A target of -1 reads as unclaimed, which turns off rival search and the claimant filter.
int claimed(int s) { return s >= 0 && s < 16 ? players[s].claimed_role : -1; }

// Plans are searched in the seven newest entries; removing one closes the gap.
int find(int p, int kind, int target) {
    for (int i = 0; i < 7; ++i)
        if (players[p].intents[i].kind == kind && players[p].intents[i].target == target) return i;
    return -1;
}
// A missing plan is a no-op. Otherwise later entries shift down one place and the last slot is
// cleared, keeping the stack packed from index 0.
void drop(int p, int kind, int target) {
    int at = find(p, kind, target);
    if (at == -1) return;
    for (int i = at; i < 7; ++i) players[p].intents[i] = players[p].intents[i + 1];
    players[p].intents[7] = empty_intent();
}

// Returns live players by falling score, leaving out the message owner, first_target, slot 0 and
// anyone ok rejects.
std::vector<int> listeners(int first_target, const std::function<bool(int)>& ok) {
    int score[16];
    for (int i = 0; i < 16; ++i) {
        if (!alive(i)) {
            score[i] = -1;
            continue;
        }
        const PlayerState& p = players[i];
        // A claimant uses the claimed base; otherwise a plain Villager uses the plain base and any
        // other role uses the role base.
        int base = p.claimed_role != -1 ? p.discussion_base_claimed
                   : p.role == Villager ? p.discussion_base_plain : p.discussion_base_role;
        // Two dice are drawn for every live slot in slot order before any selection, even for
        // slots that will be excluded.
        int a = d6(), b = d6();
        score[i] = base + a + b - talk_count[i];
    }
    std::vector<int> out;
    bool taken[16] = {};
    // Repeatedly takes the highest untaken score; the strict > gives ties to the lower slot.
    for (;;) {
        int best = -1;
        for (int i = 0; i < 16; ++i) {
            if (!alive(i) || taken[i]) continue;
            if (best == -1 ? score[i] != -1 : score[i] > score[best]) best = i;
        }
        if (best == -1) break;
        taken[best] = true;
        // Excluded players are still marked taken, so the loop ends, but they are never output.
        if (best != current_message.owner && best != first_target && best != 0 && ok(best)) out.push_back(best);
    }
    return out;
}

// Collects a reaction's lines in the order they would be queued.
struct Said {
    std::vector<QueuedLine> lines;
    void say(int speaker, int id, int tx = -1) {
        // A speaker of -1 is ignored, so running out of listeners simply produces no line.
        if (speaker != -1) lines.push_back({id, speaker, tx, TagNone, 0, 0});
    }
    // With nothing said, a bare narrator hand-over is queued; otherwise the last line takes the
    // hand-over tag.
    void hand_over() {
        if (lines.empty())
            lines.push_back({0, narrator, -1, TagNextSpeaker, 0, 0});
        else
            lines.back().prpty = TagNextSpeaker;
    }
};

// Models the vouch (accuse false) and accusation answers about the message's tx.
std::vector<QueuedLine> opinion(bool accuse) {
    int t = current_message.tx, role = claimed(t);
    // When the target claims a role, claimants of that same role are not listeners.
    std::vector<int> ls = listeners(t, [&](int l) { return role == -1 || players[l].claimed_role != role; });
    int agree = accuse ? IntentAccuse : IntentVouch, oppose = accuse ? IntentVouch : IntentAccuse;
    int rival1 = -1, rival2 = -1;
    // rival1 is the lowest live slot sharing the target's claimed role.
    for (int i = 0; role != -1 && i < 16; ++i)
        if (i != t && alive(i) && players[i].claimed_role == role && rival1 == -1) rival1 = i;
    // rival2 is the highest such slot other than rival1; with a single other claimant it stays -1.
    // Claimants 3, 6, 9 with target 9 give 3 and 6.
    for (int i = 15; role != -1 && i >= 0; --i)
        if (i != t && i != rival1 && alive(i) && players[i].claimed_role == role) {
            rival2 = i;
            break;
        }
    Said s;
    int a = 0, doubter = -1, r1 = -1, r2 = -1;
    // Agreement is checked first, so a listener holding both an agreeing and an opposing plan on
    // the target counts only as an agreer.
    for (int l : ls) {
        if (find(l, agree, t) != -1) {
            drop(l, agree, t);
            if (a == 0) {
                // The die is drawn for the first agreer alone, so this path adds at most one draw.
                int die = players[l].dice_base[2] + d6();
                int id = accuse ? 287 : 284;
                // The table test expects 136 for a lone seer claimant with two or three medium
                // claimants, and 137 for the third of three seers.
                if (!accuse && die >= 9) {
                    if (role == Seer && (claims_match(1, 2) || claims_match(1, 3))) id = 136;
                    else if (role == Seer && seer_claim_order[t] == 3) id = 137;
                    else if (role == Medium && (claims_match(2, 1) || claims_match(3, 1))) id = 136;
                    else if (role == Medium && medium_claim_order[t] == 3) id = 137;
                }
                // The table test expects 139 for the first of three seer claimants with two medium
                // claimants, and 287 for the third.
                if (accuse && die >= 8) {
                    if ((role == Seer && claims_match(3, 2) && seer_claim_order[t] < 3) ||
                        (role == Medium && claims_match(2, 3) && medium_claim_order[t] < 3))
                        id = 139;
                }
                s.say(l, id);
            }
            // A third or later agreer speaks no line, but its plan was already dropped above.
            if (a == 1) s.say(l, 286);
            ++a;
        } else if (find(l, oppose, t) != -1) {
            if (doubter == -1) doubter = l;
        } else if (role != -1) {
            if (r1 == -1 && rival1 != -1 && find(l, agree, rival1) != -1) r1 = l;
            if (r2 == -1 && rival2 != -1 && find(l, agree, rival2) != -1) r2 = l;
        }
    }
    // The narrator's remark comes after the agreement lines and before any doubter or rival group.
    if (a >= 2) s.say(narrator, accuse ? 18 : 17, t);
    // The leader speaks and drops its plan. Every other listener holding the same plan loses it
    // too, but only the first two speak: first, then 286.
    auto lead = [&](int leader, int kind, int target, int id, int tx, int first) {
        if (leader == -1) return;
        s.say(leader, id, tx);
        drop(leader, kind, target);
        int n = 0;
        for (int l : ls) {
            if (l == leader || find(l, kind, target) == -1) continue;
            drop(l, kind, target);
            if (n == 0) s.say(l, first);
            if (n == 1) s.say(l, 286);
            ++n;
        }
    };
    // The doubter's group is queued before both rival groups; this order is what the expected line
    // lists check.
    lead(doubter, oppose, t, accuse ? 154 : 149, t, accuse ? 284 : 287);
    bool seer = role == Seer;
    lead(r1, agree, rival1, accuse ? (seer ? 150 : 152) : (seer ? 145 : 147), rival1, accuse ? 287 : 284);
    lead(r2, agree, rival2, accuse ? (seer ? 151 : 153) : (seer ? 146 : 148), rival2, accuse ? 287 : 284);
    s.hand_over();
    return s.lines;
}

// Only living players whose standing is at least 1 are counted.
int black_count(int role_wanted) {  // -2 any, -1 any claimant, else that claimed role
    int n = 0;
    for (int i = 0; i < 16; ++i) {
        if (!alive(i) || public_standing[i] < 1) continue;
        int r = players[i].claimed_role;
        if (role_wanted == -2 || (role_wanted == -1 ? r != -1 : r == role_wanted)) ++n;
    }
    return n;
}

// Models the vote-topic answer; listeners the game has called black never speak.
std::vector<QueuedLine> vote_topic() {
    std::vector<int> ls = listeners(current_message.tx, [](int l) { return players[l].called_black == 0; });
    size_t at = 0;
    // Returns -1 once the list runs out, and say drops such lines silently.
    auto next = [&]() { return at < ls.size() ? ls[at++] : -1; };
    Said s;
    int b = black_count(-2), bc = black_count(-1);
    // The claim pattern is checked before any black result, so it overrides the black counts.
    if (claims_match(3, 2) || claims_match(2, 3)) {
        s.say(next(), 156);
        s.say(next(), 157);
    } else if (b == 1) {
        s.say(next(), 163);
        if (bc == 1) {
            // gone is set by any dead, unclaimed player with a standing of at least 1; it switches
            // the pair to 160 and 161 whatever the day.
            bool gone = false;
            for (int i = 0; i < 16; ++i)
                if (players[i].in_game && players[i].dead && players[i].claimed_role == -1 && public_standing[i] >= 1) gone = true;
            int x = gone ? 160 : current_day >= 3 ? 160 : 158;
            int y = gone ? 161 : current_day >= 3 ? 162 : 159;
            s.say(next(), x);
            s.say(next(), y);
        } else {
            // Unclaimed single black: the reply depends on the medium claim count, 0, 1 or more.
            int m = count_medium_claims();
            s.say(next(), m == 0 ? 164 : m == 1 ? 165 : 166);
        }
    } else if (b == 0) {
        // survivor ends as the highest live claimant whose role is shared by some dead claimant
        // killed by attack.
        int survivor = -1;
        for (int i = 0; i < 16; ++i) {
            if (!alive(i) || players[i].claimed_role == -1) continue;
            for (int j = 0; j < 16; ++j)
                if (players[j].in_game && players[j].dead && players[j].claimed_role == players[i].claimed_role &&
                    players[j].death_cause == Attacked)
                    survivor = i;
        }
        if (survivor != -1) {
            for (int id : {176, 177}) {
                int l = next();
                while (l == survivor) l = next();
                s.say(l, id);
            }
        } else {
            s.say(next(), 175);
            int l = next();
            // Styles other than 0, 1 and 2 end the reply after 175 and the line aimed at nobody.
            int style = l == -1 ? -1 : players[l].target_style;
            if (style == 0) {
                s.say(l, 178);
                int m = next();
                // Only the very next listener is checked; a style-0 listener there speaks no line.
                if (m != -1 && players[m].target_style != 0) s.say(m, 179);
            } else if (style == 1 || style == 2) {
                s.say(l, style == 1 ? 180 : 182);
                // Scans forward to the first listener whose style differs. With styles 2=1, 3=1,
                // 4=2, 3 is skipped and 4 says 181.
                for (int m = next(); m != -1; m = next())
                    if (players[m].target_style != style) {
                        s.say(m, style == 1 ? 181 : 183);
                        break;
                    }
            }
        }
    } else {
        // Two or more black results: 167 comes first, then a reply chosen by how many of them are
        // claimants.
        s.say(next(), 167);
        if (bc == 1) {
            s.say(next(), 171);
            int l = next();
            // If neither a seer nor a medium black claimant is counted, the third listener stays
            // silent.
            if (black_count(Seer) == 1) s.say(l, 172);
            else if (black_count(Medium) == 1) s.say(l, 173);
        } else if (bc == 0) {
            s.say(next(), 174);
        } else if (current_day < 3) {
            s.say(next(), 158);
            s.say(next(), 159);
        } else {
            // On day 3 or later, the pick follows claimant roles: two or more seers give 169, two
            // or more mediums 170, otherwise 168.
            s.say(next(), black_count(Seer) >= 2 ? 169 : black_count(Medium) >= 2 ? 170 : 168);
        }
    }
    s.hand_over();
    return s.lines;
}

// Models the trial-vote call: at most one answer from the top listener, then the two narrator
// lines that run and report the vote.
std::vector<QueuedLine> trial_vote() {
    // Listeners with a positive standing are left out.
    std::vector<int> ls = listeners(current_message.tx, [](int l) { return public_standing[l] <= 0; });
    Said s;
    if (!ls.empty()) {
        int l = ls[0], b = black_count(-2), bc = black_count(-1);
        if (b == 1) {
            s.say(l, bc == 1 ? 188 : 187);
        } else if (b == 0) {
            // The die is rolled only when nobody is black, so the other branches take no draw
            // here.
            int die = players[l].dice_base[2] + d6();
            int p = players[l].persona;
            bool column1 = p == 1 || p == 4 || p == 7;
            s.say(l, die < (column1 ? 10 : 8) ? 185 : 186);
        } else {
            // A black claimant count of 0, or 3 and up, falls through to 189.
            s.say(l, bc == 1 ? 190 : bc == 2 ? 191 : 189);
        }
    }
    // No hand_over here; the narrator lines close the reaction.
    s.lines.push_back({192, narrator, -1, TagRunVote, 0, 0});
    s.lines.push_back({193, narrator, -1, TagTrialVoteResult, 0, 1});
    return s.lines;
}

// Models the change of mind: the top listener other than the tx says 144.
std::vector<QueuedLine> change_of_mind() {
    std::vector<int> ls = listeners(current_message.tx, [](int) { return true; });
    Said s;
    if (!ls.empty()) s.say(ls[0], 144);
    s.hand_over();
    return s.lines;
}

}  // namespace opinions_rewrite

// Adds a randomized village builder for comparing the models with the game's reactions.
class OpinionsRewriteTest : public OpinionsTest {
protected:
    // Random deaths, claims and claim orders, results, styles, personas, bases, talk so far, and
    // plans of vouching and accusing aimed at a few players so that they collide.
    static void random_village(std::mt19937& g) {
        fresh();
        // Draws a value in 0..n-1 from the test's own generator, separate from game_rand.
        auto r = [&](int n) { return int(g() % uint32_t(n)); };
        int seers = 0, mediums = 0;
        for (int i = 0; i < character_count; ++i) {
            PlayerState& p = players[i];
            // Slot 0 never dies; death_cause takes the value 0 or 1.
            if (i != 0 && r(5) == 0) {
                p.dead = 1;
                p.death_cause = r(2);
            }
            // A 1-in-6 chance each of a seer or a medium claim, with claim orders counting up in
            // slot order.
            int c = r(6);
            if (c == 0) claim(i, Seer, ++seers);
            if (c == 1) claim(i, Medium, ++mediums);
            // Black one time in four; otherwise a standing of -2, -1 or 0.
            public_standing[i] = r(4) == 0 ? StandingBlack : r(3) - 2;
            p.called_black = r(5) == 0;
            p.target_style = r(4);
            p.persona = 1 + r(9);
            p.dice_base[2] = r(8);
            p.discussion_base_plain = r(6), p.discussion_base_claimed = r(6), p.discussion_base_role = r(6);
            talk_count[i] = r(4);
            // Up to seven plans per player, each aimed at slot 1, 3, 5 or 7 with kind IntentVouch
            // or IntentVouch+1.
            for (int k = r(8); k > 0; --k) plan(i, IntentVouch + r(2), 1 + r(4) * 2);
        }
        // The day is 1..5, so both the before-day-3 and day-3-and-after branches are exercised.
        current_day = 1 + r(5);
    }
};

// For each answer, 400 random villages run the model and the game from one seed and compare their
// results.
TEST_F(OpinionsRewriteTest, TheAnswersMatchTheirRewriteOverRandomVillages) {
    struct Answer {
        const char* what;
        int line, tag;
        void (*run)();
        std::vector<QueuedLine> (*rewritten)();
    };
    const Answer answers[] = {
        {"vouch", 135, TagVouch, react_to_endorsement, [] { return opinions_rewrite::opinion(false); }},
        {"accusation", 138, TagAccuse, react_to_accusation, [] { return opinions_rewrite::opinion(true); }},
        {"vote topic", 155, TagVoteTopic, react_to_vote_topic, opinions_rewrite::vote_topic},
        {"trial vote", 184, TagTrialVoteCall, react_to_trial_vote_call, opinions_rewrite::trial_vote},
        {"change of mind", 140, TagChangeOfMind, react_to_change_of_mind, opinions_rewrite::change_of_mind},
    };
    // A fixed seed makes every round reproducible, so a failing round number can be rerun.
    std::mt19937 g(20240611);
    static PlayerState saved[player_slot_count];
    for (const Answer& a : answers) {
        for (int round = 0; round < 400; ++round) {
            random_village(g);
            // The speaker is drawn from slots 1..11 until a live one comes up; slot 0 is always
            // alive, so the game's human never speaks here.
            int speaker = 1 + int(g() % 11);
            while (!player_is_alive(speaker)) speaker = 1 + int(g() % 11);
            // The target is -1 one time in four; otherwise it is 1, 3, 5 or 7, the same slots the
            // random plans aim at, so plans and target collide.
            int target = g() % 4 == 0 ? -1 : 1 + int(g() % 4) * 2;
            hear(a.line, speaker, target, a.tag);
            // The model drops plans too, so the village is saved to give the game the same
            // starting plans.
            std::memcpy(saved, players, sizeof players);
            int32_t talk[16];
            std::memcpy(talk, talk_count, sizeof talk);
            uint32_t seed = g();

            // The model runs first; its lines, final generator state and plan stacks become the
            // expectation.
            game_srand(seed);
            std::vector<QueuedLine> want = a.rewritten();
            uint32_t want_state = game_rand_state();
            TalkIntent want_plans[player_slot_count][intent_stack_size];
            for (int i = 0; i < player_slot_count; ++i) std::memcpy(want_plans[i], players[i].intents, sizeof want_plans[i]);

            // Restoring the players and reseeding puts the game's reaction in exactly the model's
            // starting state.
            std::memcpy(players, saved, sizeof players);
            game_srand(seed);
            a.run();
            ASSERT_EQ(queued_lines(), want) << a.what << ", round " << round;
            // Equal generator state means the game drew as many random numbers as the model did.
            ASSERT_EQ(game_rand_state(), want_state) << a.what << ", round " << round;
            for (int i = 0; i < player_slot_count; ++i)
                ASSERT_EQ(std::memcmp(want_plans[i], players[i].intents, sizeof want_plans[i]), 0)
                    << a.what << ", round " << round << ", plans of " << i;
            (void)talk;
        }
    }
}
