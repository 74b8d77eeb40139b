// The morning report and the replies to the topics of the attack and of the claimed roles: the lines
// each queues (speaker, line, target, tag) in small villages, who may answer, the hand-over, and the
// dice against a second writing of them over random villages.

#include <algorithm>
#include <random>
#include <vector>

#include "game/ai/reactions.hpp"
#include "game/turns.hpp"
#include "platform/random.hpp"
#include "tests/game/village_fixture.hpp"

namespace {

// Slot 0 victim (the human), 1 seer, 2 medium, 3 hunter, 4 and 5 werewolves, 6 madman, 7..11 villagers.
constexpr int seer = 1, medium = 2, hunter = 3, wolf = 4, partner = 5, madman = 6;
constexpr int mod = 11;  // the moderator in these villages
constexpr int untagged = TagNone;

class MorningTest : public VillageTest {
protected:
    void SetUp() override {
        VillageTest::SetUp();
        arrange(2);
    }

    // A fresh village on day `day` whose moderator has just opened the theme.
    static void arrange(int day) {
        fresh_village(day);
        moderator = mod;
        current_message = {26, int8_t(mod), -1, -1, TagRunTheme, 0, 0};
    }

    // The listeners' order: the given players first, in this order (their talk dice cannot overtake).
    static void order(const std::vector<int>& first) {
        // Gives the k-th listed player all three discussion bases 300 - 20k, so the first gets
        // 300, the second 280 and the third 260, well above the bases other players keep.
        for (size_t k = 0; k < first.size(); ++k) {
            PlayerState& p = players[first[k]];
            p.discussion_base_plain = p.discussion_base_claimed = p.discussion_base_role = 300 - 20 * int(k);
        }
    }

    // Leaves alive only the given players (the human stays dead).
    static void only_alive(const std::vector<int>& living) {
        // Starts at slot 1, so slot 0 keeps whatever dead flag it already had; every other slot
        // below character_count is marked dead unless it is listed.
        for (int i = 1; i < character_count; ++i)
            players[i].dead = std::find(living.begin(), living.end(), i) == living.end();
    }
};

// Builds the QueuedLine the tests expect: talk id, speaker, target (-1 when none), tag (untagged
// by default), and two trailing zeros.
QueuedLine line(int id, int owner, int tx = -1, int tag = untagged) { return {id, owner, tx, tag, 0, 0}; }

// ---- the morning report ----

TEST_F(MorningTest, FirstMorningNamesTheFirstVictimAndStopsThere) {
    arrange(1);
    attack_targets[0] = 0;
    order({7, 8, 9});
    morning_report();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(23, 7, 0), line(92, 7), line(93, 8, -1, TagNextTurn)}));
}

TEST_F(MorningTest, QuietNightThenTheModeratorCountsTheLiving) {
    // Day 3 reads attack_targets[2]. With slots 1 to 11 alive and no medium black, eleven is above
    // six and selects 132.
    arrange(3);
    attack_targets[2] = -1;  // a successful guard
    order({7, 8});
    morning_report();
    // Eleven alive, no results: the count for seven or more.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(70, 7), line(71, 8), line(132, mod, -1, TagNextTurn)}));
}

TEST_F(MorningTest, TheFirstListenerWithAStanceOnTheVictimSpeaksForIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> stances;  // listener, stance on the victim
        QueuedLine second;
    };
    const Case cases[] = {
        {"the second trusted it", {{8, StanceTrust}}, line(94, 8)},
        {"the second doubted it, the third trusted it", {{8, StanceDoubt}, {10, StanceTrust}}, line(95, 8)},
        {"the one who just spoke counts too", {{7, StanceTrust}, {8, StanceDoubt}}, line(94, 7)},
        {"nobody had a stance: the second comments", {}, line(96, 8)},
        {"the stance is read toward the victim only", {{8, 0}}, line(96, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arrange(2);
        attack_targets[1] = 9;
        kill(9);
        order({7, 8, 10});
        // Stances are read only at the victim's index, so this trust toward slot 3 must leave
        // every case unchanged.
        players[8].stance[3] = StanceTrust;  // a stance on someone else says nothing
        for (auto [who, s] : c.stances) players[who].stance[9] = s;
        morning_report();
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(23, 7, 9), c.second, line(132, mod, -1, TagNextTurn)}));
    }
}

