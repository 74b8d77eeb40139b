/*
 * Tests the trust and role-guess updates of the computer players. Most tests rebuild one fixed
 * village with fresh_village, set claims, calls and flags by writing straight into the global
 * players array and the other globals, run one update, and check trust and role_guess against
 * expected numbers, often listed once per persona. The last fixture builds random villages and
 * runs each dice-drawing update next to an independent copy in namespace rewrite. Both start from
 * the same state and the same dice seed, and they must end with the same dice state and the same
 * bytes in every player. Every update changes shared globals, so each case must rebuild its
 * village before it runs.
 */
#include "game/ai/beliefs.hpp"

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/random.hpp"
#include "tests/game/village_fixture.hpp"

// Slot 0 the human (first victim), 1 seer, 2 medium, 3 hunter, 4 and 5 werewolves, 6 madman, 7..11
// villagers; everybody alive, trust 50, no guesses, no quirks, persona 1, day 2.
class BeliefsTest : public VillageTest {
protected:
    // The base fixture runs first, so the neutral values that fresh_village writes are what each
    // test starts from.
    void SetUp() override {
        VillageTest::SetUp();
        fresh_village();
    }
    // Static so that the capture-free case lambdas and the per-case loops can rebuild the village
    // between cases. Personas are set per player over character_count, while trust and stance run
    // over every player_slot_count column.
    static void fresh_village() {
        deal(1, Arcade, Villager);
        seat_standard();
        for (int i = 0; i < character_count; ++i) {
            PlayerState& p = players[i];
            p.persona = 1;
            p.quirk = 0;
            // rewrite::die adds dice_base[2] to a d6, so a zero base keeps every roll in 1..6.
            p.dice_base[2] = 0;
            // rewrite::quirks only applies the quirk-8 rule when vote_history[0] is 0, so -1 keeps
            // that rule off by default.
            p.vote_history[0] = -1;
            for (int j = 0; j < player_slot_count; ++j) p.trust[j] = 50, p.stance[j] = 0;
        }
        // Day 2 avoids the day-1 branches that rewrite::medium_claim and rewrite::seer_result
        // take.
        current_day = 2;
    }
    // Changes only the claim and never the true role, so a claimant can be fake. A role of -1
    // takes the claim back.
    static void claim(int slot, int role) { players[slot].claimed_role = role; }
    static int trust(int v, int x) { return players[v].trust[x]; }
    static int guess(int v, int x) { return players[v].role_guess[x]; }
};

// Personas 1..9 form a 3 by 3 grid: persona 5 is row 1, column 1, and persona 7 is row 2, column
// 0. The per-persona delta tables follow this order.
static int row_of(int persona) { return (persona - 1) / 3; }
static int column_of(int persona) { return (persona - 1) % 3; }

TEST_F(BeliefsTest, AdjustTrustClampsAfterEveryDelta) {
    struct Case {
        int start, delta, after;
    };
    // Each case starts from the given value, so it clamps once: 95 + 10 stops at 100 and 5 - 10
    // stops at 0.
    const Case cases[] = {{50, 60, 100}, {50, -60, 0}, {95, 10, 100}, {5, -10, 0}, {30, 5, 35}, {100, 0, 100}};
    for (const Case& c : cases) {
        players[7].trust[8] = c.start;
        adjust_trust(7, 8, c.delta);
        EXPECT_EQ(trust(7, 8), c.after) << c.start << " + " << c.delta;
    }
    // A later delta starts from the clamped value.
    players[7].trust[8] = 90;
    // 90 + 30 clamps to 100, and then -30 gives 70. If the clamp waited for the final sum, the
    // result would be back at 90.
    adjust_trust(7, 8, 30);
    adjust_trust(7, 8, -30);
    EXPECT_EQ(trust(7, 8), 70);
}

TEST_F(BeliefsTest, PersonaGroupsAreRowsThenColumns) {
    for (int p = 0; p <= 10; ++p) {
        players[7].persona = p;
        for (int g = -1; g <= 6; ++g) {
            bool valid = p >= 1 && p <= 9;
            // Groups 0..2 test the persona's row and groups 3..5 test its column. Any persona
            // outside 1..9 and any group outside 0..5 gives 0. For example, persona 5 is in groups
            // 1 and 4 only.
            int want = !valid ? 0 : g >= 0 && g <= 2 ? row_of(p) == g : g >= 3 && g <= 5 ? column_of(p) == g - 3 : 0;
            EXPECT_EQ(persona_in_group(7, g), want) << "persona " << p << " group " << g;
        }
    }
}

