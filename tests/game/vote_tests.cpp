#include "data/text_ids.hpp"
#include "game/ai/vote_choice.hpp"
#include "scenes/themes.hpp"
#include "scenes/vote.hpp"

#include "tests/game/village_fixture.hpp"

class VoteTest : public VillageTest {
protected:
    void SetUp() override {
        VillageTest::SetUp();
        seat_standard();
        current_day = 1;
        for (int i = 0; i < 16; ++i) players[i].vote = -1;
    }
    static void votes(std::initializer_list<std::pair<int, int>> v) {
        for (auto [voter, target] : v) players[voter].vote = target;
    }
};

// The slot with the highest sum, the lowest such slot on a tie, -1 when nobody received a vote.
TEST_F(VoteTest, MostVotedPlayerIsTheHighestSum) {
    auto most_voted = [] {
        count_votes();
        return most_voted_player();
    };
    kill(0);
    EXPECT_EQ(most_voted(), -1);
    votes({{1, 7}, {2, 7}, {3, 9}});
    EXPECT_EQ(most_voted(), 7);
    votes({{4, 9}});
    EXPECT_EQ(most_voted(), 7);  // tied 2 : 2, the lower slot
    votes({{5, 9}});
    EXPECT_EQ(most_voted(), 9);
    kill(5);  // a dead voter's vote does not count
    EXPECT_EQ(most_voted(), 7);
    kill(7);  // nor does a vote for the dead
    EXPECT_EQ(most_voted(), 9);
}

TEST_F(VoteTest, TheAuthorityHumanWeighsFiftyAndAHumanWithoutAVoteCountsNothing) {
    seat({Villager, Seer, Medium, Hunter, Werewolf, Werewolf, Madman, FirstVictim, Villager, Villager, Villager,
          Villager});
    kill(7);
    game_mode = Authority;
    players[0].vote = 3;
    run_vote();
    EXPECT_EQ(vote_tally[3] >= 50, true);
    EXPECT_EQ(execution_target, 3);
    EXPECT_EQ(players[3].marked_for_execution, 1);

    game_mode = Arcade;
    players[0].vote = -1;
    run_vote();
    int sum = 0;
    for (int i = 0; i < 16; ++i) sum += vote_tally[i];
    EXPECT_EQ(sum, 10);  // the ten living computer players
    EXPECT_EQ(players[0].vote, -1);
}

TEST_F(VoteTest, TiesAreSeenOnlyAmongTheLiving) {
    for (int i = 0; i < 16; ++i) vote_tally[i] = 0;
    vote_tally[3] = 2;
    vote_tally[8] = 2;
    EXPECT_EQ(vote_is_tied(), 1);
    vote_tally[8] = 3;
    EXPECT_EQ(vote_is_tied(), 0);
    kill(8);
    EXPECT_EQ(vote_is_tied(), 0);
    vote_tally[9] = 3;
    kill(3);
    vote_tally[10] = 3;
    EXPECT_EQ(vote_is_tied(), 1);
}

TEST_F(VoteTest, OneUnclaimedBlackTakesEveryVoteAndVotesForItsAccuser) {
    players[1].claimed_role = Seer;
    players[6].claimed_role = Seer;
    public_standing[9] = StandingBlack;
    players[9].black_called_by[1] = 1;
    players[9].black_called_by[6] = 1;
    kill(0);
    run_vote();
    for (int i = 1; i < 12; ++i) {
        if (i == 9) continue;
        EXPECT_EQ(players[i].vote, 9) << "voter " << i;
    }
    EXPECT_EQ(players[9].vote, 6);  // the highest-slot living accuser
    EXPECT_EQ(execution_target, 9);
}

// A werewolf that claims seer follows only its own black calls; when it has none it does not take up its
// partner's but votes among the credible black players.
TEST_F(VoteTest, AWerewolfSeerClaimantDoesNotFollowItsPartnersCalls) {
    players[1].claimed_role = Seer;
    players[4].claimed_role = Seer;  // werewolf e, no calls of its own
    players[5].claimed_role = Seer;  // its partner
    for (int x : {8, 9}) {
        public_standing[x] = StandingBlack;
        players[x].called_black = 1;
    }
    players[8].black_called_by[1] = 1;
    players[9].black_called_by[5] = 1;
    players[4].stance[5] = StanceDoubt;  // so the partner's call is not credible to e
    kill(0);
    run_vote();
    EXPECT_EQ(players[4].vote, 8);
}

