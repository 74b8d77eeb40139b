/*
 * Tests the talk queue and the effects of shown seer results on the village fixture. The say
 * helpers fill a fixed queue of lines, and pop or clear empties it, while each speaker's talk
 * count rises. show_result then sets the current message and applies its effects, to check public
 * standing, caller records and the black result state. The last test checks the claim recount.
 */
#include "tests/game/village_fixture.hpp"

using TalkQueueTest = VillageTest;

TEST_F(TalkQueueTest, AFullQueueDropsTheLineButCountsTheTalk) {
    // Each say returns the slot it filled, counting up from 0.
    for (int i = 0; i < talk_queue_size; ++i) ASSERT_EQ(say(3, 100 + i, 0, 0), i);
    EXPECT_EQ(talk_count[3], 64);
    // With every slot full, the line is refused (-1) and slot 63 keeps talk 163, yet the speaker's
    // count and the overflow counter still rise.
    EXPECT_EQ(say_about_tagged(3, 999, 4, TagVouch, 0, 0), -1);
    EXPECT_EQ(talk_count[3], 65);
    EXPECT_EQ(talk_queue[63].talk_id, 163);
    EXPECT_EQ(talk_queue_overflows, 1);

    // A pop shifts each line down one slot, so 101 reaches slot 0 and 163 reaches 62, and it
    // resets the freed last slot.
    talk_queue_pop();
    EXPECT_EQ(talk_queue[0].talk_id, 101);
    EXPECT_EQ(talk_queue[62].talk_id, 163);
    EXPECT_EQ(talk_queue[63].talk_id, -1);
    EXPECT_EQ(talk_queue[63].prpty, TagNone);
}

TEST_F(TalkQueueTest, SayOperationsFillTheirFieldsAndAPopEmptiesAQueueOfOne) {
    say(narrator, 11, 0, 0);
    say_about(5, 12, 5, 0, 0);
    say_tagged(2, 25, TagRunTheme, 1, 0);
    say_about_tagged(7, 261, 8, TagSeerBlack, 0, 1);
    // Fields are talk id, speaker, target (-1 when none is given), tag and the two trailing
    // arguments.
    const std::vector<QueuedLine> want = {{11, narrator, -1, TagNone, 0, 0},
                                          {12, 5, 5, TagNone, 0, 0},
                                          {25, 2, -1, TagRunTheme, 1, 0},
                                          {261, 7, 8, TagSeerBlack, 0, 1}};
    EXPECT_EQ(queued_lines(), want);
    for (const TalkMessage& m : talk_queue)
        if (m.talk_id != -1) {
            EXPECT_EQ(m.ty, -1);
        }
    EXPECT_EQ(talk_count[narrator], 1);

    talk_queue_clear();
    say(1, 22, 0, 0);
    talk_queue_pop();
    EXPECT_EQ(talk_queue[0].talk_id, -1);
    talk_queue_pop();  // popping an empty queue stays empty
    EXPECT_TRUE(queued_lines().empty());
}

// Shows one seer result as the Game scene does: the statement becomes the current message.
static void show_result(int seer, int target, int tag) {
    // A black result uses talk 261 and any other tag uses 259.
    current_message = TalkMessage{tag == TagSeerBlack ? 261 : 259, int8_t(seer), int8_t(target), -1, uint8_t(tag), 0, 0};
    apply_line_effects();
}

TEST_F(TalkQueueTest, PublicStandingFollowsTheSeerResults) {
    struct Case {
        std::vector<int> tags;
        std::vector<int> standings;
    };
    // For example, white results from seers 1 and 2 give -1 then -2, and repeats keep that value,
    // while black then white gives 1 then 2.
    const Case cases[] = {
        {{TagSeerWhite, TagSeerWhite, TagSeerWhite, TagSeerWhite}, {-1, -2, -1, -2}},
        {{TagSeerBlack, TagSeerWhite, TagSeerBlack}, {1, 2, 2}},
        {{TagSeerWhite, TagSeerBlack}, {-1, 2}},
        {{TagSeerWhite, TagSeerWhite, TagSeerBlack}, {-1, -2, 2}},
        {{TagSeerBlack, TagSeerBlack}, {1, 1}},
    };
    for (const Case& c : cases) {
        deal(2, Arcade, Villager);
        for (size_t k = 0; k < c.tags.size(); ++k) {
            // The seer alternates between 1 and 2, and the target is always 9.
            show_result(1 + int(k % 2), 9, c.tags[k]);
            EXPECT_EQ(public_standing[9], c.standings[k]) << "step " << k;
        }
    }
}

TEST_F(TalkQueueTest, BlackAndWhiteCallersAreRecordedOnlyBeforeTheFirstBlackCall) {
    show_result(3, 9, TagSeerWhite);
    EXPECT_EQ(players[9].white_called_by[3], 1);
    EXPECT_EQ(black_result_state, 0);
    // Only the first black caller is recorded, and later callers of either colour are not, but
    // black_results_today counts both blacks.
    show_result(1, 9, TagSeerBlack);
    show_result(2, 9, TagSeerBlack);
    show_result(6, 9, TagSeerWhite);
    EXPECT_EQ(players[9].called_black, 1);
    EXPECT_EQ(players[9].black_called_by[1], 1);
    EXPECT_EQ(players[9].black_called_by[2], 0);
    EXPECT_EQ(players[9].white_called_by[6], 0);
    EXPECT_EQ(black_results_today, 2);
    EXPECT_EQ(black_result_state, 1);

    // A state of 2 stays 2 after a further black result.
    black_result_state = 2;
    show_result(1, 8, TagSeerBlack);
    EXPECT_EQ(black_result_state, 2);
}

// A result without a target (tx -1) names nobody, and is no result.
TEST_F(TalkQueueTest, AResultWithoutATargetChangesNothing) {
    show_result(1, -1, TagSeerBlack);
    show_result(1, -1, TagSeerWhite);
    EXPECT_EQ(black_results_today, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(public_standing[i], 0);
}

TEST_F(TalkQueueTest, TheClaimRecountFreesOnlyLivingUnclaimedPlayers) {
    // Player 2 claims and player 7 is dead, so the recount clears only the flags of living
    // unclaimed players.
    for (int i = 0; i < 12; ++i) a_f[i] = 1;
    players[2].claimed_role = Seer;
    kill(7);
    update_claim_count();
    EXPECT_EQ(claim_total, 1);
    EXPECT_EQ(previous_claim_total, 0);
    EXPECT_EQ(a_f[1], 0);
    EXPECT_EQ(a_f[2], 1);  // the claimant
    EXPECT_EQ(a_f[7], 1);  // dead

    for (int i = 0; i < 12; ++i) a_f[i] = 1;
    // A second recount with the same total leaves the flags alone.
    update_claim_count();  // unchanged total
    EXPECT_EQ(a_f[1], 1);
}