// Vouches and accusations: listener 7 (or the named one) hears 8 speak about 9. Deltas by persona 1..9.
TEST_F(BeliefsTest, VouchesAndAccusationsMoveTrustByWhatTheListenerThinksOfTheTarget) {
    // Both delta arrays are in persona order 1..9. An empty {} initialiser leaves to_target all
    // zeros, which means the listener's trust in the target must not move.
    struct Case {
        const char* what;
        bool accusation;
        int listener;
        void (*arrange)();
        int to_speaker[9];
        int to_target[9];
    };
    // A capture-free lambda converts to the function pointer that arrange needs.
    const auto none = [] {};
    const Case cases[] = {
        {"vouched-for listener", false, 9, none, {15, 15, 15, 12, 12, 12, 9, 9, 9}, {}},
        {"rival seer claimant", false, 7, [] { claim(7, Seer), claim(9, Seer); }, {-30, -30, -30, -20, -20, -20, -15, -15, -15}, {}},
        {"the real seer, unclaimed", false, 1, [] { claim(9, Seer); }, {-30, -30, -30, -20, -20, -20, -15, -15, -15}, {}},
        {"the real medium", false, 2, [] { claim(9, Medium); }, {-30, -30, -30, -20, -20, -20, -15, -15, -15}, {}},
        {"seer claimant hears of a medium", false, 7, [] { claim(7, Seer), claim(9, Medium), players[7].stance[9] = -1; },
         {15, 15, 15, 10, 10, 10, 5, 5, 5}, {}},
        {"trusts the target", false, 7, [] { players[7].stance[9] = -1; }, {15, 15, 15, 10, 10, 10, 5, 5, 5}, {}},
        {"doubts the target", false, 7, [] { players[7].stance[9] = 1; }, {-8, -8, -8, -6, -6, -6, -4, -4, -4}, {}},
        {"undecided", false, 7, none, {-8, 4, 8, -6, 3, 6, -4, 2, 4}, {6, 6, 6, 4, 4, 4, 2, 2, 2}},
        {"accused listener", true, 9, none, {-60, -60, -60, -45, -45, -45, -30, -30, -30}, {}},
        {"accusing a rival medium", true, 7, [] { claim(7, Medium), claim(9, Medium); }, {30, 30, 30, 20, 20, 20, 10, 10, 10}, {}},
        {"accusing one it trusts", true, 7, [] { players[7].stance[9] = -1; }, {-24, -24, -24, -16, -16, -16, -8, -8, -8}, {}},
        {"accusing one it doubts", true, 7, [] { players[7].stance[9] = 1; }, {16, 16, 16, 12, 12, 12, 8, 8, 8}, {}},
        {"accusing, undecided", true, 7, none, {15, 5, -10, 10, 0, -5, 5, -5, 0}, {-12, -12, -12, -8, -8, -8, -4, -4, -4}},
    };
    // Every case runs once per persona, and each run starts from a fresh village so that no
    // earlier update carries over.
    for (const Case& c : cases) {
        for (int p = 1; p <= 9; ++p) {
            fresh_village();
            c.arrange();
            // The persona is set after arrange, so an arrange step cannot change it.
            players[c.listener].persona = p;
            if (c.accusation)
                update_trust_on_accusation(8, 9);
            else
                update_trust_on_endorsement(8, 9);
            // The expected value is clamped just as trust is. For an accused listener of persona
            // 1, 50 - 60 ends at 0 and not at -10.
            EXPECT_EQ(trust(c.listener, 8), std::clamp(50 + c.to_speaker[p - 1], 0, 100)) << c.what << ", persona " << p;
            // If the listener is the target itself, its trust in itself is left unchecked.
            if (c.listener != 9) {
                EXPECT_EQ(trust(c.listener, 9), 50 + c.to_target[p - 1]) << c.what << ", persona " << p;
            }
            // The human in slot 0 and the speaker 8 must keep 50 everywhere, whoever listens.
            EXPECT_EQ(trust(0, 8), 50) << c.what << ": the human";
            for (int j = 0; j < player_slot_count; ++j) EXPECT_EQ(trust(8, j), 50) << c.what << ": the speaker";
        }
    }
}

TEST_F(BeliefsTest, DeadListenersAndTheHumanHearNothing) {
    // Slot 7 is dead, so it must hear nothing.
    kill(7);
    players[0].stance[9] = 1;
    players[0].role = Werewolf;  // even a human that would know better
    update_trust_on_accusation(8, 9);
    update_trust_on_endorsement(8, 9);
    for (int j = 0; j < player_slot_count; ++j) {
        EXPECT_EQ(trust(7, j), 50);
        EXPECT_EQ(trust(0, j), 50);
    }
    // Living listener 10 did move, which shows that the two updates ran and that the unchanged
    // rows are not just a no-op.
    EXPECT_NE(trust(10, 9), 50);
}