TEST_F(MorningTest, OneListenerAndNoStanceLeavesOnlyTheModerator) {
    attack_targets[1] = 9;
    only_alive({7, mod});
    morning_report();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(23, 7, 9), line(134, mod, -1, TagNextTurn)}));
}

TEST_F(MorningTest, RemainingPlayersLineWeighsYesterdaysResults) {
    struct Case {
        const char* what;
        int living;        // alive besides the human
        bool seer_black;   // a seer claimant had called yesterday's executed player a werewolf
        int medium_black;  // 0 none, 1 by a living medium claimant, 2 by a dead one
        int expected;
    };
    const Case cases[] = {
        {"seer black on the executed, many alive", 9, true, 0, 129},
        {"seer black on the executed, few alive", 3, true, 1, 129},
        {"no results, 7 alive", 7, false, 0, 132},
        {"no results, 6 alive", 6, false, 0, 133},
        {"no results, 5 alive", 5, false, 0, 133},
        {"no results, 4 alive", 4, false, 0, 134},
        {"living medium black, 6 alive", 6, false, 1, 131},
        {"living medium black, 5 alive", 5, false, 1, 133},
        {"living medium black, 4 alive", 4, false, 1, 133},
        {"living medium black, 3 alive", 3, false, 1, 134},
        {"a dead medium's black does not count, 6 alive", 7, false, 2, 133},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arrange(2);
        // Yesterday (day 2 minus one) executed the partner. Its killing keeps it out of the count,
        // and it is the target of every black result below.
        executed_by_day[1] = partner;
        kill(partner);
        // The medium claimant lives unless the case kills it; the rest of the living count by slot.
        std::vector<int> living = {medium, mod};
        // Fills the living list from slot 3 upward, skipping the partner and stopping before the
        // moderator. For 9 alive this gives medium, moderator, 3, 4, 6, 7, 8, 9 and 10.
        for (int i = 3; int(living.size()) < c.living && i < mod; ++i)
            if (i != partner) living.push_back(i);
        only_alive(living);
        players[medium].claimed_role = Medium;
        if (c.medium_black != 0) players[medium].announced_verdicts[partner] = VerdictWerewolf;
        if (c.medium_black == 2) kill(medium);
        // The seer claimant at slot 1 is never in the living list, so it stays dead. Its call
        // still counts, because the rule only asks that the caller is in the game.
        if (c.seer_black) {
            players[seer].claimed_role = Seer;
            players[partner].black_called_by[seer] = 1;
        }
        // When the medium is killed after the list is built, the living count drops by one. The
        // dead-medium case is therefore counted as 6 alive and gives 133, not 131.
        ASSERT_EQ(count_living_players(), c.living - (c.medium_black == 2 ? 1 : 0));
        morning_report();
        std::vector<QueuedLine> q = queued_lines();
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q.back(), line(c.expected, mod, -1, TagNextTurn));
    }
}

TEST_F(MorningTest, WithoutAModeratorTheNarratorCountsAndNobodyIsLeftOut) {
    // With no moderator the narrator owns the message. Slot 11 then becomes an ordinary listener
    // and says 71, and the narrator speaks the count: two alive gives 134.
    moderator = -1;
    current_message.owner = narrator;
    attack_targets[1] = -1;
    executed_by_day[1] = -1;  // nobody executed yesterday
    only_alive({7, mod});
    order({7, mod});
    morning_report();
    // The former moderator is an ordinary listener now.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(70, 7), line(71, mod), line(134, narrator, -1, TagNextTurn)}));
}

TEST_F(MorningTest, ListenersAreNeverTheSpeakerTheHumanOrTheDead) {
    players[0].dead = 0;  // a living human is still not asked
    attack_targets[1] = -1;
    only_alive({8, mod});
    order({mod, 0, 8});
    morning_report();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(70, 8), line(134, mod, -1, TagNextTurn)}));
}

TEST_F(MorningTest, DayZeroReadsNoTableAndOnlyHandsOn) {
    // Day 0 has no previous night or execution to read, so both reactions queue only the
    // narrator's id-0 hand-over.
    arrange(0);
    order({7, 8});
    morning_report();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(0, narrator, -1, TagNextTurn)}));
    react_to_attack_topic();
    EXPECT_EQ(queued_lines().back(), line(0, narrator, -1, TagNextTurn));
}

