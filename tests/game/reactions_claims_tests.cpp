// The listeners' comments on claims and results and on the call to pull together: who may listen,
// which lines they say, and how the turn passes on. The dice-driven parts are checked against a
// second writing of them, apart from the game's code, over random villages.

#include <vector>

#include "game/ai/come_out.hpp"
#include "game/ai/reactions.hpp"
#include "game/intents.hpp"
#include "game/turns.hpp"
#include "platform/random.hpp"
#include "tests/game/village_fixture.hpp"

namespace {

// Expected lines that hand nothing on carry this tag; in each reaction only the last line queued
// carries TagNextTurn or TagNextSpeaker.
constexpr int untagged = TagNone;

// Builds an expected queue entry in the order the tests compare: line id, owner, target (-1 for
// none), tag, with the last two fields zero; e.g. line(260, 8, -1, TagNextTurn) is listener 8's
// comment handing over the turn.
QueuedLine line(int id, int owner, int tx, int tag) { return {id, owner, tx, tag, 0, 0}; }

// Each test sets claims, stances and listeners, shows a line, calls one react_to_* function and
// compares the whole queue, or its last entry, with what the rules give.
class ReactionsTest : public VillageTest {
protected:
    void SetUp() override {
        VillageTest::SetUp();
        // Day 2 is the default; cases that need another day, or a clean start inside a loop, call
        // fresh_village again before building their village.
        fresh_village(2);
    }

    // Only these players hear the line, in this order (the dice cannot reorder bases this far apart);
    // everyone else but the speaker and the players in `also_alive` is dead.
    static void listeners(const std::vector<int>& order, int speaker, const std::vector<int>& also_alive = {}) {
        // Slot 0 is left as fresh_village made it; slots 1 upward are killed and revived only as
        // the arguments name them.
        for (int i = 1; i < character_count; ++i) players[i].dead = 1;
        players[speaker].dead = 0;
        for (int s : also_alive) players[s].dead = 0;
        // Ranks fall by 100 per place, e.g. {7, 11} gives 7 a base of 1000 and 11 a base of 900,
        // so order[0] always comes first.
        int base = 1000;
        for (int s : order) {
            players[s].dead = 0;
            // All three discussion bases get the same value, so the ranking holds whichever base
            // the talk dice use.
            players[s].discussion_base_plain = players[s].discussion_base_claimed = players[s].discussion_base_role =
                base;
            base -= 100;
        }
    }

    // Only the claim is set; the player's real role is untouched, which matters where a test tells
    // claiming from being.
    static void claimed(int p, int role) { players[p].claimed_role = role; }

    // The line just shown: `id` by `speaker` about `tx` with `tag`.
    static void shown(int id, int speaker, int tx, int tag) {
        // Only the line id, owner, target, the -1 in the fourth field and the tag are set; owner
        // and target are narrowed to int8_t, the tag to uint8_t.
        current_message = {id, int8_t(speaker), int8_t(tx), -1, uint8_t(tag), 0, 0};
    }
};

// --- The seer claim ---------------------------------------------------------------------------

TEST_F(ReactionsTest, SeerClaimCommentFollowsTheClaimCounts) {
    struct Case {
        int seers, mediums, line;  // line 0: nothing said
    };
    // Each comment is the seer table at [seers][mediums], with both counts capped at 3: {4, 1}
    // reads [3][1] = 246, {1, 4} reads [1][3] = 240, and [3][3] is 0, so nothing is said.
    const Case cases[] = {{1, 0, 237}, {1, 1, 238}, {1, 2, 239}, {1, 4, 240}, {2, 0, 241}, {2, 1, 242},
                          {2, 2, 243}, {2, 3, 244}, {3, 0, 245}, {4, 1, 246}, {3, 2, 247}, {3, 3, 0}};
    // Slot 1 is the speaker; 7 and 11 never claim, so they can listen.
    const int seer_slots[] = {1, 4, 6, 5}, medium_slots[] = {2, 8, 9, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seers << " seers, " << c.mediums << " mediums");
        fresh_village(2);
        for (int i = 0; i < c.seers; ++i) claimed(seer_slots[i], Seer);
        for (int i = 0; i < c.mediums; ++i) claimed(medium_slots[i], Medium);
        // The other claimants are dead after this, yet the expected lines still follow their
        // claims, so the counts include dead claimants.
        listeners({7, 11}, 1);
        shown(32, 1, -1, TagSeerClaimed);
        say_about_tagged(1, 259, 3, TagSeerWhite, 0, 0);  // the claimant's result, queued with the claim
        react_to_seer_claim();
        // The waiting result line stays first and unchanged; the comment is appended after it.
        std::vector<QueuedLine> want = {line(259, 1, 3, TagSeerWhite)};
        if (c.line != 0) want.push_back(line(c.line, 7, -1, untagged));  // the result line carries the turn
        EXPECT_EQ(queued_lines(), want);
    }
}

