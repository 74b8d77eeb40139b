/*
 * Checks the computer players' night decisions on a village where slot 0 is dead and it is day 2.
 * It covers the werewolf attack plan and target, the random attack, divination, spirit reading,
 * guarding, the first-night werewolf strategies and the pick of a talkative unjudged player. Every
 * call reads the shared globals of the VillageTest fixture, so each test seats, kills and sets
 * fields before calling. Random choices are checked over many seeds, each set with game_srand just
 * before the call so a failure reproduces.
 */
#include "game/ai/night_choices.hpp"

#include "tests/game/village_fixture.hpp"

class NightTest : public VillageTest {
protected:
    void SetUp() override {
        VillageTest::SetUp();
        seat_standard();  // 4 and 5 are the werewolves
        kill(0);
        current_day = 2;
    }
    static void claim(int slot, int role) { players[slot].claimed_role = role; }
};

// A werewolf never chooses itself or its partner, even when its guesses no longer mark the partner.
TEST_F(NightTest, TheAttackNeverNamesTheWerewolfOrItsPartner) {
    struct Case {
        const char* what;
        void (*arrange)();
    };
    // Each case takes away a different way that slot 4's guesses or trust could single out slot 5;
    // the target must still avoid both werewolves.
    const Case cases[] = {
        {"partner guessed seer",
         [] {
             players[1].claimed_role = Seer;
             players[4].role_guess[5] = GuessSeer;
         }},
        {"partner claims seer and is no longer guessed a werewolf",
         [] {
             players[5].claimed_role = Seer;
             players[4].role_guess[5] = GuessNone;
         }},
        {"partner claims medium and is distrusted",
         [] {
             players[5].claimed_role = Medium;
             players[4].role_guess[5] = GuessNone;
             players[4].trust[5] = 0;
         }},
        {"only the partner is left unclaimed",
         [] {
             // Every living player but the two werewolves claims, so slot 5 is the only unclaimed
             // candidate left.
             for (int i = 1; i < 12; ++i)
                 if (i != 4 && i != 5) players[i].claimed_role = Medium;
             players[4].role_guess[5] = GuessNone;
             players[4].trust[5] = 0;
         }},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            seat_standard();
            kill(0);
            for (int i = 0; i < 12; ++i) players[i].claimed_role = -1;
            c.arrange();
            game_srand(seed);
            int t = choose_attack_target(4);
            EXPECT_NE(t, 4) << c.what;
            EXPECT_NE(t, 5) << c.what;
            // -1 means no target was chosen; only a real target is checked for being alive.
            if (t != -1) {
                EXPECT_TRUE(player_is_alive(t)) << c.what;
            }
        }
    }
}

TEST_F(NightTest, AttackPlansByClaimPattern) {
    // Three seers and two mediums alive: 20, whatever else holds.
    for (int s : {1, 6, 7}) claim(s, Seer);
    for (int s : {2, 8}) claim(s, Medium);
    EXPECT_EQ(plan_wolf_attack(4), 20);

    // Nobody claims; dead seer claimants the wolves killed: none 10, one 16, two 15.
    for (int i = 0; i < 12; ++i) players[i].claimed_role = -1;
    EXPECT_EQ(plan_wolf_attack(4), 10);
    claim(9, Seer);
    kill(9);
    // Recording slot 9 as an attack target marks it as a claimant the wolves killed, not one that
    // died another way.
    attack_targets[1] = 9;
    EXPECT_EQ(plan_wolf_attack(4), 16);
    claim(10, Seer);
    kill(10);
    attack_targets[0] = 10;
    EXPECT_EQ(plan_wolf_attack(4), 15);
}

TEST_F(NightTest, AnExposedUnclaimedWerewolfGivesThePlansOfItsPattern) {
    claim(1, Seer);
    claim(2, Medium);
    // The attacker itself is publicly black while claiming nothing.
    public_standing[4] = StandingBlack;
    EXPECT_EQ(plan_wolf_attack(4), 4);  // pattern 1/1

    claim(5, Medium);  // the partner fakes a second medium claim: pattern 1/2
    EXPECT_EQ(plan_wolf_attack(4), 7);
}

TEST_F(NightTest, AWerewolfThatGuessesALivingSeerAttacksItAtOnce) {
    claim(1, Seer);
    claim(7, Seer);
    players[4].trust[7] = 0;  // the other claimant is less trusted
    players[4].role_guess[1] = GuessSeer;
    for (int s : {8, 9, 10}) kill(s);  // enough unsuspected dead for the plan to go for the seers
    int plan = plan_wolf_attack(4);
    ASSERT_GE(plan, 1);
    ASSERT_LE(plan, 5);
    // With a plan in 1..5 the attack goes to the claimant slot 4 guesses as seer, not to the less
    // trusted one.
    EXPECT_EQ(choose_attack_target(4), 1);
}

