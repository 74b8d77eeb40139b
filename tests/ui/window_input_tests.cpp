// The focused window's input, tick by tick as the scenes run it: talk lines advance and close behind
// their guards; menus move their cursor by the rules of their kind and scene.
#include "tests/ui/ui_fixture.hpp"

// Every test seats a player in slot 3, the speaker that open_talk_now passes.
class WindowInputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        seat(3, "リゲル");
    }
    // A talk line opened in this tick (after the input, as the Game scene does), then drawn.
    static void open_talk_now(int auto_close = 0) {
        open_talk(20, 3, -1, auto_close);
        // The draw gives the new window its first frame. The guard counts in these tests start
        // from it.
        draw();
    }
    static int talk_slot() { return find_window(TalkWindow, 0); }
    static const MessageWindow& focused() { return message_windows[find_focused_window()]; }
};

TEST_F(WindowInputTest, DecideFirstShowsTheWholeLineThenClosesItEachBehindThreeDraws) {
    open_talk_now();
    struct Step {
        int32_t buttons;
        int complete;  // text_complete after the tick
        int open;      // the talk window still open
        int sounds;
    };
    // Decide is pressed on every other tick, so each press is new, and each tick includes a draw.
    // A press before the window's third draw is ignored. A press on an incomplete text only
    // completes it. After completion, a press is ignored until the complete guard has passed.
    const Step steps[] = {
        {Decide, 0, 1, 0},  // drawn once: held
        {0, 0, 1, 0},
        {Decide, 1, 1, 0},  // drawn three times: the whole text
        {0, 1, 1, 0},
        {Decide, 1, 1, 0},  // drawn twice since: held
        {0, 1, 1, 0},
        {Decide, 1, 0, 1},  // the cursor sound, the game steps on and the line closes
    };
    int n = 0;
    for (const Step& s : steps) {
        tick(s.buttons);
        SCOPED_TRACE(n++);
        ASSERT_EQ(talk_slot() >= 0, s.open == 1);
        if (s.open) {
            // Only an open window is read, since talk_slot() is -1 once the line has closed.
            EXPECT_EQ(message_windows[talk_slot()].text_complete, s.complete);
        }
        EXPECT_EQ(cursor_sounds(), s.sounds);
    }
    // Closing the line is what steps the game on, once.
    EXPECT_EQ(game_step.value, 1);
    // The closed slot keeps its contents; completing the text marked each of the four rows done.
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(message_windows[0].line_done[j]);
}

TEST_F(WindowInputTest, HoldingSkipShowsTheLineOnTheThirdTickAndClosesItOnTheSixth) {
    open_talk_now();  // tick t
    for (int t = 1; t <= 6; ++t) {
        // Skip is held without release and still acts: it completes the text on the third tick and
        // closes the line on the sixth.
        tick(Skip);
        SCOPED_TRACE(t);
        if (t < 6) {
            EXPECT_EQ(message_windows[0].text_complete, t >= 3 ? 1 : 0);
        }
        EXPECT_EQ(talk_slot() >= 0, t < 6);
    }
    EXPECT_EQ(game_step.value, 1);
    // Only the close plays the cursor sound.
    EXPECT_EQ(cursor_sounds(), 1);
}

TEST_F(WindowInputTest, WhileTheHumanAnswersAMenuAConfirmOnlySounds) {
    open_talk_now();
    // While a human answer is pending, Decide completes the text and plays the sound but never
    // closes the line or steps the game.
    human_pending = 1;
    for (int i = 0; i < 12; ++i) tick(i % 2 ? 0 : Decide);
    EXPECT_GE(talk_slot(), 0);
    EXPECT_EQ(message_windows[talk_slot()].text_complete, 1);
    EXPECT_EQ(game_step.value, 0);
    EXPECT_GE(cursor_sounds(), 1);
}

TEST_F(WindowInputTest, ASelfClosingLineGoesOnTheTickAfterItCompletesWithoutASound) {
    open_talk_now(1);
    int ticks = 0;
    // The loop is capped at 500 ticks, so a line that never completes fails the test instead of
    // hanging.
    while (!message_windows[0].text_complete && ticks < 500) {
        tick();
        ++ticks;
    }
    EXPECT_GE(talk_slot(), 0);
    tick();
    EXPECT_EQ(talk_slot(), -1);
    EXPECT_EQ(game_step.value, 1);
    // A self-closing line never plays the cursor sound.
    EXPECT_EQ(cursor_sounds(), 0);

    // A confirm on such a line only completes its text; the line then goes by itself, silently.
    close_all_windows();
    open_talk_now(1);
    // The third tick is the window's third draw, so this Decide passes the open guard and
    // completes the text.
    for (int i = 0; i < 3; ++i) tick(i == 2 ? Decide : 0);
    EXPECT_EQ(message_windows[talk_slot()].text_complete, 1);
    for (int i = 0; i < 4; ++i) tick(i % 2 ? 0 : Decide);
    EXPECT_EQ(talk_slot(), -1);
    // The second self-closing line steps the game again, from 1 to 2.
    EXPECT_EQ(game_step.value, 2);
    EXPECT_EQ(cursor_sounds(), 0);
}