TEST_F(MorningTest, AFullQueueHandsOverByTheNarratorNotAStaleSlot) {
    arrange(1);
    attack_targets[0] = 0;
    order({7, 8});
    for (int i = 0; i < talk_queue_size - 1; ++i) say(narrator, 1, 0, 0);
    morning_report();
    // Line 23 took the last slot; 92 and 93 were dropped, and so is the narrator's hand-over.
    EXPECT_EQ(talk_queue[talk_queue_size - 1].talk_id, 23);
    EXPECT_EQ(talk_queue[talk_queue_size - 1].prpty, untagged);
}

// ---- the attack topic ----

class AttackTopicTest : public MorningTest {
protected:
    void SetUp() override {
        MorningTest::SetUp();
        // Every attack-topic test starts from message 69 owned by the moderator on day 2.
        current_message = {69, mod, -1, -1, TagAttackTopic, 0, 0};
    }
    static void raise(int day) {
        // arrange resets the owner to the moderator, so the owner is saved first. This lets a test
        // that changed the owner keep it across a new day.
        int owner = current_message.owner;
        arrange(day);
        current_message = {69, int8_t(owner), -1, -1, TagAttackTopic, 0, 0};
    }
};

TEST_F(AttackTopicTest, FirstDayShockAndResolve) {
    // Day 1 ignores the victim entirely: 7 says 92 and 9 says 93 with the tag.
    raise(1);
    order({7, 9});
    react_to_attack_topic();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(92, 7), line(93, 9, -1, TagNextTurn)}));
}

TEST_F(AttackTopicTest, QuietNightTheHiddenHunterMostlyKeepsQuiet) {
    struct Case {
        const char* what;
        int first, first_claim, first_base;  // the first listener, its claim and its die's base
        int second_base;
        bool odd_living;
        std::vector<QueuedLine> expected;
    };
    // A base of 3 or more gives a die of 4 or more; 9 or more a die of 9 or more; -10 always low.
    const Case cases[] = {
        {"hidden hunter rolls high, second rolls high", hunter, -1, 3, 9, false,
         {line(73, 7, -1, TagNextTurn)}},
        {"hidden hunter rolls low", hunter, -1, -10, -10, false, {line(72, hunter, -1, TagNextTurn)}},
        {"a hunter who claimed medium speaks", hunter, Medium, 3, -10, false, {line(72, hunter, -1, TagNextTurn)}},
        {"a villager speaks whatever its die", 9, -1, 3, 9, true,
         {line(72, 9), line(74, 7, -1, TagNextTurn)}},
        {"second rolls low: one line", 9, -1, 3, -10, true, {line(72, 9, -1, TagNextTurn)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raise(2);
        // Slots 1 to 11 alive make eleven, so killing 10 leaves an even ten. The second listener
        // then says 73 instead of 74.
        if (!c.odd_living) kill(10);
        order({c.first, 7});
        // A claim of -1 means no claim. Only a hunter without a seer or medium claim rolls the
        // keep-quiet die, so the third case queues 72 without rolling for it.
        players[c.first].claimed_role = c.first_claim;
        players[c.first].dice_base[2] = c.first_base;
        players[7].dice_base[2] = c.second_base;
        react_to_attack_topic();
        EXPECT_EQ(queued_lines(), c.expected);
    }
}

TEST_F(AttackTopicTest, SeerVictimWhoFoundAWerewolfIsBelievedPastTheWolves) {
    // Seer victim whose werewolf result is on the madman, a slot in the game. 7 says 23 and 75,
    // the skip passes over the wolf only, the madman says 83, then the partner is passed and 9
    // says 84.
    attack_targets[1] = seer;
    kill(seer);
    players[seer].claimed_role = Seer;
    players[seer].announced_verdicts[madman] = VerdictWerewolf;
    order({7, wolf, madman, partner, 9});
    react_to_attack_topic();
    // Only werewolves are passed over here: the madman may vouch for the result.
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(23, 7, seer), line(75, 7), line(83, madman),
                                                       line(84, 9, -1, TagNextTurn)}));
}

