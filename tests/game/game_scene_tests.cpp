#include "game/ai/night_choices.hpp"
#include "tests/game/village_fixture.hpp"
#include "ui/message_window.hpp"

class GameSceneTest : public VillageTest {
protected:
    void SetUp() override {
        VillageTest::SetUp();
        seat_standard();
    }
    // Enters the phase as the scene does after a fade-out.
    static void enter(int phase, int day) {
        game_phase = phase;
        current_day = day;
        game_phase_enter();
    }
};

TEST_F(GameSceneTest, TheWinCheck) {
    EXPECT_EQ(check_winner(), 0);
    for (int s : {0, 1, 2, 3, 7, 8, 9}) kill(s);  // left: wolves 4, 5; madman 6; villagers 10, 11
    EXPECT_EQ(check_winner(), 0);
    kill(10);
    EXPECT_EQ(check_winner(), WinnerWerewolves);  // two wolves against the madman and one villager
    kill(4);
    kill(5);
    EXPECT_EQ(check_winner(), WinnerVillage);
}

TEST_F(GameSceneTest, TheFirstMorningReportsTheFirstDayVictim) {
    attack_targets[0] = 0;
    guard_targets[0] = 0;  // no guard check on the first morning
    enter(Morning, 1);
    EXPECT_EQ(queued_ids(), (std::vector<int>{11, 12, 9, 10}));
    EXPECT_EQ(players[0].dead, 1);
    EXPECT_EQ(death_log.player[0], 0);
    EXPECT_EQ(death_log.day[0], 0);
    EXPECT_EQ(death_log.cause[0], Attacked);
    EXPECT_EQ(players[0].death_day, 0);
    EXPECT_EQ(game_stats[0].counters[StatTimesAttacked], 1);
    EXPECT_EQ(execution_target, -1);
    EXPECT_EQ(vote_round, 0);
}

TEST_F(GameSceneTest, MorningReports) {
    struct Case {
        const char* what;
        int victim, guarded;
        std::vector<int> lines;
        int logged;  // the victim's death-log entries
    };
    const Case cases[] = {
        {"killed", 8, 9, {11, 12}, 1},
        {"guarded", 8, 8, {11, 13}, 0},
        {"the attacked hunter still guards this morning", 3, 3, {11, 13}, 0},
        {"no victim", -1, 9, {11, 13}, 0},
        {"a victim outside the village is nobody", 40, 9, {11, 13}, 0},
        {"a victim who is already dead is nobody", 7, 9, {11, 13}, 1},
    };
    for (const Case& c : cases) {
        deal(3, Arcade, Villager);
        seat_standard();
        kill(0);
        death_log_add(0, 0, Attacked);
        if (c.victim == 7) {
            kill(7);
            death_log_add(7, 1, Executed);
        }
        attack_targets[2] = c.victim;
        guard_targets[2] = c.guarded;
        enter(Morning, 3);
        EXPECT_EQ(queued_ids(), c.lines) << c.what;
        int entries = 0;
        for (int k = 0; k < 16; ++k)
            if (death_log.player[k] == c.victim && is_named_character(c.victim)) ++entries;
        EXPECT_EQ(entries, c.logged) << c.what;
        if (c.lines.back() == 13) {
            EXPECT_EQ(attack_targets[2], -1) << c.what;
        }
        if (c.victim == c.guarded) {
            EXPECT_EQ(game_stats[3].counters[StatGuardsSucceeded], 1) << c.what;
        }
    }
}

