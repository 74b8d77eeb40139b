// The table of sixteen windows: which slot an opening takes, the focus chain, and the closings.
#include "tests/ui/ui_fixture.hpp"

class WindowTableTest : public UiTest {};

TEST_F(WindowTableTest, OpeningTakesTheLowestFreeSlotAndAFullTableOpensNothing) {
    for (int i = 0; i < 3; ++i) open_menu(OkPrompt, 0);
    message_windows[1].in_use = 0;
    open_system(7);
    EXPECT_EQ(message_windows[1].role, SystemMessageWindow);
    EXPECT_EQ(message_windows[1].subject, 7);

    while (open_count() < window_count) open_menu(YesNo, 0);
    open_menu(CommandMenu, 0);
    focus_window(5);
    const MessageWindow before = message_windows[15];
    open_menu(TopicMenu, 1);  // a seventeenth, with focus: changes nothing
    EXPECT_EQ(find_window(MenuWindow, TopicMenu), -1);
    EXPECT_EQ(find_focused_window(), 5);
    EXPECT_EQ(std::memcmp(&before, &message_windows[15], sizeof before), 0);
}

TEST_F(WindowTableTest, TheFocusIsTakenAndGivenBackAlongTheChain) {
    open_menu(CommandMenu);           // slot 0, focused
    open_system(6);                   // slot 1: no focus, the chain is untouched
    EXPECT_EQ(find_focused_window(), 0);
    EXPECT_EQ(message_windows[1].previous_focus, -1);
    open_menu(AbilityMenu);           // slot 2 takes it from 0
    open_menu(TargetMenu);            // slot 3 takes it from 2
    EXPECT_EQ(message_windows[3].previous_focus, 2);
    EXPECT_EQ(message_windows[2].previous_focus, 0);
    EXPECT_EQ(message_windows[0].has_focus + message_windows[2].has_focus, 0);

    close_menu_window(MenuWindow, TargetMenu);
    EXPECT_EQ(find_focused_window(), 2);
    close_focused_window();
    EXPECT_EQ(find_focused_window(), 0);
    close_focused_window();  // its previous_focus is -1: nobody has the focus now
    EXPECT_EQ(find_focused_window(), -1);

    focus_window(-1);
    focus_window(9);  // a free slot
    EXPECT_EQ(find_focused_window(), -1);
}

TEST_F(WindowTableTest, ClosingByRole) {
    open_talk(20, 3);
    open_talk(20, 4);
    close_windows_of_role(TalkWindow, 0);  // only the lower one
    EXPECT_FALSE(message_windows[0].in_use);
    EXPECT_TRUE(message_windows[1].in_use);

    open_system(1);  // slot 0, hides the talk window of slot 1
    open_system(2);  // slot 2
    EXPECT_EQ(message_windows[1].hidden, 1);
    close_windows_of_role(SystemMessageWindow, 0);  // every system message, and the talk line returns
    EXPECT_FALSE(message_windows[0].in_use);
    EXPECT_FALSE(message_windows[2].in_use);
    EXPECT_EQ(message_windows[1].hidden, 0);

    hide_talk_window();  // hidden before any message opened: shown again all the same
    close_windows_of_role(SystemMessageWindow, 0);
    EXPECT_EQ(message_windows[1].hidden, 0);

    open_menu(YesNo);
    open_menu(OkPrompt);
    close_all_windows();  // no focus handed back, no talk window shown
    EXPECT_EQ(open_count(), 0);
    EXPECT_EQ(window_exists(MenuWindow, YesNo), 0);
}

TEST_F(WindowTableTest, AFadingCloseKeepsItsSlotAndFocusUntilTheFadeEnds) {
    open_system(48);
    message_windows[0].has_focus = 1;
    close_windows_of_role(SystemMessageWindow, 1);
    EXPECT_EQ(message_windows[0].fade, -1);
    EXPECT_EQ(message_windows[0].alpha_target, 0);
    EXPECT_EQ(find_window(SystemMessageWindow, 0), 0);
    EXPECT_EQ(find_focused_window(), 0);
    int frames = 0;
    while (message_windows[0].in_use && frames < 100) {
        draw();
        ++frames;
    }
    EXPECT_EQ(frames, 28);
}

TEST_F(WindowTableTest, TheCommonSetUpOfEveryOpening) {
    open_message_window(SystemMessageWindow, 3, 0, 0, -1, -1, -1, 0, 9, 0, 1);
    const MessageWindow& w = message_windows[0];
    EXPECT_EQ(w.alpha, 0);
    EXPECT_EQ(w.alpha_target, 223);
    EXPECT_EQ(w.fade, 1);
    EXPECT_EQ(w.action, 9);
    EXPECT_TRUE(w.open_guard.active);
    EXPECT_FALSE(w.complete_guard.active);
    EXPECT_EQ(w.previous_focus, -1);
    for (int c : w.line_colour_class) EXPECT_EQ(c, LineNormal);
    EXPECT_EQ(w.body_sprite.width, 512);
    EXPECT_EQ(w.body_sprite.height, 128);
    EXPECT_EQ(w.body_sprite.red, 73);
    EXPECT_EQ(w.body_sprite.green, 110);
    EXPECT_EQ(w.body_sprite.blue, 112);
    EXPECT_EQ(w.body_sprite.texture, nullptr);
    EXPECT_EQ(w.frame_sprite.texture, window_frame_sheet.texture);
}

TEST_F(WindowTableTest, AliveFlagsColourThePlayersLines) {
    seat(1, "ヴィオリカ");
    seat(3, "リゲル");
    seat(4, "エドアルド");
    players[3].dead = 1;
    int32_t classes[16];
    fill_alive_flags(classes, 0);
    for (int i = 0; i < 16; ++i) {
        const int want = (i == 1 || i == 4) ? LineNormal : LineDead;  // slots without a player read as dead
        EXPECT_EQ(classes[i], want) << i;
    }
}

TEST_F(WindowTableTest, LinesAreCutAtACharacterBoundary) {
    struct Case {
        std::string text;
        size_t kept;
    };
    const std::string a63(63, 'a');
    const Case cases[] = {
        {a63, 63},
        {a63 + "b", 63},
        {std::string(62, 'a') + sj("あ"), 62},  // the lead byte would be the 63rd: the character goes whole
        {std::string(61, 'a') + sj("あ"), 63},
        {"", 0},
    };
    for (const Case& c : cases) {
        char cell[window_line_size + 8];
        std::memset(cell, 'x', sizeof cell);
        copy_window_line(cell, c.text.c_str());
        EXPECT_EQ(std::strlen(cell), c.kept);
        EXPECT_EQ(cell[window_line_size], 'x');  // nothing past the cell
    }
}