// With no result line waiting, the comment must pass the turn itself.
TEST_F(ReactionsTest, SeerClaimWithoutAResultLinePassesTheTurnItself) {
    claimed(1, Seer);
    listeners({7}, 1);
    shown(32, 1, -1, TagSeerClaimed);
    react_to_seer_claim();
    // Listener 7 says 237 (one seer, no medium) and carries TagNextTurn.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(237, 7, -1, TagNextTurn)}));

    // Nobody to comment: the narrator's silence carries it.
    fresh_village(2);
    claimed(1, Seer);
    // No one but the speaker is alive to listen.
    listeners({}, 1);
    shown(32, 1, -1, TagSeerClaimed);
    react_to_seer_claim();
    // With no comment, a narrator line with id 0 is queued only to carry the tag.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(0, narrator, -1, TagNextTurn)}));

    // Another player's waiting result is not the claimant's.
    fresh_village(2);
    claimed(1, Seer);
    // Slot 2 is kept alive so its queued result line is valid.
    listeners({7}, 1, {2});
    shown(32, 1, -1, TagSeerClaimed);
    say_about_tagged(2, 259, 3, TagSeerWhite, 0, 0);
    react_to_seer_claim();
    // Only a queued result owned by the speaker holds the turn back; slot 2's line does not, so
    // 237 still carries TagNextTurn.
    EXPECT_EQ(queued_lines().back(), line(237, 7, -1, TagNextTurn));
}

// The speaker's own result on last night's target decides reproach (296) or relief (295).
TEST_F(ReactionsTest, ClaimToAvoidExecutionIsJudgedByTheSpeakersLastResult) {
    struct Case {
        const char* what;
        int day, night, target, verdict, line;
    };
    // The night read is current_day - 1, so on day 3 only last_night_target[2] counts: a werewolf
    // verdict there gives 296; a target from night 1, no target, or the prologue (night -1) gives
    // 295.
    const Case cases[] = {
        {"found a werewolf last night", 3, 2, 9, VerdictWerewolf, 296},
        {"found a human last night", 3, 2, 9, VerdictHuman, 295},
        {"a werewolf found the night before", 3, 1, 9, VerdictWerewolf, 295},
        {"no target last night", 3, 2, -1, VerdictWerewolf, 295},
        {"prologue day", 0, 0, 9, VerdictWerewolf, 295},
    };
    // Seers and mediums follow the same rule, each with its own claim line and result line.
    for (int role : {Seer, Medium}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (role == Seer ? " (seer)" : " (medium)"));
            fresh_village(c.day);
            theme = ThemeDiscussion;
            claimed(3, role);
            // This reason sends the reaction down its own branch instead of the claim-count table.
            players[3].claim_reason = AvoidExecution;
            players[3].last_night_target[c.night] = c.target;
            players[3].verdicts[9] = c.verdict;
            listeners({7, 8}, 3);
            shown(role == Seer ? 37 : 44, 3, -1, role == Seer ? TagSeerClaimed : TagMediumClaimed);
            say_about(3, role == Seer ? 259 : 271, 9, 0, 0);  // its result line, untagged after such a claim
            if (role == Seer)
                react_to_seer_claim();
            else
                react_to_medium_claim();
            // The first listener answers, with TagNextSpeaker rather than TagNextTurn, even though
            // a result line is waiting.
            EXPECT_EQ(queued_lines().back(), line(c.line, 7, -1, TagNextSpeaker));
            // Exactly the result line and one comment: a second listener says nothing here.
            EXPECT_EQ(queued_lines().size(), 2u);
        }
    }
}

// --- Who listens ------------------------------------------------------------------------------

TEST_F(ReactionsTest, ListenersToASeerAreNeitherSeersNorDoubtersNorTheTargetNorTheHuman) {
    struct Case {
        const char* what;
        // Each case makes slot 7, the first in rank, unfit to listen.
        void (*make_top_unfit)();  // slot 7 is ranked first
    };
    // Stance is indexed by the speaker's slot, so stance[1] is 7's view of speaker 1.
    const Case cases[] = {
        {"claimed seer", [] { players[7].claimed_role = Seer; }},
        {"is the seer", [] { players[7].role = Seer; }},
        {"doubts the speaker", [] { players[7].stance[1] = StanceDoubt; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_village(2);
        claimed(1, Seer);
        c.make_top_unfit();
        listeners({7, 8}, 1);
        shown(259, 1, 9, TagSeerWhite);
        react_to_seer_white();
        // With 7 passed over, 8 is next in rank and says 260, handing over the turn.
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(260, 8, -1, TagNextTurn)}));
    }
    // The target and the human, ranked first, stay silent too; a trusting or medium player speaks.
    fresh_village(2);
    claimed(1, Seer);
    // Slot 0 becomes a living human player; human_slot marks it, which keeps it from listening
    // even when ranked first.
    players[0].dead = 0;
    players[0].is_computer = 0;
    human_slot = 0;
    // Trust in the speaker does not stop a player listening, and a medium claim only bars
    // listeners to a medium.
    players[8].stance[1] = StanceTrust;
    players[8].claimed_role = Medium;
    // 0 is the human and 9 is the line's target, so 8, ranked third, is the only one who speaks.
    listeners({0, 9, 8}, 1);
    shown(259, 1, 9, TagSeerWhite);
    react_to_seer_white();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(260, 8, -1, TagNextTurn)}));
}

