#include "game/turns.hpp"
#include "scenes/themes.hpp"

#include "scenes/vote.hpp"
#include "tests/game/village_fixture.hpp"
#include "ui/message_window.hpp"

class ThemesTest : public VillageTest {
protected:
    void SetUp() override {
        VillageTest::SetUp();
        seat_standard();
        kill(0);
        current_day = 1;
        game_phase = Daytime;
        moderator = 3;
    }
    static void read_line(int talk_id, int owner, int prpty) {
        current_message = TalkMessage{talk_id, int8_t(owner), -1, -1, uint8_t(prpty), 0, 0};
    }
};

TEST_F(ThemesTest, TopDiceGoesToTheHighestScoreAndTiesToTheLowerSlot) {
    int exclusion[16] = {};
    for (int i = 0; i < 16; ++i) players[i].dice = -1;
    players[4].dice = -1;  // living, but -1 while no best is found: skipped
    players[5].dice = 3;
    players[6].dice = 3;
    players[7].dice = -1;
    players[8].dice = 2;
    EXPECT_EQ(pick_top_dice(exclusion), 5);
    exclusion[5] = 1;
    EXPECT_EQ(pick_top_dice(exclusion), 6);
    exclusion[6] = 1;
    EXPECT_EQ(pick_top_dice(exclusion), 8);
    exclusion[8] = 1;
    // Once a best exists, a later -1 competes by value: 9 at -2 loses to 7 at -1.
    players[9].dice = -2;
    players[4].dice = -3;
    EXPECT_EQ(pick_top_dice(exclusion), 7);
    for (int i = 1; i < 12; ++i) exclusion[i] = 1;
    EXPECT_EQ(pick_top_dice(exclusion), -1);
}

TEST_F(ThemesTest, TalkDiceByKind) {
    talk_count[6] = 40;
    roll_talk_dice(2, 5);
    EXPECT_EQ(players[0].dice, -1);  // dead
    EXPECT_LT(players[6].dice, 0);
    EXPECT_GE(players[7].dice, players[7].discussion_base_plain + 2 - talk_count[7]);
    roll_talk_dice(3, 4);
    for (int i = 1; i < 12; ++i) {
        EXPECT_GE(players[i].dice, players[i].dice_base[3] + 3);
        EXPECT_LE(players[i].dice, players[i].dice_base[3] + 18);
    }
    EXPECT_EQ(roll_dice(0, 7), 7);
}

TEST_F(ThemesTest, ThemesFollowEachOther) {
    const int chain[][2] = {{ThemeSilence, ThemeDayOver}, {ThemeGreetings, ThemeSituation},
                            {ThemeSituation, ThemeReports}, {ThemeReports, ThemeDiscussion},
                            {ThemeDiscussion, ThemeClosing}, {ThemeClosing, ThemeVote},
                            {ThemeVote, ThemeDayOver}, {ThemeDayOver, ThemeDayOver},
                            {ThemeWolfNightTalk, ThemeWolfNightTalk}};
    for (const auto& step : chain) {
        theme = step[0];
        advance_theme();
        EXPECT_EQ(theme, step[1]) << step[0];
    }
}

TEST_F(ThemesTest, AnnouncementsOpenEachThemeAndClearTheTurns) {
    const int lines[][2] = {{ThemeGreetings, 25}, {ThemeSituation, 26}, {ThemeReports, 27},
                            {ThemeDiscussion, 28}, {ThemeClosing, 29}};
    for (const auto& l : lines) {
        talk_queue_clear();
        a_f[5] = 1;
        talk_count[5] = 3;
        theme = l[0];
        announce_theme();
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{{l[1], 3, -1, TagRunTheme, 0, 0}}));
        EXPECT_EQ(a_f[5], 0);
        EXPECT_EQ(talk_count[5], 0);
    }
    // Without a moderator (no living computer player was left to choose) the narrator announces.
    moderator = -1;
    talk_queue_clear();
    theme = ThemeReports;
    announce_theme();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{{27, narrator, -1, TagRunTheme, 0, 0}}));
}