// The seer-claim count includes the dead victim itself. One claim gives 76 and 87 with no
// skipping. Two or three claims skip wolves and madmen and give 77 or 78. Four or more add
// nothing.
TEST_F(AttackTopicTest, SeerVictimByTheNumberOfSeerClaims) {
    struct Case {
        const char* what;
        std::vector<int> other_seers;
        bool black_off_the_board;  // the victim's black result was on a slot not in the game
        std::vector<QueuedLine> after;  // the lines after 23 and 75
    };
    const Case cases[] = {
        {"alone: likely real, the hunter may be gone", {}, false, {line(76, wolf), line(87, madman, -1, TagNextTurn)}},
        {"a black off the board is no werewolf found", {}, true, {line(76, wolf), line(87, madman, -1, TagNextTurn)}},
        {"two: the other is fake, past wolves and madmen", {10}, false, {line(77, 8, -1, TagNextTurn)}},
        {"three: an odd choice", {10, 9}, false, {line(78, 8, -1, TagNextTurn)}},
        {"four: nothing more", {10, 9, 3}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raise(2);
        attack_targets[1] = seer;
        kill(seer);
        players[seer].claimed_role = Seer;
        // Slot 14 is outside the game, so a black result there is not treated as a werewolf found,
        // and the case follows the single-claim path.
        if (c.black_off_the_board) players[seer].announced_verdicts[14] = VerdictWerewolf;
        for (int s : c.other_seers) players[s].claimed_role = Seer;
        order({7, wolf, madman, 8});
        react_to_attack_topic();
        std::vector<QueuedLine> expected = {line(23, 7, seer), line(75, 7)};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        if (c.after.empty()) expected.back().prpty = TagNextTurn;
        EXPECT_EQ(queued_lines(), expected);
    }
}

// Standing values are compared as numbers: black (1) or both (2) for yesterday's executed player
// takes the 85/86 path whatever the medium count. Otherwise one medium gives 80 and 87, and two or
// three give 81 or 82 after skipping wolves and madmen.
TEST_F(AttackTopicTest, MediumVictimByYesterdaysResultAndTheNumberOfMediums) {
    struct Case {
        const char* what;
        int executed;  // yesterday's executed player, -1 none
        int standing;  // its public standing
        std::vector<int> other_mediums;
        std::vector<QueuedLine> after;
    };
    const Case cases[] = {
        {"the executed had been called black", 9, StandingBlack, {10},
         {line(85, madman), line(86, 8, -1, TagNextTurn)}},
        {"called both ways counts as black", 9, StandingBoth, {},
         {line(85, madman), line(86, 8, -1, TagNextTurn)}},
        {"nobody executed, alone", -1, 0, {}, {line(80, wolf), line(87, madman, -1, TagNextTurn)}},
        {"white executed, two mediums", 9, StandingWhite, {10}, {line(81, 8, -1, TagNextTurn)}},
        {"three mediums", 9, 0, {10, 3}, {line(82, 8, -1, TagNextTurn)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raise(2);
        attack_targets[1] = medium;
        kill(medium);
        executed_by_day[1] = c.executed;
        if (c.executed != -1) {
            kill(c.executed);
            // The standing is set only when someone was executed; with -1 no standing is read.
            public_standing[c.executed] = c.standing;
        }
        players[medium].claimed_role = Medium;
        for (int s : c.other_mediums) players[s].claimed_role = Medium;
        order({7, wolf, madman, 8});
        react_to_attack_topic();
        std::vector<QueuedLine> expected = {line(23, 7, medium), line(79, 7)};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(queued_lines(), expected);
    }
}

TEST_F(AttackTopicTest, UnclaimedVictimByItsStanding) {
    struct Case {
        int standing;
        std::vector<int> listeners;
        std::vector<QueuedLine> expected;
    };
    const Case cases[] = {
        // Called a werewolf: wolves and madmen keep quiet, even the one who named the victim.
        {StandingBlack, {wolf, madman, 7, partner, 8},
         {line(23, wolf, 9), line(90, 7), line(91, 8, -1, TagNextTurn)}},
        {StandingBoth, {7, 8}, {line(23, 7, 9), line(90, 7), line(91, 8, -1, TagNextTurn)}},
        {StandingWhite, {wolf, 7}, {line(23, wolf, 9), line(88, wolf, -1, TagNextTurn)}},
        {StandingWhiteTwice, {7, 8}, {line(23, 7, 9), line(88, 7, -1, TagNextTurn)}},
        {StandingNone, {7, 8}, {line(23, 7, 9), line(89, 7, -1, TagNextTurn)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standing);
        raise(2);
        attack_targets[1] = 9;
        kill(9);
        public_standing[9] = c.standing;
        order(c.listeners);
        react_to_attack_topic();
        EXPECT_EQ(queued_lines(), c.expected);
    }
}

TEST_F(AttackTopicTest, TheOneWhoRaisedItDoesNotAnswer) {
    // The owner becomes 7 and is left out as a listener. 9 is a villager and speaks on the quiet
    // night, and 10's -10 base keeps its die below 9, so 72 is the only line.
    current_message.owner = 7;
    attack_targets[1] = -1;
    order({7, 9, 10});
    players[10].dice_base[2] = -10;
    react_to_attack_topic();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(72, 9, -1, TagNextTurn)}));
}

// ---- the claimed-role breakdown ----

class BreakdownTest : public MorningTest {
protected:
    void SetUp() override {
        MorningTest::SetUp();
        // Message 97 is raised by the human (owner 0), who is revived here so slot 0 is alive for
        // these tests.
        current_message = {97, 0, -1, -1, TagClaimBreakdown, 0, 0};
        players[0].dead = 0;  // raised by the human
    }
    // The first `seers` entries of claimants become seer claims and the next `mediums` become
    // medium claims. The vector must hold at least seers + mediums entries.
    static void claims(int seers, int mediums, std::vector<int> claimants) {
        for (int i = 0; i < seers + mediums; ++i)
            players[claimants[i]].claimed_role = i < seers ? Seer : Medium;
    }
};

TEST_F(BreakdownTest, CountThenConclusionByOneOrTwoUnclaimedListeners) {
    struct Case {
        int seers, mediums;
        std::vector<QueuedLine> expected;
    };
    // Claimants are taken from 1, 2, 3, 6, 8, 10; they rank first by dice but never answer.
    const Case cases[] = {
        {0, 0, {line(98, 7), line(99, 9, -1, TagNextSpeaker)}},
        {0, 1, {line(98, 7), line(100, 9), line(101, wolf, -1, TagNextSpeaker)}},
        {1, 0, {line(98, 7), line(106, 9), line(107, wolf, -1, TagNextSpeaker)}},
        {1, 1, {line(98, 7), line(108, 9), line(109, 9, -1, TagNextSpeaker)}},
        {2, 3, {line(98, 7), line(120, 9), line(121, 9, -1, TagNextSpeaker)}},
        {3, 2, {line(98, 7), line(126, 9), line(127, 9, -1, TagNextSpeaker)}},
        {4, 2, {line(98, 7), line(126, 9), line(127, 9, -1, TagNextSpeaker)}},
        {3, 3, {line(98, 7), line(128, 9, -1, TagNextSpeaker)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seers << " seers, " << c.mediums << " mediums");
        arrange(2);
        current_message = {97, 0, -1, -1, TagClaimBreakdown, 0, 0};
        std::vector<int> claimants = {1, 2, 3, 6, 8, 10};
        // Claimants are ranked ahead of 7, 9 and the wolf and must still be filtered out, so 7
        // always opens with 98.
        std::vector<int> ranked(claimants.begin(), claimants.begin() + c.seers + c.mediums);
        ranked.insert(ranked.end(), {7, 9, wolf});
        order(ranked);
        claims(c.seers, c.mediums, claimants);
        react_to_claim_breakdown();
        EXPECT_EQ(queued_lines(), c.expected);
    }
}

TEST_F(BreakdownTest, DeadClaimantsCountAndMissingListenersAreSkipped) {
    // Three mediums (one dead), no seer, two unclaimed listeners: the pair's second line has nobody.
    claims(0, 3, {2, 3, 6});
    kill(6);
    only_alive({2, 3, 7, 9});
    order({7, 9});
    react_to_claim_breakdown();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(98, 7), line(104, 9, -1, TagNextSpeaker)}));
}