// --- The seer's werewolf result ---------------------------------------------------------------

TEST_F(ReactionsTest, SeerBlackCommentsByTodaysBlackResults) {
    struct Case {
        const char* what;
        int blacks, listener_count, target_claimed, guess;
        // Lines are by listeners in rank order; only the last queued carries TagNextTurn.
        std::vector<int> lines;  // by listeners 7, 8, 10 in order; the last carries tag 2
    };
    // E.g. "one, genuine": 7 says 263 since 9 has no claim, 8 guesses the speaker genuine and says
    // 264, and 10 is silent because a third comment needs two or more black results.
    const Case cases[] = {
        {"one, genuine", 1, 3, 0, GuessGenuine, {263, 264}},
        {"one, fake", 1, 2, 0, GuessFake, {263, 265}},
        {"one, undecided, on a claimant", 1, 2, 1, GuessWerewolf, {262, 266}},
        {"two", 2, 3, 0, GuessNone, {263, 267, 268}},
        {"two, one listener", 2, 1, 1, GuessNone, {262}},
        {"three", 3, 3, 0, GuessNone, {263, 269, 270}},
        {"four, two listeners", 4, 2, 0, GuessNone, {263, 269}},
    };
    const int order[] = {7, 8, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_village(2);
        claimed(1, Seer);
        // A claim on the target turns the first comment from 263 to 262.
        if (c.target_claimed) claimed(9, Medium);
        black_results_today = c.blacks;
        // role_guess[1] is 8's guess about speaker 1, read only when there is one black result
        // today.
        players[8].role_guess[1] = c.guess;
        // Slot 9, the target, stays alive but is never a listener.
        listeners(std::vector<int>(order, order + c.listener_count), 1, {9});
        shown(261, 1, 9, TagSeerBlack);
        react_to_seer_black();
        std::vector<QueuedLine> want;
        for (size_t i = 0; i < c.lines.size(); ++i)
            want.push_back(line(c.lines[i], order[i], -1, i + 1 == c.lines.size() ? TagNextTurn : untagged));
        EXPECT_EQ(queued_lines(), want);
    }
}

// --- The medium claim -------------------------------------------------------------------------

TEST_F(ReactionsTest, MediumClaimCommentAndWhenItPassesTheTurn) {
    struct Case {
        const char* what;
        int day, seers, mediums;
        bool result_waits;
        QueuedLine comment;
    };
    // The comment is the medium table at [seers][mediums], capped at 3: "4 and 2" reads [3][2] =
    // 258; its zero column and [3][3] mean silence, leaving the narrator line to pass.
    const Case cases[] = {
        {"day 1, first medium", 1, 0, 1, false, line(248, 7, -1, TagNextTurn)},
        {"day 2, result follows", 2, 0, 1, true, line(248, 7, -1, untagged)},
        {"day 2, no result", 2, 0, 1, false, line(248, 7, -1, TagNextTurn)},
        {"0 and 2", 2, 0, 2, true, line(249, 7, -1, untagged)},
        {"0 and 3", 2, 0, 3, true, line(250, 7, -1, untagged)},
        {"1 and 1", 2, 1, 1, true, line(251, 7, -1, untagged)},
        {"1 and 2", 2, 1, 2, true, line(252, 7, -1, untagged)},
        {"1 and 4", 2, 1, 4, true, line(253, 7, -1, untagged)},
        {"2 and 1", 2, 2, 1, true, line(254, 7, -1, untagged)},
        {"2 and 2", 2, 2, 2, true, line(255, 7, -1, untagged)},
        {"2 and 3", 2, 2, 3, true, line(256, 7, -1, untagged)},
        {"3 and 1", 2, 3, 1, true, line(257, 7, -1, untagged)},
        {"4 and 2", 2, 4, 2, true, line(258, 7, -1, untagged)},
        {"3 and 3, day 1", 1, 3, 3, false, line(0, narrator, -1, TagNextTurn)},
    };
    const int seer_slots[] = {1, 4, 6, 5}, medium_slots[] = {2, 8, 9, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_village(c.day);
        for (int i = 0; i < c.seers; ++i) claimed(seer_slots[i], Seer);
        for (int i = 0; i < c.mediums; ++i) claimed(medium_slots[i], Medium);
        // Medium claimant 2 speaks; 7 alone listens.
        listeners({7}, 2);
        shown(38, 2, -1, TagMediumClaimed);
        // A waiting result line holds the turn from day 2 on; on day 1 it does not, so "day 1,
        // first medium" passes anyway.
        if (c.result_waits) say_about_tagged(2, 271, 3, TagMediumWhite, 0, 0);
        react_to_medium_claim();
        // Only the last entry is compared; the waiting result line, when queued, sits before it.
        EXPECT_EQ(queued_lines().back(), c.comment);
    }
}