TEST_F(ThemesTest, TheVoteThemeWithTheHumanDeadRunsTheNarratorsVoteLines) {
    theme = ThemeVote;
    vote_round = 0;
    announce_theme();
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{{192, narrator, -1, TagRunVote, 0, 0},
                                                       {194, narrator, -1, TagVoteResult, 0, 1}}));
    talk_queue_clear();
    execution_decided = 1;
    announce_theme();
    EXPECT_EQ(queued_ids(), std::vector<int>{197});
}

TEST_F(ThemesTest, ATiedVoteIsRepeatedUntilTheThirdRepeat) {
    theme = ThemeVote;
    vote_round = 0;
    for (int i = 0; i < 16; ++i) vote_tally[i] = 0;
    vote_tally[2] = vote_tally[7] = 4;
    read_line(196, narrator, TagVoteResult);
    for (int repeat = 1; repeat <= 3; ++repeat) {
        talk_queue_clear();
        theme_vote();
        EXPECT_EQ(vote_round, repeat);
        EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{{31, 3, -1, TagRevoteCall, 0, 0}}));
    }
    talk_queue_clear();
    theme_vote();  // round 4: the tally stands
    EXPECT_EQ(vote_round, 4);
    EXPECT_TRUE(queued_lines().empty());

    vote_tally[7] = 5;
    vote_round = 2;
    theme_vote();
    EXPECT_EQ(vote_round, 1);
    EXPECT_TRUE(queued_lines().empty());
}

TEST_F(ThemesTest, GreetingsComeOnlyFromATopScorerOtherThanTheModeratorAndTheHuman) {
    int greeted = 0, silent = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        game_srand(seed);
        talk_queue_clear();
        read_line(25, 3, TagRunTheme);
        theme_greetings();
        int top = -1;
        for (int i = 0; i < 16; ++i)
            if (player_is_alive(i) && (top == -1 || players[i].dice > players[top].dice)) top = i;
        std::vector<QueuedLine> q = queued_lines();
        if (top == 3) {
            EXPECT_TRUE(q.empty());
            ++silent;
        } else {
            ASSERT_EQ(q.size(), 1u);
            EXPECT_EQ(q[0].talk_id, 22);
            EXPECT_EQ(q[0].owner, top);
            ++greeted;
        }
    }
    EXPECT_GT(greeted, 0);
    EXPECT_GT(silent, 0);
}

TEST_F(ThemesTest, HandOverTagsTheLastLineOrTheNarratorsSilence) {
    int q = say(5, 260, 0, 0);
    hand_over(q, TagNextTurn);
    hand_over(-1, TagNextSpeaker);
    EXPECT_EQ(queued_lines(), (std::vector<QueuedLine>{{260, 5, -1, TagNextTurn, 0, 0},
                                                       {0, narrator, -1, TagNextSpeaker, 0, 0}}));
}

TEST_F(ThemesTest, TheHumansTurnInTheDiscussionOpensItsPrompt) {
    seat({Villager, Seer, Medium, Hunter, Werewolf, Werewolf, Madman, FirstVictim, Villager, Villager, Villager,
          Villager});
    players[0].dead = 0;
    kill(7);
    theme = ThemeDiscussion;
    bool prompted = false;
    for (uint32_t seed = 1; seed <= 50 && !prompted; ++seed) {
        game_srand(seed);
        close_all_windows();
        human_pending = 0;
        a_f[0] = 0;
        read_line(28, 3, TagRunTheme);
        theme_discussion();
        prompted = human_pending == 1;
    }
    // The computer players have no plans yet, so the human is the only one who can speak.
    ASSERT_TRUE(prompted);
    EXPECT_NE(find_window(TalkWindow, 0), -1);
    EXPECT_NE(find_window(MenuWindow, CommandMenu), -1);
    EXPECT_EQ(message_windows[find_focused_window()].kind, CommandMenu);
}