// The morning after an attack on a claimant: every living computer player's trust in every other
// living claimant of the victim's role.
TEST_F(BeliefsTest, AnAttackedClaimantCostsTheSurvivorsOfItsRoleTheirCredit) {
    // delta is indexed by the row of the listener's persona.
    struct Case {
        const char* what;
        int day;
        void (*arrange)();
        int delta[3];  // by row
    };
    // Seer claimants 1 (the victim), 6, 7 (7 dead unless said); medium claimants 2 (the victim), 6, 7.
    const Case cases[] = {
        {"seer with a black result, three claims", 3,
         [] { claim(1, Seer), claim(6, Seer), claim(7, Seer), players[1].announced_verdicts[9] = 1, attack_targets[2] = 1; },
         {-25, -20, -15}},
        {"seer, two claims", 3, [] { claim(1, Seer), claim(6, Seer), attack_targets[2] = 1; }, {-40, -30, -20}},
        {"seer, three claims", 3, [] { claim(1, Seer), claim(6, Seer), claim(7, Seer), attack_targets[2] = 1; }, {-20, -15, -10}},
        {"seer, four claims", 3,
         [] { claim(1, Seer), claim(6, Seer), claim(7, Seer), claim(8, Seer), attack_targets[2] = 1; }, {0, 0, 0}},
        {"seer alone", 3, [] { claim(1, Seer), attack_targets[2] = 1; }, {0, 0, 0}},
        {"a white result does not count", 3,
         [] { claim(1, Seer), claim(6, Seer), claim(7, Seer), players[1].announced_verdicts[9] = -1, attack_targets[2] = 1; },
         {-20, -15, -10}},
        {"medium after a black execution", 3,
         [] { claim(2, Medium), claim(6, Medium), executed_by_day[2] = 9, public_standing[9] = 1, attack_targets[2] = 2; },
         {-25, -20, -15}},
        {"medium after a white execution, two claims", 3,
         [] { claim(2, Medium), claim(6, Medium), executed_by_day[2] = 9, public_standing[9] = -1, attack_targets[2] = 2; },
         {-40, -30, -20}},
        {"medium, nobody executed, three claims", 3,
         [] { claim(2, Medium), claim(6, Medium), claim(7, Medium), attack_targets[2] = 2; }, {-20, -15, -10}},
        {"a guarded night", 3, [] { claim(1, Seer), claim(6, Seer); }, {0, 0, 0}},
        {"a victim without a claim", 3, [] { claim(6, Seer), claim(7, Seer), attack_targets[2] = 9; }, {0, 0, 0}},
        {"the morning of day 1", 1, [] { claim(1, Seer), claim(6, Seer), attack_targets[0] = 1; }, {0, 0, 0}},
        {"the prologue", 0, [] { claim(1, Seer), claim(6, Seer), attack_targets[15] = 1; }, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        fresh_village();
        current_day = c.day;
        c.arrange();
        // The victims 1 and 2 die, and 7 is always dead. Cases with 7's claim still call
        // themselves three claims, so the claim count includes dead claimants.
        kill(1), kill(2), kill(7);
        // Personas 1, 4 and 7 by v % 3 cover all three rows: v = 3 gets 1 (row 0), v = 4 gets 4
        // (row 1), v = 5 gets 7 (row 2).
        for (int v = 3; v < character_count; ++v) players[v].persona = 1 + 3 * (v % 3);
        update_trust_after_attack();
        for (int v = 0; v < character_count; ++v) {
            for (int k = 0; k < character_count; ++k) {
                // Every case claims only one role, so any claimant here is of the victim's role.
                // Only living computer listeners move, and only in other living claimants.
                bool hit = v != 0 && v != k && player_is_alive(v) && player_is_alive(k) && players[k].claimed_role != -1;
                int want = hit ? 50 + c.delta[row_of(players[v].persona)] : 50;
                EXPECT_EQ(trust(v, k), want) << c.what << ": " << v << " in " << k;
            }
        }
    }
}

TEST_F(BeliefsTest, TheClaimantDoubtsEveryLivingClaimantOfItsRole) {
    // Claimant 7's own trust in each living seer claimant, itself included, drops by 30: 50
    // becomes 20. Dead 8 and medium claimant 9 stay at 50.
    claim(6, Seer), claim(7, Seer), claim(8, Seer), claim(9, Medium);
    kill(8);
    update_beliefs_on_seer_claim(7);
    EXPECT_EQ(trust(7, 6), 20);
    EXPECT_EQ(trust(7, 7), 20);
    EXPECT_EQ(trust(7, 8), 50);
    EXPECT_EQ(trust(7, 9), 50);
    EXPECT_EQ(guess(7, 6), GuessFake);
    EXPECT_EQ(guess(7, 7), GuessFake);
    EXPECT_EQ(guess(7, 8), GuessNone);

    // The real medium is harder on its rivals than a fake one.
    claim(2, Medium);
    // A claimant whose true role is Medium takes 30 off each living rival medium claimant: 9 goes
    // from 50 to 20.
    update_beliefs_on_medium_claim(2);
    EXPECT_EQ(trust(2, 9), 20);
    claim(10, Medium);
    players[10].trust[2] = 50;  // moved as a listener of 2's claim
    // A claimant without the role takes only 20 off, so 9 and 2 both end at 30.
    update_beliefs_on_medium_claim(10);
    EXPECT_EQ(trust(10, 9), 30);
    EXPECT_EQ(trust(10, 2), 30);
}

TEST_F(BeliefsTest, ASecondSeerClaimAsTheClaimedSeerAndAFalseSeerHearIt) {
    // The true seer (1) and the madman (6), each a claimed seer, hear 7 claim too.
    struct Hearer {
        // For persona 1, the true seer loses 20 because it has claimed the role and 30 more from
        // its column: 50 becomes 0. The madman loses 30 as a false claimant and 15 from its
        // column, ending at 5. Each persona step adds 5.
        int slot, ends[3], guess;  // ends: its trust in 7 afterwards, by persona 1..3
    };
    for (const Hearer& h : {Hearer{1, {0, 5, 10}, GuessFake}, Hearer{6, {5, 10, 15}, GuessGenuine}}) {
        for (int p = 1; p <= 3; ++p) {
            fresh_village();
            claim(h.slot, Seer), claim(7, Seer);
            players[h.slot].persona = p;
            update_beliefs_on_seer_claim(7);
            EXPECT_EQ(trust(h.slot, 7), h.ends[p - 1]) << "slot " << h.slot << " persona " << p;
            EXPECT_EQ(guess(h.slot, 7), h.guess) << "slot " << h.slot;
        }
    }
}

// Quirks on a lone seer claim (S = 1, M = 0, persona 1: +15 by the pattern), measured on listener 8.
TEST_F(BeliefsTest, ClaimQuirksAreTheFirstThatMatchAndQuirkEightIsDormant) {
    struct Case {
        int listener_quirk, claimant_quirk, vote_history0, claimant_role, after;
    };
    const Case cases[] = {
        {0, 0, -1, Villager, 65}, {10, 2, -1, Villager, 60}, {9, 2, -1, Villager, 65}, {10, 9, -1, Villager, 65},
        {0, 2, -1, Villager, 70}, {0, 3, -1, Villager, 60}, {8, 2, -1, Villager, 65}, {8, 3, -1, Villager, 65},
    };
    for (const Case& c : cases) {
        fresh_village();
        players[8].quirk = c.listener_quirk;
        players[7].quirk = c.claimant_quirk;
        players[8].vote_history[0] = c.vote_history0;
        players[7].role = c.claimant_role;
        claim(7, Seer);
        game_srand(5);
        uint32_t seeded = game_rand_state();
        update_beliefs_on_seer_claim(7);
        EXPECT_EQ(trust(8, 7), c.after) << c.listener_quirk << " hears " << c.claimant_quirk;
        // Every lone-claim branch is fixed, and quirk 8 with vote_history[0] of -1 stops before it
        // rolls, so the seed state must not move.
        EXPECT_EQ(game_rand_state(), seeded) << "a lone claim draws no dice";
    }
    // Before the first morning the quirk-8 rule draws, and only for a claimant without the role.
    fresh_village();
    players[8].quirk = 8;
    players[8].vote_history[0] = 0;
    // Claimant 1 really is the seer, so the quirk-8 rule skips its roll before touching the dice.
    claim(1, Seer);
    game_srand(5);
    uint32_t seeded = game_rand_state();
    update_beliefs_on_seer_claim(1);
    EXPECT_EQ(game_rand_state(), seeded);
    claim(1, -1), claim(7, Seer);
    int hits = 0;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        // Trust is reset each seed. The one-in-five roll makes it 50 - 20 + 15 = 45, and otherwise
        // 50 + 15 = 65.
        players[8].trust[7] = 50;
        game_srand(seed);
        seeded = game_rand_state();
        update_beliefs_on_seer_claim(7);
        EXPECT_NE(game_rand_state(), seeded);
        hits += trust(8, 7) == 45;
        EXPECT_TRUE(trust(8, 7) == 45 || trust(8, 7) == 65) << trust(8, 7);
    }
    // About 40 hits are expected out of 200. The wide bounds only rule out a rule that never or
    // always fires.
    EXPECT_GT(hits, 10);
    EXPECT_LT(hits, 80);
}

