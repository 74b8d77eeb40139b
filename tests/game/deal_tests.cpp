/*
 * Tests for deal(), which seats the characters, hands out the roles for a seed and resets each
 * player's starting values, and for the lookup and counting helpers used on a dealt village.
 * expect_full_deal holds the checks any complete deal must pass, and the first two tests run it
 * straight after each call to deal(), reading the fixture's global players array.
 */
#include <cstring>
#include <iterator>

#include "tests/game/village_fixture.hpp"

using DealTest = VillageTest;

// Checks one deal: every slot below character_count is in the game with a role in 0..role_count-1,
// the role counts match want, and the two werewolves name each other as partner and guess each
// other as werewolf, while every other role keeps partner -1. The seed only appears in failure
// messages.
static void expect_full_deal(uint32_t seed) {
    int count[role_count] = {};
    for (int i = 0; i < character_count; ++i) {
        ASSERT_TRUE(players[i].in_game);
        ASSERT_GE(players[i].role, 0);
        ASSERT_LT(players[i].role, role_count);
        ++count[players[i].role];
    }
    // The seven counts add up to twelve, so the deal must give roles to exactly twelve slots for
    // every count to match.
    const int want[role_count] = {5, 1, 1, 1, 2, 1, 1};
    for (int r = 0; r < role_count; ++r) EXPECT_EQ(count[r], want[r]) << "role " << r << " seed " << seed;
    // The second argument is the ordinal of the werewolf sought. -1 means no such slot, so the
    // asserts stop before players is indexed with it.
    int w1 = slot_by_role(Werewolf, 1), w2 = slot_by_role(Werewolf, 2);
    ASSERT_NE(w1, -1);
    ASSERT_NE(w2, -1);
    EXPECT_EQ(players[w1].partner, w2);
    EXPECT_EQ(players[w2].partner, w1);
    EXPECT_EQ(players[w1].role_guess[w2], GuessWerewolf);
    EXPECT_EQ(players[w2].role_guess[w1], GuessWerewolf);
    for (int i = 0; i < character_count; ++i)
        if (players[i].role != Werewolf) {
            EXPECT_EQ(players[i].partner, -1);
        }
}

TEST_F(DealTest, EveryModeDealsTheFullVillageAndKeepsTheHumansRule) {
    struct Case {
        int mode, chosen;
    };
    // Only FreePlay honours the chosen role. Authority is passed Werewolf to show that its human
    // still ends up a Villager, and Arcade's choice is ignored.
    const Case cases[] = {{Arcade, Villager}, {Authority, Werewolf}, {FreePlay, Villager}, {FreePlay, Seer},
                          {FreePlay, Medium}, {FreePlay, Hunter},    {FreePlay, Werewolf}, {FreePlay, Madman},
                          {FreePlay, FirstVictim}};
    for (const Case& c : cases) {
        bool arcade_roles[role_count] = {};
        // Each case runs 150 seeds. arcade_roles records which roles the human drew in Arcade, so
        // the check after the loop proves that each of the six listed roles comes up within those
        // seeds.
        for (uint32_t seed = 1; seed <= 150; ++seed) {
            deal(seed, c.mode, c.chosen);
            expect_full_deal(seed);
            int r = players[human_slot].role;
            if (c.mode == Arcade) {
                EXPECT_NE(r, FirstVictim) << "seed " << seed;
                arcade_roles[r] = true;
            } else if (c.mode == Authority) {
                EXPECT_EQ(r, Villager) << "seed " << seed;
            } else {
                EXPECT_EQ(r, c.chosen) << "seed " << seed;
            }
            EXPECT_EQ(players[human_slot].is_computer, 0);
            // The test expects slot 5 to be computer-controlled under every mode and seed.
            EXPECT_EQ(players[5].is_computer, 1);
        }
        if (c.mode == Arcade) {
            for (int r : {Villager, Seer, Medium, Hunter, Werewolf, Madman}) {
                EXPECT_TRUE(arcade_roles[r]) << "arcade never dealt the human role " << r;
            }
        }
    }
}

// A chosen role outside the seven roles is no choice: the deal ends and the human takes any role.
TEST_F(DealTest, AChosenRoleOutsideTheRolesIsNoChoice) {
    // -1 lies below the role range and 7, 8 and 99 lie at or past it. Each must still give a full
    // village over 20 seeds.
    for (int chosen : {-1, 7, 8, 99}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            deal(seed, FreePlay, chosen);
            expect_full_deal(seed);
        }
    }
}