TEST_F(WindowInputTest, AfterTheVictoryLineTheTalkWindowTakesNoKeys) {
    open_talk_now();
    // Once the game-over counter is running, the talk window takes neither Decide nor Skip, so the
    // text stays incomplete.
    counter_start(game_over_counter, 0);
    for (int i = 0; i < 20; ++i) tick(i < 10 ? (i % 2 ? 0 : Decide) : Skip);
    EXPECT_EQ(message_windows[talk_slot()].text_complete, 0);
    EXPECT_EQ(game_step.value, 0);
}

TEST_F(WindowInputTest, TheCursorWrapsAndAlwaysSounds) {
    open_menu(CommandMenu);
    struct Case {
        int cursor, direction, max, after;
    };
    // Direction 0 moves down with a wrap from 0 to max, and direction 1 moves up with a wrap from
    // max to 0. With max 0 the cursor stays at 0.
    const Case cases[] = {{0, 0, 3, 3}, {3, 1, 3, 0}, {1, 1, 3, 2}, {2, 0, 3, 1}, {0, 0, 0, 0}, {0, 1, 0, 0}};
    int sounds = 0;
    for (const Case& c : cases) {
        message_windows[0].cursor = c.cursor;
        step_cursor_wrap(0, c.direction, 1, c.max);
        EXPECT_EQ(message_windows[0].cursor, c.after) << c.cursor << " dir " << c.direction << " max " << c.max;
        // The sound plays on every call, even when the cursor cannot move.
        EXPECT_EQ(cursor_sounds(), ++sounds);
    }
}

TEST_F(WindowInputTest, AMovedMenuIsRebuiltAroundItsCursorWithTheFocusChainKept) {
    open_menu(CommandMenu);                   // slot 0
    open_menu(TopicMenu, 1, 0, 12);           // slot 1, took the focus from 0
    message_windows[1].last_cursor_index = 3;
    // Up from cursor 0 wraps to last_cursor_index 3. The menu is rebuilt, so it is looked up again
    // by kind.
    tick(Up);
    const int menu = find_window(MenuWindow, TopicMenu);
    ASSERT_GE(menu, 0);
    EXPECT_EQ(message_windows[menu].cursor, 3);
    EXPECT_EQ(message_windows[menu].action, 12);
    EXPECT_EQ(find_focused_window(), menu);
    // The rebuilt menu keeps its action and its link back to slot 0, so closing it returns the
    // focus there.
    EXPECT_EQ(message_windows[menu].previous_focus, 0);
    EXPECT_EQ(cursor_sounds(), 1);
    close_focused_window();
    EXPECT_EQ(find_focused_window(), 0);
}

TEST_F(WindowInputTest, TitleMenusKeepTheirHelpTextAndRecordsPageBesideThem) {
    current_scene = Title;
    struct Case {
        int kind;
        int32_t key;
        int cursor_after;
        int message;
        int records_page;  // -1: no records window
    };
    // The help message is the opening message plus the cursor: 26 + 1 = 27 and 26 + 4 = 30. The
    // records page follows the cursor: 41 and page 1, or 46 and page 6.
    const Case cases[] = {
        {ModeMenu, Down, 1, 27, -1},
        {ModeMenu, Up, 4, 30, -1},
        {RecordsMenu, Down, 1, 41, 1},
        {RecordsMenu, Up, 6, 46, 6},
    };
    for (const Case& c : cases) {
        close_all_windows();
        open_menu(c.kind);
        open_system(c.kind == ModeMenu ? 26 : 40);
        message_windows[0].last_cursor_index = c.kind == ModeMenu ? 4 : 6;
        // Clearing the held buttons makes the key a new press on this tick.
        buttons_now = 0;
        tick(c.key);
        const int menu = find_window(MenuWindow, c.kind);
        ASSERT_GE(menu, 0);
        EXPECT_EQ(message_windows[menu].cursor, c.cursor_after);
        int messages = 0, subject = -1;
        for (const MessageWindow& w : message_windows) {
            if (w.in_use && w.role == SystemMessageWindow) {
                ++messages;
                subject = w.subject;
            }
        }
        // Exactly one system message remains, so the old help text was replaced, not stacked.
        EXPECT_EQ(messages, 1);
        EXPECT_EQ(subject, c.message);
        const int records = find_window(RecordsWindow, 0);
        EXPECT_EQ(records >= 0, c.records_page >= 0);
        EXPECT_EQ(find_focused_window(), menu);
    }
}