TEST_F(BeliefsTest, AWhiteResultWinsTheTrustOfThePlayerCalledHuman) {
    claim(6, Seer);
    players[4].persona = 4;
    players[7].persona = 7;
    // 7 (persona 7, row 2) is called human and gains 10, and the second result adds its column 0,
    // which is +0, so 60. Werewolf 4 gains row 1's 15, which is 65, and guesses Madman.
    update_beliefs_on_seer_result(6, 7, VerdictHuman);
    update_beliefs_on_seer_result(6, 4, VerdictHuman);
    EXPECT_EQ(trust(7, 6), 60);
    EXPECT_EQ(guess(7, 6), GuessGenuine);
    EXPECT_EQ(trust(4, 6), 65);
    EXPECT_EQ(guess(4, 6), GuessMadman);  // a werewolf called human knows it was a lie
    // Partner 5 hears its partner called human with no guess yet, so it guesses Madman.
    EXPECT_EQ(guess(5, 6), GuessMadman);  // and so does its partner
    EXPECT_EQ(trust(8, 6), 50);           // persona 1 is in column 1: +0 twice
    EXPECT_EQ(guess(8, 6), GuessNone);
}

TEST_F(BeliefsTest, TheThirdBlackResultIsFakeToAllAndTheFourthChangesNothing) {
    claim(6, Seer);
    // Three blacks are already announced, 9 among them, so the update counts this one as the
    // third.
    for (int t : {7, 8, 9}) players[6].black_announced[t] = 1;
    // Trust starts at 100, so row deltas of -90, -70 and -50 give 10, 30 and 50 by v % 3.
    for (int v = 0; v < character_count; ++v) players[v].persona = 1 + 3 * (v % 3), players[v].trust[6] = 100;
    update_beliefs_on_seer_result(6, 9, VerdictWerewolf);
    const int ends[3] = {10, 30, 50};
    for (int v = 1; v < character_count; ++v) {
        if (v == 6) continue;
        EXPECT_EQ(trust(v, 6), ends[v % 3]) << v;
        EXPECT_EQ(guess(v, 6), GuessFake) << v;
    }
    // The human listens to no update, so it makes no guess.
    EXPECT_EQ(guess(0, 6), GuessNone);
    players[6].black_announced[10] = 1;
    PlayerState before[player_slot_count];
    std::copy(players, players + player_slot_count, before);
    update_beliefs_on_seer_result(6, 10, VerdictWerewolf);
    // The memcmp covers every field, so a fourth black must write nothing at all.
    EXPECT_EQ(std::memcmp(before, players, sizeof before), 0);
}

// Mends: a werewolf's guess of its partner stays Werewolf whatever the partner claims or is said to
// be, and the human's beliefs never move, not even as a claimant.
TEST_F(BeliefsTest, AWerewolfNeverForgetsItsPartnerAndTheHumanNeverChangesItsMind) {
    struct Case {
        const char* what;
        void (*run)();
    };
    const Case cases[] = {
        {"the partner claims seer to a claimed wolf", [] { claim(4, Seer), claim(5, Seer), update_beliefs_on_seer_claim(5); }},
        {"the wolf claims seer with its partner claimed",
         [] { claim(5, Seer), claim(4, Seer), update_beliefs_on_seer_claim(4); }},
        {"the partner claims medium with three others",
         [] { claim(4, Medium), claim(2, Medium), claim(6, Medium), claim(5, Medium), update_beliefs_on_medium_claim(5); }},
        {"the partner's third black result",
         [] {
             claim(5, Seer);
             for (int t : {7, 8, 9}) players[5].black_announced[t] = 1;
             update_beliefs_on_seer_result(5, 9, VerdictWerewolf);
         }},
        {"the partner's second black medium result",
         [] {
             claim(5, Medium);
             for (int t : {7, 8}) players[5].black_announced[t] = 1;
             update_beliefs_on_medium_result(5, 8, VerdictWerewolf);
         }},
        {"the human claims seer", [] { claim(1, Seer), claim(0, Seer), update_beliefs_on_seer_claim(0); }},
        {"the human claims medium", [] { claim(2, Medium), claim(0, Medium), update_beliefs_on_medium_claim(0); }},
    };
    // The 20 seeds run without a rebuild in between, so the effects pile up and the dice branches
    // are reached from several states.
    for (const Case& c : cases) {
        fresh_village();
        // The human is given the seer role, which would make every other seer claim known false to
        // it if the human listened.
        players[0].role = Seer;  // a human listener that knows every seer claim is false
        for (int j = 0; j < player_slot_count; ++j) players[0].trust[j] = 33;
        for (uint32_t seed = 0; seed < 20; ++seed) {
            game_srand(seed);
            c.run();
            EXPECT_EQ(guess(4, 5), GuessWerewolf) << c.what;
            EXPECT_EQ(guess(5, 4), GuessWerewolf) << c.what;
            for (int j = 0; j < player_slot_count; ++j) {
                EXPECT_EQ(trust(0, j), 33) << c.what << ": the human in " << j;
                EXPECT_EQ(guess(0, j), GuessNone) << c.what << ": the human of " << j;
            }
        }
    }
}