TEST_F(BreakdownTest, NobodyUnclaimedLeavesTheNarratorsSilence) {
    // With both living players claimants, the listener list is empty, so only the narrator's id-0
    // line is queued, carrying the next-speaker tag.
    claims(1, 1, {1, 2});
    only_alive({1, 2});
    react_to_claim_breakdown();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{line(0, narrator, -1, TagNextSpeaker)}));
}

// ---- the dice against a second writing ----

// The replies written a second time: a listener list walked by index, with no shared helpers but the
// listener list itself and the dice.
struct Reference {
    // Lines produced so far, the listener list, and the index of the next listener to speak.
    std::vector<QueuedLine> out;
    std::vector<int> ls;
    size_t at = 0;

    // Fills the listener list with the same builder the game uses, passing the current message's
    // tx and the filter, and restarts at the first listener. The local buffer holds 16 entries.
    void open(ListenerFilter f) {
        int list[16];
        int n = build_listener_list(list, current_message.tx, f);
        ls.assign(list, list + n);
        at = 0;
    }
    bool has() const { return at < ls.size(); }
    // Does nothing once the list is used up. With move false the same listener also speaks the
    // next line, which is how 23 and 92 share a speaker.
    void say_at(int id, int tx, bool move) {
        if (!has()) return;
        out.push_back({id, ls[at], tx, untagged, 0, 0});
        if (move) ++at;
    }
    // Advances past werewolves, and past madmen too when asked, stopping at the first other
    // listener or at the end of the list.
    void skip(bool madmen) {
        while (has() && (players[ls[at]].role == Werewolf || (madmen && players[ls[at]].role == Madman))) ++at;
    }
    void finish(int tag) {
        if (out.empty())
            out.push_back({0, narrator, -1, tag, 0, 0});
        else
            out.back().prpty = tag;
    }
};