// --- The medium's results ---------------------------------------------------------------------

// Disputants roll base + 1d6 against 4: base -10 always doubts, base 10 always takes a side.
TEST_F(ReactionsTest, MediumWhiteOnAPlayerASeerHadCalledBlack) {
    struct Case {
        const char* what;
        int extra_mediums;              // medium claimants besides the speaker (slots 9, 10)
        int extra_seers;                // seer claimants besides slot 1 (slots 4, 6)
        std::vector<int> bases;         // dice_base[2] of listeners 8, 7, 11
        std::vector<QueuedLine> after;  // lines after 273
    };
    // The first listener always says 273, so 8's base is unused; the dispute starts at 7, e.g.
    // base -10 + 6 = -4 < 4 doubts, base 10 + 1 = 11 takes a side.
    const Case cases[] = {
        {"one seer, two mediums: the medium is suspected", 1, 0, {0, 10, 10}, {line(275, 7, -1, TagNextTurn)}},
        {"two seers, one medium: the seer is suspected", 0, 1, {0, 10, 10}, {line(274, 7, -1, TagNextTurn)}},
        {"one each: a doubt", 0, 0, {0, 10, 10}, {line(276, 7, -1, TagNextTurn)}},
        {"doubts, then a side", 1, 0, {0, -10, 10}, {line(276, 7, -1, untagged), line(275, 11, -1, TagNextTurn)}},
        {"doubts, then no side: nothing more", 0, 0, {0, -10, 10}, {line(276, 7, -1, TagNextTurn)}},
        {"everyone doubts", 0, 0, {0, -10, -10}, {line(276, 7, -1, untagged), line(276, 11, -1, TagNextTurn)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_village(3);
        claimed(1, Seer);
        claimed(2, Medium);
        for (int i = 0; i < c.extra_mediums; ++i) claimed(9 + i, Medium);
        for (int i = 0; i < c.extra_seers; ++i) claimed(i == 0 ? 4 : 6, Seer);
        // black_called_by is indexed by caller: seer claimant 1 called 3 a werewolf, which is what
        // 273 disputes.
        players[3].black_called_by[1] = 1;  // the seer called 3 a werewolf
        executed_by_day[2] = 3;
        executed_by_day[1] = 10;  // another day's execution is not the one the line is about
        const int order[] = {8, 7, 11};
        for (int i = 0; i < 3; ++i) players[order[i]].dice_base[2] = c.bases[i];
        // The seer claimant it contradicts, ranked first, does not take part.
        listeners({1, 8, 7, 11}, 2, {3});
        shown(271, 2, 3, TagMediumWhite);
        react_to_medium_white();
        // 273 names the contradicted seer, slot 1, as its target.
        std::vector<QueuedLine> want = {line(273, 8, 1, untagged)};
        want.insert(want.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(queued_lines(), want);
    }
}

TEST_F(ReactionsTest, MediumResultsNameThePlayerTheLineIsAbout) {
    // Yesterday's execution table says 10, whom nobody judged; the line is about 3.
    fresh_village(3);
    claimed(1, Seer);
    claimed(2, Medium);
    executed_by_day[2] = 10;
    players[3].black_called_by[1] = 1;
    listeners({8}, 2, {3});
    shown(271, 2, 3, TagMediumWhite);
    react_to_medium_white();
    // The mark on 3 makes 273 by 8, naming seer 1, and 8 alone passes the turn.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(273, 8, 1, TagNextTurn)}));

    fresh_village(3);
    claimed(1, Seer);
    claimed(2, Medium);
    executed_by_day[2] = 10;
    // The mark is on 10, not on the line's target 3, so nothing is contradicted.
    players[10].black_called_by[1] = 1;
    listeners({8}, 2, {3});
    shown(271, 2, 3, TagMediumWhite);
    react_to_medium_white();
    // Without a contradiction the first listener says 272 and no dispute follows.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(272, 8, -1, TagNextTurn)}));
}

TEST_F(ReactionsTest, MediumBlack) {
    // Nobody called 3 human: a listener says 278, the medium itself 279.
    fresh_village(3);
    claimed(1, Seer);
    claimed(2, Medium);
    listeners({8, 7}, 2, {3});
    shown(277, 2, 3, TagMediumBlack);
    react_to_medium_black();
    // With no seer having called 3 human, the medium answers itself last and passes the turn.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(278, 8, -1, untagged), line(279, 2, -1, TagNextTurn)}));

    // With no listener the medium still speaks.
    fresh_village(3);
    claimed(2, Medium);
    listeners({}, 2, {3});
    shown(277, 2, 3, TagMediumBlack);
    react_to_medium_black();
    // 278 is skipped, but 279 by the speaker still comes.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(279, 2, -1, TagNextTurn)}));

    // Seer 1 had called 3 human: 280 names it, and the dispute starts with the third listener.
    fresh_village(3);
    claimed(1, Seer);
    // A second seer claimant, dead but counted, makes two seers against one medium, so the side
    // taken is 281, suspecting a seer.
    claimed(4, Seer);
    claimed(2, Medium);
    players[3].white_called_by[1] = 1;
    // Base 10 cannot roll under 4, so 11 takes a side at once.
    players[11].dice_base[2] = 10;
    listeners({1, 8, 7, 11}, 2, {3});
    shown(277, 2, 3, TagMediumBlack);
    react_to_medium_black();
    // Seer 1 is ranked first but barred as the one contradicted; 8 says 278, 7 says 280 naming 1,
    // and the dispute starts at 11.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(278, 8, -1, untagged), line(280, 7, 1, untagged),
                                                       line(281, 11, -1, TagNextTurn)}));

    // Only one listener: 278 alone carries the turn.
    fresh_village(3);
    claimed(1, Seer);
    claimed(2, Medium);
    players[3].white_called_by[1] = 1;
    listeners({8}, 2, {3});
    shown(277, 2, 3, TagMediumBlack);
    react_to_medium_black();
    // 280 needs a second listener, and 279 is said only when no seer called the target human.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(278, 8, -1, TagNextTurn)}));
}