// Medium results against the seer claimants that judged the executed player 9: trust of persona-1
// listener 8 in the medium claimant 2 and in the seer claimants 1 and 6.
TEST_F(BeliefsTest, AMediumResultIsWeighedAgainstTheSeersThatJudgedTheExecuted) {
    struct Case {
        const char* what;
        int verdict;
        void (*arrange)();
        int medium, seer1, seer6;
    };
    const Case cases[] = {
        {"white, no caller", -1, [] {}, 60, 50, 50},
        {"white against a black call, 1 seer 1 medium", -1, [] { claim(6, -1), players[9].black_called_by[1] = 1; }, 40, 50, 50},
        {"white against a black call, 2 seers 1 medium", -1, [] { players[9].black_called_by[1] = 1; }, 65, 40, 50},
        {"white against a black call, 2 seers 3 mediums", -1,
         [] { claim(10, Medium), claim(11, Medium), players[9].black_called_by[1] = 1; }, 30, 60, 50},
        {"white, agreeing with two white calls", -1,
         [] { players[9].white_called_by[1] = 1, players[9].white_called_by[6] = 1; }, 70, 55, 55},
        {"a black call takes precedence over a white one", -1,
         [] { players[9].black_called_by[1] = 1, players[9].white_called_by[1] = 1; }, 65, 40, 50},
        {"black, agreeing with a black call", 1, [] { players[9].black_called_by[6] = 1; }, 70, 50, 70},
        {"black against a white call, 2 seers 1 medium", 1, [] { players[9].white_called_by[6] = 1; }, 65, 50, 40},
        {"black, no caller", 1, [] {}, 65, 50, 50},
        {"black, the medium marked for execution", 1,
         [] { players[2].marked_for_execution = 1, players[9].black_called_by[6] = 1; }, 0, 50, 50},
        {"second black", 1, [] { players[2].black_announced[10] = 1; }, 0, 50, 50},
        {"third black", 1, [] { players[2].black_announced[10] = 1, players[2].black_announced[11] = 1; }, 50, 50, 50},
    };
    for (const Case& c : cases) {
        fresh_village();
        // If the verdict is black, 2's own black on 9 is counted first, so 'second black' and
        // 'third black' add one and two more.
        claim(1, Seer), claim(6, Seer), claim(2, Medium);
        if (c.verdict == 1) players[2].black_announced[9] = 1;
        c.arrange();
        // The medium judges the executed player, so 9 is dead before the result comes in.
        kill(9);
        update_beliefs_on_medium_result(2, 9, c.verdict);
        EXPECT_EQ(trust(8, 2), c.medium) << c.what;
        EXPECT_EQ(trust(8, 1), c.seer1) << c.what;
        EXPECT_EQ(trust(8, 6), c.seer6) << c.what;
    }
}

// The werewolf 4 hears that its executed partner 5 was found a werewolf: the medium is genuine, and
// the seer claimant that called 5 human lied for them, so it is the madman.
TEST_F(BeliefsTest, AWolfWhosePartnerWasFoundOutGuessesItsWhiteCallerMadman) {
    struct Case {
        const char* what;
        void (*arrange)();
        int of_medium, of_white_caller, of_other_seer;
    };
    const Case cases[] = {
        {"one white caller", [] {}, GuessMedium, GuessMadman, GuessNone},
        {"the white caller already guessed a werewolf", [] { players[4].role_guess[6] = GuessWerewolf; }, GuessMedium,
         GuessWerewolf, GuessNone},
        {"the medium already guessed", [] { players[4].role_guess[2] = GuessMedium; }, GuessMedium, GuessNone, GuessNone},
        {"no white caller", [] { players[5].white_called_by[6] = 0; }, GuessMedium, GuessNone, GuessNone},
    };
    // The baseline is that seer claimant 6 called 5 human, medium 2 called it black, and 5 is
    // executed.
    for (const Case& c : cases) {
        fresh_village();
        claim(1, Seer), claim(6, Seer), claim(2, Medium);
        players[5].white_called_by[6] = 1;
        players[2].black_announced[5] = 1;
        c.arrange();
        kill(5);
        update_beliefs_on_medium_result(2, 5, VerdictWerewolf);
        EXPECT_EQ(guess(4, 2), c.of_medium) << c.what;
        EXPECT_EQ(guess(4, 6), c.of_white_caller) << c.what;
        EXPECT_EQ(guess(4, 1), c.of_other_seer) << c.what;
        EXPECT_EQ(guess(4, 0), GuessNone) << c.what;
        EXPECT_EQ(guess(1, 2), GuessFake) << c.what;  // the seer knows better
    }
    // The wolf that itself called its partner human does not guess itself the madman.
    fresh_village();
    // Here wolf 4 is itself the seer claimant that called its partner human.
    claim(4, Seer), claim(2, Medium);
    players[5].white_called_by[4] = 1;
    players[2].black_announced[5] = 1;
    kill(5);
    update_beliefs_on_medium_result(2, 5, VerdictWerewolf);
    EXPECT_EQ(guess(4, 4), GuessNone);
}