TEST_F(DealTest, TheDealsStartingValues) {
    // An empty player_name makes slot 0 fall back to its profile name. The second deal below sets
    // the name to show that it then replaces the profile name for slot 0 only.
    std::memset(player_name, 0, sizeof player_name);
    players[3].portrait.user_flag = 1;  // left shown by an ending that was cancelled
    deal(7, Arcade, Villager);
    EXPECT_STREQ(players[0].name, character_profiles[0].name);
    EXPECT_EQ(players[3].portrait.user_flag, 0);
    EXPECT_EQ(players[3].portrait.cell, 3);
    // Pins the length at 17, so the loop below, which expects 0 at index 0 and -1 at 1..16, covers
    // every entry.
    static_assert(std::size(PlayerState{}.vote_history) == 17);
    for (int i = 0; i < character_count; ++i) {
        const PlayerState& p = players[i];
        EXPECT_EQ(p.vote_history[0], 0);
        for (int d = 1; d < 17; ++d) EXPECT_EQ(p.vote_history[d], -1);
        EXPECT_EQ(p.trust[15], 50);
        EXPECT_EQ(p.claimed_role, -1);
        EXPECT_EQ(p.death_day, -1);
        EXPECT_EQ(p.death_cause, -1);
        EXPECT_EQ(p.persona, character_profiles[i].persona);
        EXPECT_EQ(p.target_style, slot_profiles[i].target_style);
        EXPECT_EQ(p.intents[0].kind, IntentEmpty);
        EXPECT_EQ(p.intents[7].target, -1);
    }
    EXPECT_EQ(death_log.winner, WinnerRunning);
    EXPECT_EQ(moderator, -1);
    EXPECT_EQ(vote_round, 1);
    EXPECT_EQ(attack_targets[15], -1);
    EXPECT_EQ(current_message.talk_id, -1);

    std::strcpy(player_name, "Name");
    deal(7, Arcade, Villager);
    EXPECT_STREQ(players[0].name, "Name");
    EXPECT_STREQ(players[1].name, character_profiles[1].name);
}

TEST_F(DealTest, LookupsAndCounts) {
    // seat_standard gives a known seating. By the checks below, slot 2 is the medium, slots 4 and
    // 5 are the werewolves, slot 1 is the seer, slot 3 is the hunter, slot 6 is the madman and
    // slot 12 is unused.
    seat_standard();
    int before = players[4].role;
    add_player(4);  // already in the game
    EXPECT_EQ(players[4].role, before);
    EXPECT_EQ(players[12].in_game, 0);
    EXPECT_EQ(role_of_character(12), -1);
    EXPECT_EQ(role_of_character(2), Medium);
    EXPECT_EQ(slot_of_character(9), 9);
    EXPECT_EQ(slot_by_role(Werewolf, 2), 5);
    // Ordinal 0 still finds the first werewolf, and asking for a second seer when there is only
    // one returns slot 1.
    EXPECT_EQ(slot_by_role(Werewolf, 0), 4);
    EXPECT_EQ(slot_by_role(Seer, 2), 1);
    // Only one of -1, 12 and 11 counts as a named character, so the sum is 1. Both -1 and 16 lie
    // outside the slots and read as not alive.
    EXPECT_EQ(is_named_character(-1) + is_named_character(12) + is_named_character(11), 1);
    EXPECT_EQ(player_is_alive(-1), 0);
    EXPECT_EQ(player_is_alive(16), 0);

    players[6].claimed_role = Seer;
    players[1].claimed_role = Seer;
    players[7].claimed_role = Medium;
    // After slots 6 and 4 die, the seer claims are slots 6 and 1, and only slot 1 lives. Twelve
    // seated minus two dead leaves 10 living, and with slot 5 the one werewolf left, 9 of them are
    // non-werewolves.
    kill(6);
    kill(4);
    EXPECT_EQ(count_seer_claims(), 2);
    EXPECT_EQ(count_living_seer_claims(), 1);
    EXPECT_EQ(count_medium_claims(), 1);
    EXPECT_EQ(count_living_werewolves(), 1);
    EXPECT_EQ(count_living_non_werewolves(), 9);  // the madman is dead
    EXPECT_EQ(count_living_players(), 10);
    EXPECT_EQ(hunter_alive(), 1);
    // Once slot 3 dies, hunter_alive drops to 0, so slot 3 was the only hunter.
    kill(3);
    EXPECT_EQ(hunter_alive(), 0);
}