// --- The call to pull together ----------------------------------------------------------------

TEST_F(ReactionsTest, CooperationCallAnsweredByTrustThenUndecided) {
    struct Case {
        const char* what;
        int stance7, stance8, stance10;
        QueuedLine answer;
    };
    const Case cases[] = {
        {"a trusting listener below an undecided one", StanceUndecided, StanceTrust, StanceDoubt,
         line(49, 8, -1, TagNextSpeaker)},
        {"undecided only", StanceDoubt, StanceUndecided, StanceUndecided, line(50, 8, -1, TagNextSpeaker)},
        {"everyone doubts", StanceDoubt, StanceDoubt, StanceDoubt, line(0, narrator, -1, TagNextSpeaker)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_village(2);
        // Set before the reaction runs, as in the avoid-execution case above.
        theme = ThemeDiscussion;
        for (int s : {7, 8, 10}) {
            // Each of 7, 8 and 10 plans vouch, small talk and accuse, pushed in that order.
            intent_push(s, IntentVouch, 3);
            intent_push(s, IntentSmallTalk, -1);
            intent_push(s, IntentAccuse, 4);
        }
        // 11 trusts the speaker and is ranked first, yet without small talk planned it is passed
        // over.
        intent_push(11, IntentVouch, 3);  // no small talk planned: not a listener, though it trusts
        players[11].stance[9] = StanceTrust;
        players[7].stance[9] = c.stance7;
        players[8].stance[9] = c.stance8;
        players[10].stance[9] = c.stance10;
        // Speaker 9's own small talk must survive the reaction.
        intent_push(9, IntentSmallTalk, -1);  // the speaker's own plan stays
        listeners({11, 7, 8, 10}, 9);
        shown(48, 9, -1, TagSmallTalk);
        react_to_cooperation_call();
        // Answer order: the first trusting listener in rank says 49, else the first undecided says
        // 50, else the narrator passes; all with TagNextSpeaker.
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{c.answer}));
        for (int s : {7, 8, 10}) {
            // Every listener loses its small talk, not only the one who answers.
            EXPECT_FALSE(intent_has_kind(s, IntentSmallTalk)) << s;
            // After the removal the plans read accuse then vouch.
            EXPECT_EQ(players[s].intents[0].kind, IntentAccuse) << s;
            EXPECT_EQ(players[s].intents[1].kind, IntentVouch) << s;
        }
        EXPECT_TRUE(intent_has_kind(9, IntentSmallTalk));
        EXPECT_EQ(players[11].intents[0].kind, IntentVouch);
    }
}

// --- Against a rewrite over random villages ---------------------------------------------------