// The dice-drawing updates written a second time, apart from the game's, to run beside them over random
// villages: same trust, same guesses, nothing else written, and the same dice drawn.
namespace rewrite {

// Returns a, b or c by the row of v's persona. Any persona outside 1..9 gives 0, but
// random_village only deals 1..9.
int row(int v, int a, int b, int c) {
    int p = players[v].persona;
    return p >= 1 && p <= 3 ? a : p >= 4 && p <= 6 ? b : p >= 7 && p <= 9 ? c : 0;
}
// Works the same way as row, by column: personas 1, 4 and 7 give a.
int col(int v, int a, int b, int c) {
    int p = players[v].persona;
    return p == 1 || p == 4 || p == 7 ? a : p == 2 || p == 5 || p == 8 ? b : p == 3 || p == 6 || p == 9 ? c : 0;
}
// Clamps after each delta, just as adjust_trust is shown to do.
void add(int v, int x, int d) { players[v].trust[x] = std::clamp(players[v].trust[x] + d, 0, 100); }
void put(int v, int x, int g) {
    // Never guesses for the human, and never overwrites a werewolf's guess of its partner. These
    // are the two rules the partner-and-human test requires.
    if (v == human_slot || (players[v].role == Werewolf && players[v].partner == x)) return;
    players[v].role_guess[x] = g;
}
// These are the guesses that later evidence may overwrite. Stronger guesses such as Werewolf or
// Madman stay.
bool loose(int g) { return g == GuessNone || g == GuessFake || g == GuessGenuine; }
// With base 0..4 in random villages, a roll runs from 1 to 10, so thresholds such as < 8 depend on
// the base.
int die(int v) { return players[v].dice_base[2] + game_rand() % 6 + 1; }
bool alive(int v) { return players[v].in_game && !players[v].dead; }
// Only living computer players other than the speaker listen.
bool hears(int v, int s) { return alive(v) && v != s && v != human_slot; }
int claims(int role) {
    int n = 0;
    // Counts claimants that are in the game, dead or alive, as in the attack test.
    for (int i = 0; i < 16; ++i) n += players[i].in_game && players[i].claimed_role == role;
    return n;
}

void quirks(int v, int s, int role) {
    int mine = players[v].quirk, theirs = players[s].quirk;
    // The checks run in order: 9 on either side blocks everything, listener 10 gives -5 and
    // ignores the claimant, and listener 8 never applies the claimant's quirk.
    if (mine == 9 || theirs == 9) return;
    if (mine == 10) return add(v, s, -5);
    if (mine == 8) {
        // The && conditions stop before game_rand unless vote_history[0] is 0 and the claimant
        // lacks the role. This is why the same dice state is expected.
        if (players[v].vote_history[0] == 0 && players[s].role != role && game_rand() % 5 == 0) add(v, s, -20);
        return;
    }
    if (theirs == 2) add(v, s, 5);
    if (theirs == 3) add(v, s, -5);
}

// Self step, step 1 and step 2 of both claims.
void claim_common(int s, int role, int v) {
    PlayerState& me = players[v];
    // The three conditions exclude each other, so a listener takes at most one of these penalties
    // before the quirks.
    if (me.role == role && me.claimed_role == role) add(v, s, -20), put(v, s, GuessFake);
    if (me.role == role && me.claimed_role != role) add(v, s, -10), put(v, s, GuessFake);
    if (me.role != role && me.claimed_role == role) add(v, s, -30), put(v, s, GuessFake);
    quirks(v, s, role);
}
void self_step(int s, int role, int delta) {
    if (s == human_slot) return;
    // The claimant's own trust falls in every living claimant of the role, itself included. A
    // human claimant is skipped.
    for (int c = 0; c < 16; ++c)
        if (alive(c) && players[c].claimed_role == role) add(s, c, delta), put(s, c, GuessFake);
}

void seer_claim(int s) {
    self_step(s, Seer, -30);
    // The counts include the speaker, whose claim is already set.
    int S = claims(Seer), M = claims(Medium);
    bool cb = players[s].called_black;
    for (int v = 0; v < 16; ++v) {
        if (!hears(v, s)) continue;
        claim_common(s, Seer, v);
        PlayerState& me = players[v];
        int d = 0;
        if (me.role == Seer) {
            // The true seer is hit harder when it has claimed too and this is the second claim.
            // Either way it guesses the speaker fake.
            d = S == 2 && me.claimed_role == Seer ? col(v, -30, -25, -20) : col(v, -15, -10, -5);
            add(v, s, d), put(v, s, GuessFake);
            continue;
        }
        if (me.claimed_role == Seer) {
            if (S == 1) put(v, s, GuessFake);
            else add(v, s, col(v, -15, -10, -5)), put(v, s, GuessGenuine);
            continue;
        }
        // The branches exclude each other, so each listener rolls at most once. The game must draw
        // the same number of dice.
        if (S == 1 && M <= 1) add(v, s, row(v, 15, 10, 5));
        if (S == 1 && M >= 2) add(v, s, row(v, 20, 15, 10));
        if (S == 2 && M <= 1 && !cb) add(v, s, die(v) < 8 ? row(v, 10, 5, 0) : row(v, 25, 20, 15));
        if (S == 2 && M <= 1 && cb) add(v, s, die(v) < 7 ? row(v, 10, 5, 0) : row(v, -15, -10, -5));
        if (S == 2 && M == 2 && !cb) add(v, s, die(v) < 9 ? row(v, 10, 5, 0) : row(v, 25, 20, 15));
        if (S == 2 && M == 2 && cb) add(v, s, die(v) < 8 ? row(v, 10, 5, 0) : row(v, -15, -10, -5));
        if (S == 2 && M >= 3) add(v, s, die(v) < 5 ? row(v, 10, 5, 0) : 50);
        if (S >= 3) {
            add(v, s, die(v) < 6 ? row(v, 10, 5, 0) : 50);
            // A third or later seer claim makes a listener with no guess yet guess Genuine. Any
            // earlier guess stays.
            if (me.role_guess[s] == GuessNone) put(v, s, GuessGenuine);
        }
    }
}

void medium_claim(int s) {
    // The true medium's self step takes 30 off rival medium claimants and a fake's takes 20, as
    // the fixed medium-claim test checks.
    self_step(s, Medium, players[s].role == Medium ? -30 : -20);
    int S = claims(Seer), M = claims(Medium), B = count_black_living();
    bool cb = players[s].called_black;
    for (int v = 0; v < 16; ++v) {
        if (!hears(v, s)) continue;
        claim_common(s, Medium, v);
        PlayerState& me = players[v];
        if (me.role == Medium) {
            add(v, s, M == 2 && me.claimed_role == Medium ? col(v, -30, -25, -20) : col(v, -15, -10, -5));
            put(v, s, GuessFake);
            continue;
        }
        if (me.claimed_role == Medium) {
            if (M == 1) put(v, s, GuessFake);
            else add(v, s, col(v, -15, -10, -5)), put(v, s, GuessGenuine);
            continue;
        }
        // The three-way cases of B = 0, not called black, called black, by the two claim counts.
        if (M == 1 && (S == 0 || current_day == 1)) {
            add(v, s, die(v) < 9 ? row(v, 15, 10, 5) : col(v, 0, -5, -10));
        } else if (M == 1 && S == 1) {
            if (B == 0) add(v, s, row(v, 10, 5, 0));
            else if (!cb) add(v, s, row(v, 20, 15, 10));
            else add(v, s, die(v) < 8 ? row(v, 15, 10, 5) : row(v, -15, -10, -5));
        } else if (M == 1 && S == 2) {
            if (B == 0) add(v, s, row(v, 20, 15, 10));
            else if (!cb) add(v, s, row(v, 25, 20, 15));
            else add(v, s, die(v) < 7 ? row(v, 20, 15, 10) : row(v, -5, 0, 5));
        } else if (M == 1) {
            if (B == 0 || !cb) add(v, s, row(v, 25, 20, 15));
            else add(v, s, die(v) < 8 ? row(v, 10, 5, 0) : row(v, 20, 15, 10));
        } else if (M == 2 && S == 0) {
            add(v, s, die(v) < 8 ? row(v, 10, 5, 0) : row(v, 15, 10, 5));
        } else if (M == 2 && S == 1) {
            add(v, s, B == 0 ? row(v, 20, 15, 10) : !cb ? row(v, 25, 20, 15) : row(v, 10, 5, 0));
        } else if (M == 2 && S == 2) {
            add(v, s, B == 0 ? row(v, 10, 5, 0) : !cb ? row(v, 5, 0, -5) : row(v, 10, 5, 0));
        } else if (M == 2) {
            add(v, s, die(v) < 5 ? row(v, 10, 5, 0) : 50);
            // With two medium claims and three or more seer claims, a listener whose guess is
            // still loose guesses Medium. With three or more medium claims, it guesses Genuine.
            if (loose(me.role_guess[s])) put(v, s, GuessMedium);
        } else {
            add(v, s, die(v) < 6 ? row(v, 10, 5, 0) : 50);
            if (loose(me.role_guess[s])) put(v, s, GuessGenuine);
        }
    }
}

void seer_result(int s, int t, int verdict) {
    int n = 0;
    // Counts the in-game players the speaker has announced black, including this target, whose
    // flag is set before the call.
    for (int i = 0; i < 16; ++i) n += players[i].in_game && players[s].black_announced[i];
    for (int v = 0; v < 16; ++v) {
        if (!hears(v, s)) continue;
        PlayerState& me = players[v];
        int g = me.role_guess[s];
        bool wolf = me.role == Werewolf;
        if (verdict == -1) {
            if (v == t) {
                add(v, s, row(v, 20, 15, 10));
                // A white call gains the target's trust by row. A werewolf target knows the call
                // is a lie and guesses Madman.
                if (loose(g)) put(v, s, wolf ? GuessMadman : GuessGenuine);
            } else {
                add(v, s, col(v, 0, 2, 5));
                if (wolf && me.partner == t && g == GuessNone) put(v, s, GuessMadman);
            }
            continue;
        }
        if (verdict != 1) continue;
        // The checks run in order: a speaker marked for execution loses trust, then a third black
        // makes everyone guess Fake, then the first or second black is judged. A fourth black
        // matches no branch.
        if (players[s].marked_for_execution) {
            add(v, s, row(v, -50, -35, -20));
        } else if (n == 3) {
            add(v, s, row(v, -90, -70, -50));
            put(v, s, GuessFake);
        } else if ((n == 1 || n == 2) && v == t) {
            add(v, s, row(v, -90, -70, -50));
            // A wolf called black moves its guess up one step, from None to Genuine and from
            // Genuine to Seer. A madman target guesses Werewolf if its guess is loose.
            if (wolf) put(v, s, g == GuessNone ? GuessGenuine : g == GuessGenuine ? GuessSeer : g);
            else if (me.role == Madman) put(v, s, loose(g) ? GuessWerewolf : g);
            else if (g == GuessNone || g == GuessGenuine) put(v, s, GuessFake);
        } else if (n == 1 || n == 2) {
            // On day 1 with blacks still living, the bystander's roll uses the lower column
            // values.
            if (current_day == 1 && count_black_living() > 0)
                add(v, s, die(v) < 8 ? col(v, 10, 5, 0) : col(v, 0, -5, -10));
            else
                add(v, s, die(v) < 8 ? col(v, 15, 10, 5) : col(v, 5, 0, -5));
            // A wolf whose partner was called black moves up the same way. Any other wolf with a
            // loose guess guesses Madman.
            if (wolf && me.partner == t) put(v, s, g == GuessNone ? GuessGenuine : g == GuessGenuine ? GuessSeer : g);
            else if (wolf && loose(g)) put(v, s, GuessMadman);
        }
    }
}

}  // namespace rewrite