TEST_F(WindowInputTest, TheKanaGridStopsAtItsEdgesAndLeadsDownToTheNameOk) {
    struct Case {
        int cursor;
        int32_t key;
        int after;
    };
    // The cursor is row * 64 + column. Left and Right move two columns, and the grid stops at
    // column 0, at column 50 and at row 0.
    const Case cases[] = {
        {3 * 64 + 0, Left, 3 * 64 + 0},   {3 * 64 + 50, Right, 3 * 64 + 50}, {0 * 64 + 8, Up, 8},
        {3 * 64 + 8, Left, 3 * 64 + 6},   {3 * 64 + 8, Right, 3 * 64 + 10},  {3 * 64 + 8, Up, 2 * 64 + 8},
        {3 * 64 + 8, Down, 4 * 64 + 8},
    };
    for (const Case& c : cases) {
        close_all_windows();
        open_menu(NamePreview, 0);
        open_menu(NameOk, 0);
        open_menu(KanaGrid, 1, c.cursor);
        buttons_now = 0;
        tick(c.key);
        EXPECT_EQ(focused().kind, KanaGrid);
        EXPECT_EQ(focused().cursor, c.after) << c.cursor << " key " << c.key;
    }
    EXPECT_EQ(cursor_sounds(), 0);  // the grid is silent

    // From the last row Down gives the focus to the name OK item; the grid keeps its cell.
    close_all_windows();
    open_menu(NamePreview, 0);
    open_menu(NameOk, 0);
    // Row 11 is the last row; Down from it hands the focus on instead of moving.
    open_menu(KanaGrid, 1, 11 * 64 + 20);
    buttons_now = 0;
    tick(Down);
    EXPECT_EQ(focused().kind, NameOk);
    EXPECT_EQ(message_windows[find_window(MenuWindow, KanaGrid)].cursor, 11 * 64 + 20);
    // The keys are released so Up is a new press.
    tick(0);
    tick(Up);  // and Up returns to the grid at that cell, the three windows rebuilt in order
    EXPECT_EQ(focused().kind, KanaGrid);
    EXPECT_EQ(focused().cursor, 11 * 64 + 20);
    EXPECT_EQ(message_windows[0].kind, NamePreview);
    EXPECT_EQ(message_windows[1].kind, NameOk);
    EXPECT_EQ(message_windows[2].kind, KanaGrid);
    // Rebuilding the three windows in order still leaves exactly three open.
    EXPECT_EQ(open_count(), 3);
}

TEST_F(WindowInputTest, TheKeyConfigurationListMovesOnlyWhileChoosing) {
    open_menu(KeyConfig);
    message_windows[0].last_cursor_index = 5;
    struct Case {
        int step;  // -1 idle
        int after;
    };
    // The cursor moves only at step 1. When idle, or at step 0 or 2, Down leaves it at 0.
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{2, 0}, Case{1, 1}}) {
        counter_reset(key_config_step);
        if (c.step >= 0) {
            counter_start(key_config_step, 0);
            key_config_step.value = int16_t(c.step);
        }
        message_windows[0].cursor = 0;
        buttons_now = 0;
        tick(Down);
        EXPECT_EQ(message_windows[0].cursor, c.after) << c.step;
        // The list stays in slot 0, unlike the rebuilt menus.
        EXPECT_EQ(find_window(MenuWindow, KeyConfig), 0);  // not rebuilt
    }
}

TEST_F(WindowInputTest, ThePreTitleMenuFlipsRapidModeOncePerTick) {
    current_scene = PreTitle;
    open_menu(TitleMenu);
    // In the pre-title scene, Left or Right flips rapid mode.
    tick(Left);
    EXPECT_EQ(rapid_mode, 1);
    tick(0);
    // After the release, pressing both flips it once, from 1 to 0.
    tick(Left | Right);
    EXPECT_EQ(rapid_mode, 0);
    tick(Right);  // held: no new press
    EXPECT_EQ(rapid_mode, 0);
    EXPECT_EQ(cursor_sounds(), 0);

    // The scene changes to Game, and the release on the next tick makes the Left press new.
    current_scene = Game;  // elsewhere Left and Right leave it alone
    tick(0);
    tick(Left);
    EXPECT_EQ(rapid_mode, 0);
}

TEST_F(WindowInputTest, TheCharacterListTurnsTheDataPagesRoundForThePlayerUnderTheCursor) {
    struct Case {
        int page;
        int32_t key;
        int after;
    };
    // Left from page 0 wraps to 5, and Right from 5 wraps to 0. Pages 1 to 4 step by one.
    for (const Case c : {Case{0, Left, 5}, Case{5, Right, 0}, Case{2, Right, 3}, Case{2, Left, 1}}) {
        close_all_windows();
        data_page = c.page;
        open_menu(CharacterList, 1, 3);  // opens the data page of player 3 beside it
        buttons_now = 0;
        tick(c.key);
        EXPECT_EQ(data_page, c.after);
        int data_windows = 0;
        for (const MessageWindow& w : message_windows) data_windows += w.in_use && w.role == CharacterDataWindow;
        EXPECT_EQ(data_windows, 1);
        // One data window remains after the turn, and it still shows player 3, the one under the
        // cursor.
        EXPECT_EQ(message_windows[find_window(CharacterDataWindow, 0)].subject, 3);
    }
    EXPECT_EQ(cursor_sounds(), 0);
}