struct Model {
    // The queue as the model builds it: waiting lines first, then comments.
    std::vector<QueuedLine> lines;
    int speaker, target;

    // Comments are appended untagged; pass() tags the last one.
    void say_line(int who, int id, int tx = -1) { lines.push_back(line(id, who, tx, untagged)); }
    void pass(int tag) {
        // With no comment, a narrator line with id 0 is added to carry the tag; otherwise the last
        // comment's tag is overwritten.
        if (lines.empty())
            lines.push_back(line(0, narrator, -1, tag));
        else
            lines.back().prpty = tag;
    }
};

// Living players by descending talk dice, each once, that pass `keep`; the speaker, the line's
// target and the human never listen.
template <typename Keep>
std::vector<int> model_listeners(int speaker, int target, Keep keep) {
    // Dice are rolled once for everyone before filtering, so random draws do not depend on who is
    // kept.
    roll_talk_dice(2, 5);
    int exclusion[16] = {};
    std::vector<int> out;
    // Each pick is excluded, kept or not, so the loop visits every ranked player once and ends
    // when pick_top_dice returns -1.
    for (int p; (p = pick_top_dice(exclusion)) != -1;) {
        exclusion[p] = 1;
        if (p != speaker && p != target && p != human_slot && keep(p)) out.push_back(p);
    }
    return out;
}

// Counts in-game claimants without checking death, which is why dead claimants still shape the
// comments.
int count_claims(int role) {
    int n = 0;
    for (int i = 0; i < player_slot_count; ++i) n += players[i].in_game && players[i].claimed_role == role;
    return n;
}

// The dispute after a contradicted medium result.
void model_dispute(Model& m, const std::vector<int>& ls, size_t from, int doubt, int seer_suspect,
                   int medium_suspect) {
    // Each listener reached draws one random value; the first to roll 4 or more takes a side if
    // the claims are lopsided (one seer against two or more mediums, or the reverse), or doubts if
    // nobody has yet, and then the dispute ends.
    const int s = count_claims(Seer), md = count_claims(Medium);
    bool said = false;
    for (size_t i = from; i < ls.size(); ++i) {
        int r = players[ls[i]].dice_base[2] + game_rand() % 6 + 1;
        if (r < 4) {
            m.say_line(ls[i], doubt);
            said = true;
            continue;
        }
        if (s == 1 && md >= 2)
            m.say_line(ls[i], medium_suspect);
        else if (s >= 2 && md == 1)
            m.say_line(ls[i], seer_suspect);
        else if (!said)
            m.say_line(ls[i], doubt);
        // Only doubters let the next listener speak; a side taken, or silence, ends it.
        return;
    }
}