// Last night's victim lives at index day - 1. Day 0 or a value outside 0..15 gives -1, so -1
// covers both a quiet night and a bad entry.
int victim_of_last_night() {
    if (current_day < 1) return -1;
    int v = attack_targets[current_day - 1];
    return v >= 0 && v < 16 ? v : -1;
}

// Yesterday's executed player is read the same way as the victim, with the same -1 for day 0 or
// out-of-range values.
int executed_yesterday() {
    if (current_day < 1) return -1;
    int e = executed_by_day[current_day - 1];
    return e >= 0 && e < 16 ? e : -1;
}

std::vector<QueuedLine> reference_morning() {
    Reference r;
    r.open(nullptr);
    int v = victim_of_last_night();
    if (current_day == 1) {
        if (v != -1) r.say_at(23, v, false);
        r.say_at(92, -1, true);
        r.say_at(93, -1, true);
    }
    if (current_day >= 2) {
        if (v == -1) {
            r.say_at(70, -1, true);
            r.say_at(71, -1, true);
        } else {
            r.say_at(23, v, true);
            // The stance search scans from the first listener, not from `at`, so the one who just
            // said 23 may answer. The reply is pushed directly and does not advance the index. A
            // negative stance gives 94, a positive one 95, and if no listener has a stance the
            // next listener says 96.
            size_t k = 0;
            while (k < r.ls.size() && players[r.ls[k]].stance[v] == 0) ++k;
            if (k < r.ls.size())
                r.out.push_back({players[r.ls[k]].stance[v] < 0 ? 94 : 95, r.ls[k], -1, untagged, 0, 0});
            else
                r.say_at(96, -1, true);
        }
        int e = executed_yesterday();
        bool seer_black = false;
        // Any seer claimant in the game, alive or dead, who called the executed player black sets
        // seer_black.
        if (e != -1)
            for (int s = 0; s < 16 && !seer_black; ++s)
                seer_black = players[s].in_game && players[s].claimed_role == Seer && players[e].black_called_by[s] != 0;
        // Counts living in-game players, slot 0 included, and the black results (value 1)
        // announced by living medium claimants. A dead medium's results are skipped with it.
        int blacks = 0, living = 0;
        for (int i = 0; i < 16; ++i) {
            if (!players[i].in_game || players[i].dead) continue;
            ++living;
            if (players[i].claimed_role == Medium)
                for (int j = 0; j < 16; ++j) blacks += players[i].announced_verdicts[j] == 1;
        }
        // Example: 6 alive with a living medium's black is above five and gives 131, while 6 alive
        // with no results falls in the 5–6 band and gives 133. A seer black gives 129 at any
        // count.
        int id;
        if (seer_black)
            id = 129;
        else if (blacks > 0)
            id = living <= 3 ? 134 : living <= 5 ? 133 : 131;
        else
            id = living <= 4 ? 134 : living <= 6 ? 133 : 132;
        // The count line is always queued from day 2, even with no listeners, by the moderator
        // when in 0..15 and otherwise by the narrator.
        int speaker = moderator >= 0 && moderator < 16 ? moderator : narrator;
        r.out.push_back({id, speaker, -1, untagged, 0, 0});
    }
    r.finish(TagNextTurn);
    return r.out;
}