TEST_F(GameSceneTest, EveryMorningStoresTheVoteAndClearsTheDay) {
    deal(4, FreePlay, FirstVictim);
    enter(Morning, 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(players[i].vote_history[0], -1);
    // The seventeenth entry holds the vote of day index 15, written in the morning of day 16.
    players[5].vote = 9;
    players[5].marked_for_execution = 1;
    players[5].topic_used[IntentVoteTopic] = 1;
    attack_targets[15] = -1;
    enter(Morning, 16);
    EXPECT_EQ(players[5].vote_history[16], 9);
    EXPECT_EQ(players[5].vote, -1);
    EXPECT_EQ(players[5].marked_for_execution, 0);
    EXPECT_EQ(players[5].topic_used[IntentVoteTopic], 0);
}

TEST_F(GameSceneTest, TheModeratorStaysWhileAliveAndNeverIsTheHuman) {
    public_standing[7] = StandingWhiteTwice;
    EXPECT_EQ(choose_moderator(), 7);
    moderator = 7;
    public_standing[7] = StandingBlack;
    EXPECT_EQ(choose_moderator(), 7);
    kill(7);
    public_standing[9] = StandingWhite;
    players[9].claimed_role = Seer;
    public_standing[10] = StandingWhite;
    EXPECT_EQ(choose_moderator(), 10);  // white and unclaimed comes before white and claimed
    // Nobody but the human alive: no moderator, and no draw from an empty tier.
    for (int i = 1; i < 12; ++i) kill(i);
    players[0].dead = 0;
    moderator = -1;
    EXPECT_EQ(choose_moderator(), -1);
}

TEST_F(GameSceneTest, ExecutionsNeedADayAndAPlayer) {
    execution_target = 5;
    enter(Evening, 0);
    EXPECT_EQ(players[5].dead, 0);  // the prologue executes nobody
    execution_target = -1;
    enter(Evening, 2);
    EXPECT_EQ(executed_by_day[2], -1);
    EXPECT_EQ(queued_ids(), std::vector<int>{11});
    execution_target = 6;
    enter(Evening, 3);
    EXPECT_EQ(queued_ids(), (std::vector<int>{11, 14}));
    EXPECT_EQ(players[6].dead, 1);
    EXPECT_EQ(executed_by_day[3], 6);
    EXPECT_EQ(death_log.cause[0], Executed);
    EXPECT_EQ(death_log.day[0], 3);
}

TEST_F(GameSceneTest, NightResolutionFillsEveryTableOnce) {
    kill(0);
    current_day = 0;
    resolve_night();
    EXPECT_EQ(attack_targets[0], 0);  // the first-day victim, even though the slot died earlier here
    EXPECT_NE(divination_targets[0], -1);
    EXPECT_EQ(players[2].last_night_target[0], 0);  // the medium reads the first-day victim

    current_day = 2;
    executed_by_day[2] = 4;
    kill(4);
    attack_targets[2] = 9;  // chosen by a human werewolf: kept
    guard_targets[2] = 8;   // chosen by a human hunter: kept
    resolve_night();
    EXPECT_EQ(attack_targets[2], 9);
    EXPECT_EQ(guard_targets[2], 8);
    EXPECT_EQ(players[2].verdicts[4], VerdictWerewolf);

    kill(5);  // no werewolf left: no attack
    current_day = 3;
    resolve_night();
    EXPECT_EQ(attack_targets[3], -1);
}

TEST_F(GameSceneTest, TheHumansNightWindows) {
    struct Case {
        int role, day;
        bool window;
    };
    const Case cases[] = {{Seer, 0, true},    {Seer, 2, true},  {Medium, 0, false}, {Medium, 1, true},
                          {Hunter, 0, false}, {Hunter, 1, true}, {Villager, 2, false}};
    for (const Case& c : cases) {
        deal(5, FreePlay, c.role);
        close_all_windows();
        enter(Night, c.day);
        talk_queue_clear();
        game_step.value = StepLineRead;
        run_step_machine();
        EXPECT_EQ(human_pending == 1, c.window) << c.role << " day " << c.day;
        EXPECT_EQ(find_window(SystemMessageWindow, 0) != -1, c.window) << c.role << " day " << c.day;
        if (!c.window) {
            EXPECT_EQ(game_step.value, StepPhaseOver);
        }
        // A human who already chose tonight's target gets no window.
        deal(5, FreePlay, c.role);
        close_all_windows();
        enter(Night, c.day);
        players[0].last_night_target[c.day] = 4;
        talk_queue_clear();
        game_step.value = StepLineRead;
        run_step_machine();
        EXPECT_EQ(human_pending, 0);
    }
}

// A dead human werewolf has no night talk: the night queues only its banner, and the night
// resolution still chooses the living partner's victim.
TEST_F(GameSceneTest, ADeadHumanWerewolfsNightHasNoTalkButAnAttack) {
    seat({Werewolf, Seer, Medium, Hunter, Werewolf, Villager, Madman, FirstVictim, Villager, Villager, Villager,
          Villager});
    kill(7);
    kill(0);
    executed_by_day[2] = 0;
    enter(Night, 2);
    EXPECT_EQ(theme, ThemeWolfNightTalk);
    EXPECT_EQ(queued_ids(), std::vector<int>{11});
    resolve_night();
    int v = attack_targets[2];
    ASSERT_NE(v, -1);
    EXPECT_TRUE(player_is_alive(v));
    EXPECT_NE(players[v].role, Werewolf);
}

// A turn that ends with nothing queued (a command of the human's that says nothing) goes on as a theme
// that queued nothing does: the next theme is announced, the human's night window opens and waits, or
// the phase fades out.
TEST_F(GameSceneTest, ATurnThatQueuedNothingGoesOnAsAThemeThatQueuedNothing) {
    struct Case {
        const char* what;
        int role, phase, theme;
        std::vector<int> queued;  // right after the step that found the queue empty
        // Once the scene has settled: the talk line and the system message on screen (-1 none), the
        // action of the focused menu (-1 none), whether the human is waited for, whether the phase ends.
        int talk, message, menu_action;
        bool waits, fades_out;
    };
    const Case cases[] = {
        {"the reports", Villager, Daytime, ThemeReports, {28}, 28, -1, -1, false, false},
        {"the vote, the day's last theme", Villager, Daytime, ThemeVote, {}, -1, -1, -1, false, true},
        {"the seer's night", Seer, Night, ThemeDayOver, {}, -1, 6, ActionNightDivinePrompt, true, false},
        {"the hunter's night", Hunter, Night, ThemeDayOver, {}, -1, 21, ActionNightGuardPrompt, true, false},
        {"a villager's night", Villager, Night, ThemeDayOver, {}, -1, -1, -1, false, true},
        {"the evening", Villager, Evening, ThemeDayOver, {}, -1, -1, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deal(5, FreePlay, c.role);
        enter(c.phase, 1);
        fade_init();
        // The human's turn is over and said nothing: no window, nothing queued.
        theme = c.theme;
        close_all_windows();
        talk_queue_clear();
        human_pending = 0;
        game_step.value = StepHumanTurn;
        run_step_machine();
        ASSERT_EQ(game_step.value, StepOpenLine);
        run_step_machine();
        EXPECT_EQ(queued_ids(), c.queued);
        for (int t = 0; t < 120; ++t) {
            run_step_machine();
            animate_portraits();
        }
        const int talk = find_window(TalkWindow, 0), message = find_window(SystemMessageWindow, 0);
        const int menu = find_focused_window();
        EXPECT_EQ(talk >= 0 ? message_windows[talk].subject : -1, c.talk);
        EXPECT_EQ(message >= 0 ? message_windows[message].subject : -1, c.message);
        EXPECT_EQ(menu >= 0 && message_windows[menu].role == MenuWindow ? message_windows[menu].action : -1,
                  c.menu_action);
        EXPECT_EQ(human_pending == 1, c.waits);
        EXPECT_EQ(fade_counters[FadeOut].active != 0, c.fades_out);
        EXPECT_EQ(game_phase, c.phase);
    }
}