std::vector<QueuedLine> model_reaction(int tag, const std::vector<QueuedLine>& waiting) {
    // Waiting lines go into m, while comments gather in a separate model appended last, so pass()
    // never retags a waiting result line.
    Model m{waiting, current_message.owner, current_message.tx};
    const int sp = m.speaker, tx = m.target;
    const PlayerState& me = players[sp];
    // Anything but doubt toward the speaker lets a player listen.
    auto trusted_enough = [&](int q) { return players[q].stance[sp] != StanceDoubt; };
    auto on_seer = [&](int q) { return players[q].claimed_role != Seer && players[q].role != Seer && trusted_enough(q); };
    auto on_medium = [&](int q) {
        return players[q].claimed_role != Medium && players[q].role != Medium && trusted_enough(q);
    };
    const int seers = count_claims(Seer), mediums = count_claims(Medium);
    // Caps both counts at 3 to index the 4x4 tables.
    const int s3 = seers > 3 ? 3 : seers, m3 = mediums > 3 ? 3 : mediums;
    Model comments{{}, sp, tx};
    auto first_of = [](const std::vector<int>& ls, size_t i) { return i < ls.size() ? ls[i] : -1; };
    // The night before today: on day 3, last_night_target[2]; on day 0 there is none and the line
    // is 295.
    auto avoid_line = [&] {
        int night = current_day - 1;
        int t = night >= 0 ? me.last_night_target[night] : -1;
        return t >= 0 && me.verdicts[t] == VerdictWerewolf ? 296 : 295;
    };
    // True only for a queued line owned by the speaker and tagged with one of that role's result
    // tags.
    auto own_result_waits = [&](int a, int b) {
        for (const QueuedLine& l : waiting)
            if (l.owner == sp && (l.prpty == a || l.prpty == b)) return true;
        return false;
    };
    switch (tag) {
    case TagSeerClaimed:
    case TagMediumClaimed: {
        bool seer = tag == TagSeerClaimed;
        std::vector<int> ls = seer ? model_listeners(sp, tx, on_seer) : model_listeners(sp, tx, on_medium);
        // This branch ignores the claim counts and any waiting result and always hands over with
        // TagNextSpeaker.
        if (me.claim_reason == AvoidExecution) {
            if (!ls.empty()) comments.say_line(ls[0], avoid_line());
            comments.pass(TagNextSpeaker);
            break;
        }
        // Rows are seer counts and columns medium counts; e.g. two seers and three mediums give
        // seer_table[2][3] = 244, and 0 means no comment.
        static const int seer_table[4][4] = {{0, 0, 0, 0}, {237, 238, 239, 240}, {241, 242, 243, 244}, {245, 246, 247, 0}};
        static const int medium_table[4][4] = {{0, 248, 249, 250}, {0, 251, 252, 253}, {0, 254, 255, 256}, {0, 257, 258, 0}};
        int id = seer ? seer_table[s3][m3] : medium_table[s3][m3];
        if (id != 0 && !ls.empty()) comments.say_line(ls[0], id);
        // A medium's waiting result never holds the turn on day 1.
        bool waits = seer ? own_result_waits(TagSeerWhite, TagSeerBlack)
                          : current_day != 1 && own_result_waits(TagMediumWhite, TagMediumBlack);
        if (!waits) comments.pass(TagNextTurn);
        break;
    }
    case TagSeerWhite: {
        std::vector<int> ls = model_listeners(sp, tx, on_seer);
        if (!ls.empty()) comments.say_line(ls[0], 260);
        comments.pass(TagNextTurn);
        break;
    }
    case TagSeerBlack: {
        std::vector<int> ls = model_listeners(sp, tx, on_seer);
        // 263 when the target has no claim (-1), otherwise 262.
        if (!ls.empty()) comments.say_line(ls[0], players[tx].claimed_role == -1 ? 263 : 262);
        int second = first_of(ls, 1), third = first_of(ls, 2);
        if (second != -1) {
            // The second listener's guess about the speaker matters only when there is one black
            // result today.
            int g = players[second].role_guess[sp];
            int id = black_results_today == 1 ? (g == GuessGenuine ? 264 : g == GuessFake ? 265 : 266)
                     : black_results_today == 2 ? 267
                                                : 269;
            comments.say_line(second, id);
        }
        // A third comment comes only with two or more black results: 268 for two, 270 for more.
        if (third != -1 && black_results_today >= 2) comments.say_line(third, black_results_today == 2 ? 268 : 270);
        comments.pass(TagNextTurn);
        break;
    }
    case TagMediumWhite: {
        int b = -1;
        // b is the lowest-slot in-game seer claimant who called the target a werewolf, or -1.
        for (int i = 0; i < player_slot_count && b == -1; ++i)
            if (players[i].in_game && players[i].claimed_role == Seer && players[tx].black_called_by[i]) b = i;
        // The contradicted seer never listens.
        std::vector<int> ls = model_listeners(sp, tx, [&](int q) { return on_medium(q) && q != b; });
        if (b == -1) {
            if (!ls.empty()) comments.say_line(ls[0], 272);
        } else if (!ls.empty()) {
            comments.say_line(ls[0], 273, b);
            // The dispute starts with the second listener; 276 is the doubt, 274 suspects a seer,
            // 275 a medium.
            model_dispute(comments, ls, 1, 276, 274, 275);
        }
        comments.pass(TagNextTurn);
        break;
    }
    case TagMediumBlack: {
        int w = -1;
        // w is the lowest-slot in-game seer claimant who called the target human, or -1.
        for (int i = 0; i < player_slot_count && w == -1; ++i)
            if (players[i].in_game && players[i].claimed_role == Seer && players[tx].white_called_by[i]) w = i;
        std::vector<int> ls = model_listeners(sp, tx, [&](int q) { return on_medium(q) && q != w; });
        if (!ls.empty()) comments.say_line(ls[0], 278);
        if (w == -1) {
            // The speaker itself adds 279, even with no listeners.
            comments.say_line(sp, 279);
        } else if (ls.size() >= 2) {
            // 280 names w and needs a second listener; the dispute then starts with the third,
            // using 283, 281 and 282.
            comments.say_line(ls[1], 280, w);
            model_dispute(comments, ls, 2, 283, 281, 282);
        }
        comments.pass(TagNextTurn);
        break;
    }
    }
    // Waiting lines first, then comments, matching the real queue.
    m.lines.insert(m.lines.end(), comments.lines.begin(), comments.lines.end());
    return m.lines;
}