std::vector<QueuedLine> reference_attack_topic() {
    Reference r;
    r.open(nullptr);
    int v = victim_of_last_night();
    // Read before any line is queued. Its parity picks 73 for an even count and 74 for an odd one.
    int living = count_living_players();
    if (current_day == 1) {
        r.say_at(92, -1, true);
        r.say_at(93, -1, true);
    } else if (current_day >= 2 && v == -1) {
        // Only a hunter with no seer or medium claim rolls here, and it speaks only on a die below
        // 4. For example, a base of 3 gives a die of 4 or more, so that hunter stays quiet. The
        // second die is rolled only if a second listener exists, which keeps the roll count equal
        // to the game's.
        if (r.has()) {
            const PlayerState& l = players[r.ls[r.at]];
            bool speaks = true;
            if (l.role == Hunter && l.claimed_role != Seer && l.claimed_role != Medium)
                speaks = roll_dice(1, l.dice_base[2]) < 4;
            if (speaks) r.say_at(72, -1, false);
            ++r.at;
            if (r.has() && roll_dice(1, players[r.ls[r.at]].dice_base[2]) >= 9)
                r.say_at(living % 2 == 0 ? 73 : 74, -1, true);
        }
    } else if (current_day >= 2) {
        r.say_at(23, v, false);
        const PlayerState& pv = players[v];
        if (pv.claimed_role == Seer) {
            int s = count_seer_claims();
            bool found = false;
            // A black result counts only when it is on a slot in the game.
            for (int j = 0; j < 16; ++j) found = found || (pv.announced_verdicts[j] == 1 && players[j].in_game);
            r.say_at(75, -1, true);
            if (found) {
                r.skip(false), r.say_at(83, -1, true), r.skip(false), r.say_at(84, -1, true);
            } else if (s == 1) {
                r.say_at(76, -1, true), r.say_at(87, -1, true);
            } else if (s == 2 || s == 3) {
                // Four or more seer claims fall through every branch, so 75 stays the last line
                // and takes the hand-over tag.
                r.skip(true), r.say_at(s == 2 ? 77 : 78, -1, true);
            }
        } else if (pv.claimed_role == Medium) {
            int m = count_medium_claims();
            int e = executed_yesterday();
            r.say_at(79, -1, true);
            // Standing 1 or 2 on yesterday's executed player takes precedence over the medium
            // count.
            if (e != -1 && (public_standing[e] == 1 || public_standing[e] == 2)) {
                r.skip(false), r.say_at(85, -1, true), r.skip(false), r.say_at(86, -1, true);
            } else if (m == 1) {
                r.say_at(80, -1, true), r.say_at(87, -1, true);
            } else if (m == 2 || m == 3) {
                r.skip(true), r.say_at(m == 2 ? 81 : 82, -1, true);
            }
        } else if (public_standing[v] == 1 || public_standing[v] == 2) {
            r.skip(true), r.say_at(90, -1, true), r.skip(true), r.say_at(91, -1, true);
        } else if (public_standing[v] == -1 || public_standing[v] == -2) {
            r.say_at(88, -1, false);
        } else {
            r.say_at(89, -1, false);
        }
    }
    r.finish(TagNextTurn);
    return r.out;
}

std::vector<QueuedLine> reference_breakdown() {
    Reference r;
    // Only listeners who claim neither seer nor medium may answer, so claimants never speak in the
    // breakdown.
    r.open([](int l) { return players[l].claimed_role != Seer && players[l].claimed_role != Medium; });
    r.say_at(98, -1, true);
    // Counts are clamped to 3, so four seers and two mediums read as 3 and 2 and give the pair
    // 126/127.
    int s = std::min(count_seer_claims(), 3), m = std::min(count_medium_claims(), 3);
    // Worked: 1 seer and 0 mediums give 99 + 2·4 - 1 = 106, and 2 seers and 3 mediums give 99 +
    // 2·11 - 1 = 120.
    int first = 99 + 2 * (4 * s + m) - 1;  // the pairs run from 100 in seer-major order after line 99
    if (s == 0 && m == 0) {
        r.say_at(99, -1, true);
    } else if (s == 3 && m == 3) {
        r.say_at(128, -1, true);
    } else {
        // With no seer, or with one seer and no medium, the pair is split between two listeners;
        // every other mix has one listener say both lines.
        bool two = s == 0 || (s == 1 && m == 0);
        r.say_at(first, -1, two);
        r.say_at(first + 1, -1, true);
    }
    r.finish(TagNextSpeaker);
    return r.out;
}