// Gives all three updates one signature, so the claim updates are wrapped in lambdas that ignore t
// and the verdict.
struct UpdateUnderTest {
    const char* what;
    int claimed;  // the role the speaker has claimed
    void (*game)(int s, int t, int verdict);
    void (*rewritten)(int s, int t, int verdict);
};

class BeliefsRewriteTest : public BeliefsTest {
protected:
    // A village of the standard roles in random seats, with random deaths, claims, personas, quirks,
    // dice bases, calls, standings, trust and guesses.
    static void random_village(std::mt19937& g) {
        // These are the standard twelve roles, shuffled so that any role can sit in any slot.
        std::vector<int> roles = {FirstVictim, Seer, Medium, Hunter, Werewolf, Werewolf, Madman,
                                  Villager, Villager, Villager, Villager, Villager};
        std::shuffle(roles.begin(), roles.end(), g);
        seat(roles);
        // pick(n) takes the mt19937 output modulo n, giving 0..n-1.
        auto pick = [&g](int n) { return int(g() % unsigned(n)); };
        for (int i = 0; i < character_count; ++i) {
            PlayerState& p = players[i];
            p.dead = pick(5) == 0;
            const int claims[] = {-1, -1, -1, Seer, Medium};
            p.claimed_role = claims[pick(5)];
            p.persona = 1 + pick(9);
            p.quirk = pick(11);
            p.dice_base[2] = pick(5);
            p.vote_history[0] = pick(4) == 0 ? 0 : -1;
            p.called_black = pick(3) == 0;
            p.marked_for_execution = pick(8) == 0;
            public_standing[i] = pick(5) - 2;
            for (int j = 0; j < player_slot_count; ++j) {
                p.trust[j] = pick(101);
                p.role_guess[j] = pick(9);
                p.stance[j] = pick(3) - 1;
                p.black_announced[j] = pick(8) == 0;
                p.announced_verdicts[j] = pick(3) - 1;
                p.black_called_by[j] = pick(6) == 0;
                p.white_called_by[j] = pick(6) == 0;
            }
            // Gives back the partner guess that the partner-and-human test requires, since the
            // random guess above may have replaced it.
            if (p.partner != -1) p.role_guess[p.partner] = GuessWerewolf;
        }
        // Days 1..4, so the day-1 branches are reached.
        current_day = 1 + pick(4);
    }
};