// A random village on a random day: deaths, claims, stances, guesses, callers, dice bases and talk.
void random_village(uint32_t seed) {
    // The same seed always gives the same village, so a failing seed can be replayed.
    game_srand(seed);
    auto pick = [](int n) { return game_rand() % n; };
    // Day 1 to 5; slot 0 is left as fresh_village made it.
    current_day = 1 + pick(5);
    for (int i = 1; i < character_count; ++i) {
        PlayerState& p = players[i];
        // About one player in four dies; the speaker is revived afterwards.
        p.dead = pick(4) == 0;
        p.claimed_role = pick(4) == 0 ? Seer : pick(4) == 0 ? Medium : -1;
        p.claim_reason = pick(5) == 0 ? AvoidExecution : Plain;
        // dice_base[2] from -3 to 3, so a dispute roll of base + 1d6 lands on either side of 4.
        p.dice_base[2] = pick(7) - 3;
        p.discussion_base_plain = p.discussion_base_claimed = p.discussion_base_role = pick(8);
        talk_count[i] = pick(3);
        for (int j = 0; j < 16; ++j) {
            p.stance[j] = pick(3) - 1;
            p.role_guess[j] = pick(9);
            p.verdicts[j] = pick(3) - 1;
            p.black_called_by[j] = pick(6) == 0;
            p.white_called_by[j] = pick(6) == 0;
            // One target in three is -1; the rest fall in 1..11.
            p.last_night_target[j] = pick(3) == 0 ? -1 : 1 + pick(11);
        }
    }
    // One to four black results, covering every branch of the black-result comment.
    black_results_today = 1 + pick(4);
}

TEST_F(ReactionsTest, MatchesTheRulesOverRandomVillages) {
    const int tags[] = {TagSeerClaimed, TagSeerWhite, TagSeerBlack, TagMediumClaimed, TagMediumWhite, TagMediumBlack};
    const int lines_of[] = {32, 259, 261, 38, 271, 277};
    // 600 seeds times six tags gives 3600 villages; seed * 7 + k is distinct for each pair since k
    // < 7.
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " tag " << tags[k]);
            fresh_village(2);
            random_village(seed * 7 + k);
            // Speaker in 1..11, revived and given the claim that matches the tag.
            int sp = 1 + game_rand() % 11;
            players[sp].dead = 0;
            players[sp].claimed_role = k < 3 ? Seer : Medium;
            int tx = k == 0 || k == 3 ? -1 : 1 + game_rand() % 11;
            // A target equal to the speaker moves to the next slot in 1..11, e.g. 11 becomes 1.
            if (tx == sp) tx = sp % 11 + 1;
            shown(lines_of[k], sp, tx, tags[k]);
            // Sometimes the claimant's result line waits behind its claim.
            if ((k == 0 || k == 3) && game_rand() % 2)
                say_about_tagged(sp, k == 0 ? 259 : 271, 5, k == 0 ? TagSeerWhite : TagMediumWhite, 0, 0);
            // Snapshot of the queue, talk counts and random state so the model and the real code
            // start from the same point.
            const std::vector<QueuedLine> waiting = queued_lines();
            int32_t talk_before[16];
            for (int i = 0; i < 16; ++i) talk_before[i] = talk_count[i];
            const uint32_t state = game_rand_state();

            std::vector<QueuedLine> want = model_reaction(tags[k], waiting);
            const uint32_t want_state = game_rand_state();
            // The model's dice may change talk counts; they and the random state are restored
            // before the real reaction runs.
            for (int i = 0; i < 16; ++i) talk_count[i] = talk_before[i];
            game_srand(state);

            switch (tags[k]) {
            case TagSeerClaimed: react_to_seer_claim(); break;
            case TagSeerWhite: react_to_seer_white(); break;
            case TagSeerBlack: react_to_seer_black(); break;
            case TagMediumClaimed: react_to_medium_claim(); break;
            case TagMediumWhite: react_to_medium_white(); break;
            case TagMediumBlack: react_to_medium_black(); break;
            }
            ASSERT_EQ(queued_lines(), want);
            // Equal end states mean both drew the same number of random values.
            ASSERT_EQ(game_rand_state(), want_state);
        }
    }
}

// --- A full queue -----------------------------------------------------------------------------

TEST_F(ReactionsTest, AFullQueueDropsTheCommentAndItsHandOver) {
    claimed(1, Seer);
    listeners({7}, 1);
    // Fills every slot with a narrator filler line.
    for (int i = 0; i < talk_queue_size; ++i) say(narrator, 0, 0, 0);
    const int overflows = talk_queue_overflows;
    shown(259, 1, 9, TagSeerWhite);
    react_to_seer_white();
    // The comment overflows, and so does the narrator line that tries to pass the turn in its
    // place.
    EXPECT_EQ(talk_queue_overflows, overflows + 2);  // the comment, then the narrator's fallback
    // The last filler keeps its own tag: the hand-over is not written onto a line the reaction did
    // not queue.
    EXPECT_EQ(talk_queue[talk_queue_size - 1].prpty, untagged);
}

}  // namespace