// A random village: roles, deaths, claims, stances, results and dice bases; a day and its tables.
void random_village(std::mt19937& g) {
    // Draws an integer uniformly from lo to hi, both ends included.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    std::vector<int> roles = {Seer, Medium, Hunter, Werewolf, Werewolf, Madman, Villager, Villager, Villager,
                              Villager, Villager};
    std::shuffle(roles.begin(), roles.end(), g);
    // Slot 0 is always the first victim; the other eleven roles are shuffled over slots 1 to 11.
    roles.insert(roles.begin(), FirstVictim);
    for (int i = 0; i < character_count; ++i) players[i].role = roles[i];
    for (int i = 0; i < player_slot_count; ++i) {
        PlayerState& p = players[i];
        // Slots outside the game and slot 0 are always dead; any other slot dies with chance 3 in
        // 10.
        p.dead = !p.in_game || i == 0 || pick(0, 9) < 3;
        int c = pick(0, 9);
        // Claims come out 6 in 10 none, 2 in 10 seer and 2 in 10 medium.
        p.claimed_role = c < 6 ? -1 : c < 8 ? Seer : Medium;
        p.dice_base[2] = pick(0, 8);
        p.discussion_base_plain = pick(0, 8);
        p.discussion_base_claimed = pick(0, 8);
        p.discussion_base_role = pick(0, 8);
        talk_count[i] = pick(0, 3);
        public_standing[i] = pick(-2, 2);
        // A third of the nights are quiet. The others name slot 0 to 11, and the victim may be a
        // living player.
        attack_targets[i] = pick(0, 2) == 0 ? -1 : pick(0, 11);  // quiet nights often
        executed_by_day[i] = pick(-1, 11);
        for (int j = 0; j < 16; ++j) {
            p.stance[j] = pick(0, 2) == 0 ? pick(-1, 1) : 0;
            int a = pick(0, 15);
            // Each verdict is black (1) or the opposite (-1) with chance 1 in 16 apiece, and
            // black_called_by is set with chance 1 in 16.
            p.announced_verdicts[j] = a == 0 ? 1 : a == 1 ? -1 : 0;
            p.black_called_by[j] = pick(0, 15) == 0;
        }
    }
    current_day = pick(0, 6);
    // One village in six has no moderator; the others pick one from 1 to 11.
    moderator = pick(0, 5) == 0 ? -1 : pick(1, 11);
    int owner = moderator == -1 ? narrator : moderator;
    // In a third of the villages any slot from 0 to 11 owns the message, so the owner may be the
    // human or a would-be listener.
    if (pick(0, 2) == 0) owner = pick(0, 11);
    current_message = {26, int8_t(owner), -1, -1, TagRunTheme, 0, 0};
    talk_queue_clear();
}

// A run's queued lines and the game random state left after it; the two are compared together so
// that an extra or missing roll fails even when the lines agree.
struct Outcome {
    std::vector<QueuedLine> lines;
    uint32_t rand_state;
};

TEST_F(MorningTest, DiceAndLinesMatchTheRulesOverRandomVillages) {
    struct Reaction {
        const char* name;
        void (*run)();
        std::vector<QueuedLine> (*reference)();
    };
    const Reaction reactions[] = {
        {"morning report", morning_report, reference_morning},
        {"attack topic", react_to_attack_topic, reference_attack_topic},
        {"claim breakdown", react_to_claim_breakdown, reference_breakdown},
    };
    std::mt19937 g(20240611);
    for (const Reaction& r : reactions) {
        for (int round = 0; round < 3000; ++round) {
            random_village(g);
            SCOPED_TRACE(testing::Message() << r.name << ", round " << round << ", day " << current_day);
            int32_t counts[16];
            // talk_count is saved before the game's reaction and put back before the reference, so
            // both runs start from the same counts.
            std::copy(std::begin(talk_count), std::end(talk_count), counts);
            // Both runs are seeded with the same value drawn from g, so equal dice and an equal
            // final state mean both rolled the same dice in the same order.
            uint32_t seed = g();
            game_srand(seed);
            r.run();
            // The lines and random state are captured before the queue is cleared and the counts
            // restored.
            Outcome got = {queued_lines(), game_rand_state()};
            std::copy(std::begin(counts), std::end(counts), talk_count);
            talk_queue_clear();
            game_srand(seed);
            Outcome want = {r.reference(), 0};
            // The state is read only after the reference has run, so it reflects every roll the
            // reference made.
            want.rand_state = game_rand_state();
            ASSERT_EQ(got.lines, want.lines);
            ASSERT_EQ(got.rand_state, want.rand_state);
        }
    }
}

}  // namespace