TEST_F(BeliefsRewriteTest, TheDiceUpdatesMatchTheirRewriteOverRandomVillages) {
    const UpdateUnderTest updates[] = {
        {"seer claim", Seer, [](int s, int, int) { update_beliefs_on_seer_claim(s); },
         [](int s, int, int) { rewrite::seer_claim(s); }},
        {"medium claim", Medium, [](int s, int, int) { update_beliefs_on_medium_claim(s); },
         [](int s, int, int) { rewrite::medium_claim(s); }},
        {"seer result", Seer, update_beliefs_on_seer_result, rewrite::seer_result},
    };
    // A fixed seed makes every village and failure reproducible.
    std::mt19937 g(20240601);
    for (const UpdateUnderTest& u : updates) {
        for (int round = 0; round < 3000; ++round) {
            random_village(g);
            int s = int(g() % character_count);
            // The speaker must be alive and must hold the claim its update expects.
            players[s].dead = 0;
            players[s].claimed_role = u.claimed;
            // Draws from the other slots, then steps past s. With s = 4, a draw of 4 gives t = 5,
            // so t is never s.
            int t = int(g() % (character_count - 1));
            if (t >= s) ++t;
            int verdict = g() % 2 ? VerdictWerewolf : VerdictHuman;
            // Sets the target's black flag, so the black count includes the current target, as the
            // third-black test arranges.
            if (verdict == VerdictWerewolf) players[s].black_announced[t] = 1;
            uint32_t seed = g();

            PlayerState start[player_slot_count], want[player_slot_count];
            std::copy(players, players + player_slot_count, start);
            // Both runs start from the same players and the same seed, so any difference comes
            // from the update itself.
            game_srand(seed);
            u.rewritten(s, t, verdict);
            uint32_t want_state = game_rand_state();
            std::copy(players, players + player_slot_count, want);

            std::copy(start, start + player_slot_count, players);
            game_srand(seed);
            u.game(s, t, verdict);
            // The dice state is checked first, so one roll too many or too few fails even when the
            // trust happens to match.
            ASSERT_EQ(game_rand_state(), want_state) << u.what << ", round " << round;
            for (int v = 0; v < player_slot_count; ++v)
                for (int x = 0; x < player_slot_count; ++x) {
                    // The per-cell checks point at the listener and target that differ, before the
                    // whole-array memcmp below catches any other field.
                    ASSERT_EQ(players[v].trust[x], want[v].trust[x]) << u.what << ", round " << round << ": " << v << " in " << x;
                    ASSERT_EQ(players[v].role_guess[x], want[v].role_guess[x])
                        << u.what << ", round " << round << ": " << v << " of " << x;
                }
            ASSERT_EQ(std::memcmp(players, want, sizeof want), 0) << u.what << ", round " << round << ": other fields";
        }
    }
}