// A werewolf partner who claims seer (the human can) may call the other werewolf black.
TEST_F(VoteTest, AWerewolfCalledBlackByItsPartnerVotesForAnotherBlack) {
    players[5].claimed_role = Seer;  // partner of werewolf 4
    players[1].claimed_role = Seer;
    for (int x : {4, 8}) public_standing[x] = StandingBlack;
    players[4].black_called_by[5] = 1;
    players[8].black_called_by[1] = 1;
    kill(0);
    run_vote();
    EXPECT_NE(players[4].vote, 4);
    EXPECT_TRUE(player_is_alive(players[4].vote));
}

TEST_F(VoteTest, CrowdedClaimsMakeEveryoneVoteForAnotherLivingClaimant) {
    for (int s : {1, 4, 6}) players[s].claimed_role = Seer;
    for (int s : {2, 5}) players[s].claimed_role = Medium;
    kill(0);
    kill(6);  // a dead claimant still counts in the pattern
    run_vote();
    for (int i = 1; i < 12; ++i) {
        if (players[i].dead) continue;
        int v = players[i].vote;
        EXPECT_NE(v, i);
        EXPECT_TRUE(player_is_alive(v));
        EXPECT_NE(players[v].claimed_role, -1) << "voter " << i << " voted " << v;
    }
}

TEST_F(VoteTest, CandidateChoiceFollowsTalkTrustAndTheShyQuirk) {
    kill(0);
    // Only one candidate, and it is shy toward a village-side voter: always taken.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        game_srand(seed);
        for (int i = 1; i < 12; ++i) public_standing[i] = i == 8 ? 0 : -1;
        players[8].quirk = 6;
        players[7].vote = -1;
        choose_vote_target(7, PlainUnjudged);
        EXPECT_EQ(players[7].vote, 8) << "seed " << seed;
    }
    // A trusted best gives way to the next candidate that is not trusted, whatever the keys.
    for (int i = 1; i < 12; ++i) public_standing[i] = 0, talk_count[i] = 0, players[i].quirk = 0;
    players[7].target_style = 1;
    for (int j = 0; j < 16; ++j) players[7].trust[j] = 90, players[7].stance[j] = StanceDoubt;
    players[7].trust[9] = 10;
    players[7].stance[9] = StanceTrust;  // the lowest key, but trusted: excluded from the plain set
    players[7].trust[10] = 20;
    choose_vote_target(7, PlainUnjudged);
    EXPECT_EQ(players[7].vote, 10);
    // Nothing in the set: any other living player.
    for (int i = 1; i < 12; ++i) public_standing[i] = -1;
    players[7].vote = -1;
    choose_vote_target(7, PlainUnjudged);
    EXPECT_NE(players[7].vote, -1);
    EXPECT_NE(players[7].vote, 7);
}

TEST_F(VoteTest, ATiedTrialVoteIsRepeatedThreeTimesThenTheLowerSlotIsNamed) {
    kill(0);
    current_message = TalkMessage{193, narrator, -1, -1, TagTrialVoteResult, 0, 1};
    moderator = 3;
    vote_round = 0;         // as every morning leaves it
    execution_decided = 1;  // the tally counts the votes as they stand
    for (int round = 1; round <= 4; ++round) {
        talk_queue_clear();
        votes({{1, 7}, {2, 7}, {3, 8}, {4, 8}, {5, 9}, {6, 10}, {7, 11}, {8, 1}, {9, 2}, {10, 3}, {11, 4}});
        run_vote();
        ASSERT_EQ(execution_target, 7);
        ASSERT_EQ(vote_is_tied(), 1);
        int before = vote_round;
        name_execution_candidate();
        std::vector<QueuedLine> q = queued_lines();
        ASSERT_FALSE(q.empty());
        if (before + 1 < 4) {
            // The human is dead: the moderator's re-vote call carries the repeat.
            ASSERT_EQ(q.size(), 1u);
            EXPECT_EQ(q[0].talk_id, 31);
            EXPECT_EQ(q[0].owner, 3);
            EXPECT_EQ(q[0].prpty, TagGoToVote);
        } else {
            EXPECT_EQ(q.back().talk_id, 288);
            EXPECT_EQ(q.back().tx, 7);
            EXPECT_EQ(q.back().prpty, TagCandidateNamed);
        }
    }
}