// The head of the queue shown and read as the Game scene does (its steps 3 and 6): its talk window
// opens, its effects apply and the vote it starts runs; the player reads it on, and the theme handles
// its tag.
static void read_next_line() {
    const TalkMessage m = talk_queue[0];
    ASSERT_NE(m.talk_id, -1);
    open_talk_line(m.talk_id, 0, m.owner, m.tx, m.ty, m.auto_close, m.full_screen);
    current_message = m;
    talk_queue_pop();
    update_claim_count();
    apply_line_effects();
    if (m.prpty == TagRunVote) run_vote();
    close_windows_of_role(TalkWindow, 0);
    run_theme_step();
}

static int open_windows() {
    int n = 0;
    for (const MessageWindow& w : message_windows) n += w.in_use;
    return n;
}

// A tied trial vote in the discussion is called again: a living human is asked whom to vote for, and a
// dead human's village votes again at once, with the re-vote's table naming the next candidate.
TEST_F(ThemesTest, ATiedTrialVoteGoesToTheVoteWithTheHumanOrWithoutIt) {
    struct Case {
        bool human_alive;
        std::vector<QueuedLine> call;  // the re-vote call the tie queues
    };
    const Case cases[] = {
        {true, {{31, 3, -1, TagNone, 0, 0}, {30, 0, -1, TagGoToVote, 1, 0}}},
        {false, {{31, 3, -1, TagGoToVote, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.human_alive ? "the human alive" : "the human dead");
        players[0].dead = c.human_alive ? 0 : 1;
        theme = ThemeDiscussion;
        vote_round = 0;  // as every morning leaves it
        execution_decided = 0;
        close_all_windows();
        human_pending = 0;
        talk_queue_clear();
        for (int32_t& t : vote_tally) t = 0;
        vote_tally[2] = vote_tally[7] = 4;
        execution_target = 2;
        read_line(LineTrialVoteResult, narrator, TagTrialVoteResult);
        run_theme_step();
        ASSERT_EQ(queued_lines(), c.call);
        EXPECT_EQ(vote_round, 1);

        while (queued_lines().size() > 1) read_next_line();
        read_next_line();  // the call that carries the tag
        if (c.human_alive) {
            // The call stays on screen under the command menu of the vote; nothing more is said yet.
            EXPECT_EQ(human_pending, 1);
            EXPECT_TRUE(queued_lines().empty());
            const int talk = find_window(TalkWindow, 0);
            ASSERT_NE(talk, -1);
            EXPECT_EQ(message_windows[talk].subject, 30);
            const int menu = find_focused_window();
            ASSERT_NE(menu, -1);
            EXPECT_EQ(message_windows[menu].kind, CommandMenu);
            EXPECT_EQ(message_windows[menu].action, ActionVoteNow);
            continue;
        }
        // No prompt: the windows close and the narrator's vote lines follow, the table on the whole screen.
        EXPECT_EQ(human_pending, 0);
        EXPECT_EQ(open_windows(), 0);
        ASSERT_EQ(queued_lines(), (std::vector<QueuedLine>{{LineVillageVotes, narrator, -1, TagRunVote, 0, 0},
                                                           {LineRevoteResult, narrator, -1, TagTrialVoteResult, 0, 1}}));
        // The village votes again: every living player casts one vote for a living player.
        read_next_line();
        int cast = 0;
        for (int i = 0; i < player_slot_count; ++i) {
            cast += vote_tally[i];
            if (vote_tally[i] > 0) {
                EXPECT_TRUE(player_is_alive(i)) << i;
            }
        }
        EXPECT_EQ(cast, count_living_players());
        EXPECT_TRUE(player_is_alive(execution_target));
        // Its table names the candidate, or calls the vote once more while the tie stands.
        const int tied = vote_is_tied();
        read_next_line();
        const std::vector<QueuedLine> q = queued_lines();
        ASSERT_FALSE(q.empty());
        if (tied) {
            EXPECT_EQ(q.back().prpty, TagGoToVote);
            EXPECT_EQ(vote_round, 2);
        } else {
            EXPECT_EQ(q.back(), (QueuedLine{288, q.back().owner, int(execution_target), TagCandidateNamed, 0, 0}));
            EXPECT_EQ(vote_round, 1);
        }
    }
}