TEST_F(NightTest, RandomAttackAndAuthority) {
    current_day = 0;
    // On day 0 the attack falls on the FirstVictim seat.
    EXPECT_EQ(random_attack_target(), slot_by_role(FirstVictim, 0));
    current_day = 3;
    // Reseating puts the FirstVictim in slot 7, which is then killed, and slot 0 is revived; in
    // Authority mode neither the random nor the planned choice may name slot 0.
    seat({Villager, Seer, Medium, Hunter, Werewolf, Werewolf, Madman, FirstVictim, Villager, Villager, Villager,
          Villager});
    players[0].dead = 0;
    kill(7);
    game_mode = Authority;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        game_srand(seed);
        int t = random_attack_target();
        EXPECT_NE(t, 0);
        EXPECT_NE(players[t].role, Werewolf);
        EXPECT_TRUE(player_is_alive(t));
        EXPECT_NE(choose_attack_target(4), 0);
    }
    kill(4);
    kill(5);
    // With both werewolves dead there is no attacker and the result is -1.
    EXPECT_EQ(random_attack_target(), -1);
}

TEST_F(NightTest, DivinationTakesTheUnjudgedUntilNoneIsLeft) {
    for (int i = 0; i < 12; ++i)
        if (i != 1 && i != 9) players[1].verdicts[i] = VerdictHuman;
    // Slot 9 is the only one left, so it is divined, found human and stored under the current day
    // 2.
    EXPECT_EQ(ai_divine(), 9);
    EXPECT_EQ(players[1].verdicts[9], VerdictHuman);
    EXPECT_EQ(players[1].last_night_target[2], 9);
    current_day = 3;
    EXPECT_EQ(ai_divine(), -1);
    EXPECT_EQ(players[1].last_night_target[3], -1);

    // Forgetting the verdict on werewolf 4 makes it the only unjudged player; the werewolf result
    // also bumps the seer's divined-werewolf counter.
    players[1].verdicts[4] = 0;
    current_day = 4;
    EXPECT_EQ(ai_divine(), 4);
    EXPECT_EQ(players[1].verdicts[4], VerdictWerewolf);
    EXPECT_EQ(game_stats[1].counters[StatWerewolvesDivined], 1);
    kill(1);
    EXPECT_EQ(ai_divine(), -1);
}

TEST_F(NightTest, TheMediumReadsTheFirstVictimOnNightZeroAndNobodyOnADayWithoutExecution) {
    current_day = 0;
    // On night 0 the medium in slot 2 reads the first victim in slot 0 and finds it human.
    EXPECT_EQ(ai_spirit_read(), 0);
    EXPECT_EQ(players[2].verdicts[0], VerdictHuman);
    current_day = 1;
    executed_by_day[1] = -1;
    EXPECT_EQ(ai_spirit_read(), -1);
    EXPECT_EQ(players[2].last_night_target[1], -1);
    current_day = 2;
    executed_by_day[2] = 5;
    EXPECT_EQ(ai_spirit_read(), 5);
    EXPECT_EQ(players[2].verdicts[5], VerdictWerewolf);
}

TEST_F(NightTest, TheGuardFallsToTheUnclaimedWhenTheMediumToggleCancels) {
    // No black result, one seer claimant who is dead, two living mediums without black results.
    claim(9, Seer);
    kill(9);
    claim(2, Medium);
    claim(8, Medium);
    // The hunter in slot 3 guards neither medium nor itself and falls back to a player without a
    // claim.
    int t = pick_guard_target(3);
    EXPECT_NE(t, 2);
    EXPECT_NE(t, 8);
    EXPECT_NE(t, 3);
    ASSERT_NE(t, -1);
    EXPECT_EQ(players[t].claimed_role, -1);

    players[8].announced_verdicts[5] = VerdictWerewolf;  // now only 2 passes the toggle
    EXPECT_EQ(pick_guard_target(3), 2);
    EXPECT_EQ(ai_guard(), 2);
    EXPECT_EQ(players[3].last_night_target[2], 2);
}

TEST_F(NightTest, FirstNightStrategiesOfTheComputerWerewolves) {
    struct Case {
        int a, b, got_a, got_b;
    };
    // Each case is a pair of wolf_strategy values for slots 4 and 5 and the strategy each must end
    // with; all nine pairs of 0..2 are covered.
    const Case cases[] = {{0, 0, 6, 6}, {0, 1, 6, 5}, {0, 2, 6, 5}, {1, 0, 5, 6}, {1, 1, 5, 5},
                          {1, 2, 5, 6}, {2, 0, 5, 6}, {2, 1, 6, 5}, {2, 2, 5, 6}};
    for (const Case& c : cases) {
        players[4].strategy = players[5].strategy = StrategyNormal;
        players[4].wolf_strategy = c.a;
        players[5].wolf_strategy = c.b;
        set_first_night_wolf_strategies();
        EXPECT_EQ(players[4].strategy, c.got_a) << c.a << c.b;
        EXPECT_EQ(players[5].strategy, c.got_b) << c.a << c.b;
    }
}

TEST_F(NightTest, PickTalkativeUnjudgedPrefersTheMostTalk) {
    for (int i = 0; i < 16; ++i) talk_count[i] = 1;
    talk_count[10] = 5;
    talk_count[11] = 9;
    players[7].verdicts[11] = VerdictHuman;
    // Slot 11 talks most but slot 7 has already judged it, so the pick falls to slot 10.
    EXPECT_EQ(pick_talkative_unjudged(7), 10);
}