// The one re-vote rule of the trial vote and the vote theme: the round it leaves, and the call with the
// tag on the human's question, or on the moderator's remark when the human is dead.
TEST_F(VoteTest, ATieCallsTheVoteAgainWhileTheDayHasRevotesLeft) {
    moderator = 3;
    struct Case {
        bool human_alive, tied;
        int round, returned, round_after;
        std::vector<QueuedLine> lines;
    };
    const std::vector<QueuedLine> asked = {{31, 3, -1, TagNone, 0, 0}, {30, 0, -1, TagRevoteCall, 1, 0}};
    const std::vector<QueuedLine> remark = {{31, 3, -1, TagRevoteCall, 0, 0}};
    const Case cases[] = {
        {true, false, 2, 0, 1, {}},      // a clear result
        {true, true, 0, 1, 1, asked},    // the first tie of the day
        {true, true, 2, 1, 3, asked},    // the third repeat
        {false, true, 2, 1, 3, remark},  // the human dead: the remark carries the tag
        {true, true, 3, 0, 4, {}},       // no repeat left: the tally stands
    };
    for (const Case& c : cases) {
        players[0].dead = c.human_alive ? 0 : 1;
        for (int32_t& t : vote_tally) t = 0;
        vote_tally[2] = 4;
        vote_tally[7] = c.tied ? 4 : 5;
        vote_round = c.round;
        talk_queue_clear();
        EXPECT_EQ(repeat_tied_vote(TagRevoteCall), c.returned) << "round " << c.round;
        EXPECT_EQ(vote_round, c.round_after) << "round " << c.round;
        EXPECT_EQ(queued_lines(), c.lines) << "round " << c.round;
    }
}

TEST_F(VoteTest, LastWordsFixTheExecutionAndHandTheTurnOn) {
    kill(0);
    current_message = TalkMessage{288, 5, 9, -1, TagCandidateNamed, 0, 0};
    struct Case {
        int claimed;
        std::vector<int> other_seers;
        int line;  // the candidate's own line
    };
    const Case cases[] = {
        {Seer, {}, 292},        // one seer claim, no medium claims: nothing to add
        {Seer, {6}, 293},       // a living rival: execute it after me
        {Medium, {}, 292},      // the only medium claimant
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 16; ++i) players[i].claimed_role = -1;
        players[9].claimed_role = c.claimed;
        for (int s : c.other_seers) players[s].claimed_role = Seer;
        execution_target = 9;
        execution_decided = 0;
        talk_queue_clear();
        candidate_last_words();
        std::vector<QueuedLine> q = queued_lines();
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q[0].talk_id, c.line);
        EXPECT_EQ(q[0].owner, 9);
        EXPECT_EQ(q.back().prpty, TagNextSpeaker);
        EXPECT_EQ(execution_decided, 1);
    }
    // Nobody named: only the narrator's silence with the next-speaker tag.
    execution_target = -1;
    talk_queue_clear();
    candidate_last_words();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{{0, narrator, -1, TagNextSpeaker, 0, 0}}));
}

TEST_F(VoteTest, BlackCounts) {
    players[3].claimed_role = Seer;
    players[4].claimed_role = Medium;
    for (int s : {3, 4, 8, 9}) public_standing[s] = StandingBlack;
    public_standing[10] = StandingBoth;
    public_standing[11] = StandingWhite;
    kill(9);
    EXPECT_EQ(count_black_living(), 4);
    EXPECT_EQ(count_black_claimants(), 2);
    EXPECT_EQ(count_black_seer_claimants(), 1);
    EXPECT_EQ(count_black_medium_claimants(), 1);
    EXPECT_EQ(count_black_present(), 5);
}

// The candidate's last words by the claims made in the game and those still living: its own line, and
// the listener's line fixing the execution where the candidate leaves it standing; the last line
// carries the turn on, and the execution is decided.
TEST_F(VoteTest, TheCandidatesLastWordsFollowTheClaimsStillStanding) {
    constexpr int candidate = 9, listener = 10;
    const auto fixed = [](int line) {
        return std::vector<QueuedLine>{{line, candidate, -1, TagNone, 0, 0},
                                       {290, listener, candidate, TagNextSpeaker, 0, 0}};
    };
    const auto alone = [](int line) { return std::vector<QueuedLine>{{line, candidate, -1, TagNextSpeaker, 0, 0}}; };
    struct Case {
        const char* what;
        int claimed;
        std::vector<int> seers, mediums, dead;  // the other claimants, and who of the village is dead
        std::vector<QueuedLine> lines;
    };
    const Case cases[] = {
        {"the only seer claim", Seer, {}, {}, {}, fixed(292)},
        {"the only seer claim, a medium claim living", Seer, {}, {2}, {}, alone(294)},
        {"the only seer claim, three medium claims living", Seer, {}, {2, 3, 11}, {}, alone(294)},
        {"the only seer claim, its medium claim dead", Seer, {}, {2}, {2}, fixed(292)},
        {"a rival seer claim living", Seer, {6}, {}, {}, alone(293)},
        {"a rival seer claim dead", Seer, {6}, {}, {6}, fixed(292)},
        {"two rival seer claims, one living", Seer, {6, 7}, {}, {7}, alone(293)},
        {"two rival seer claims, both dead", Seer, {6, 7}, {}, {6, 7}, fixed(292)},
        {"the only medium claim", Medium, {}, {}, {}, fixed(292)},
        {"a rival medium claim living", Medium, {}, {2}, {}, alone(293)},
        {"a rival medium claim dead", Medium, {}, {2}, {2}, alone(293)},  // every claim of the game counts
        {"nobody left to fix it", Seer, {}, {}, {1, 2, 3, 4, 6, 7, 8, 10, 11}, alone(292)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 16; ++i) {
            players[i].claimed_role = -1;
            players[i].dead = i == 0 || !players[i].in_game;
        }
        players[candidate].claimed_role = c.claimed;
        for (int s : c.seers) players[s].claimed_role = Seer;
        for (int s : c.mediums) players[s].claimed_role = Medium;
        for (int s : c.dead) kill(s);
        PlayerState& l = players[listener];
        l.discussion_base_plain = l.discussion_base_claimed = l.discussion_base_role = 1000;  // the first listener
        current_message = TalkMessage{288, 5, candidate, -1, TagCandidateNamed, 0, 0};
        execution_target = candidate;
        execution_decided = 0;
        talk_queue_clear();
        candidate_last_words();
        EXPECT_EQ(queued_lines(), c.lines);
        EXPECT_EQ(execution_decided, 1);
    }
}

// With nobody named by the trial vote, each step of the discussion's execution talk says only the
// narrator's silence and hands the turn on: no re-vote is called and no execution is fixed.
TEST_F(VoteTest, NoCandidateLeavesTheExecutionTalkSilent) {
    kill(0);
    theme = ThemeDiscussion;
    const struct {
        int line, owner, tag;
    } steps[] = {
        {LineTrialVoteResult, narrator, TagTrialVoteResult},  // the trial vote's table
        {288, 5, TagCandidateNamed},                          // the candidate named
        {51, 0, TagLastWords},                                // the human candidate's pass
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tag);
        for (int32_t& t : vote_tally) t = 0;  // a tie of nobody
        vote_round = 1;
        execution_target = -1;
        execution_decided = 0;
        talk_queue_clear();
        current_message = TalkMessage{s.line, int8_t(s.owner), -1, -1, uint8_t(s.tag), 0, 0};
        run_theme_step();
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{{LineSilence, narrator, -1, TagNextSpeaker, 0, 0}}));
        EXPECT_EQ(vote_round, 1);
        EXPECT_EQ(execution_decided, 0);
    }
}
