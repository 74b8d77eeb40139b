// Talk lines, vote-result tables and system messages as open_message_window builds them.
#include "data/text_tables.hpp"
#include "tests/ui/ui_fixture.hpp"
#include "ui/placeholders.hpp"

// Opens talk, vote-table and system windows through open_talk and open_system, and reads their
// rows back as UTF-8 from the shared message_windows table, along with placement, reveal state and
// per-line colour classes. TalkWindowTest finds the talk window with find_window(TalkWindow, 0).
// VoteTableTest adds six players whose names run from 2 to 6 characters, one of them dead, with
// set votes and tallies, so that padding and highlighting can be checked row by row. Expected talk
// text is rebuilt with talk_line and expand_placeholders rather than typed in.
class TalkWindowTest : public UiTest {
protected:
    static const MessageWindow& talk() { return message_windows[find_window(TalkWindow, 0)]; }
    static std::string row(int line) { return utf8(talk().text[line]); }
};

TEST_F(TalkWindowTest, TheSpeakerChoosesTheVariantExceptForTheVictimsLineAndTheNarrator) {
    for (int i = 1; i < 12; ++i) seat(i, "ポーラ");
    struct Case {
        int line, speaker, variant;
    };
    for (const Case c : {Case{20, 5, 5}, Case{20, 11, 11}, Case{20, 13, 0}, Case{20, 14, 0}, Case{12, 5, 0},
                         Case{20, -1, 0}}) {
        close_all_windows();
        open_talk(c.line, c.speaker, 3);
        for (int j = 0; j < window_line_count; ++j) {
            char want[window_line_size];
            // Each expected row is built the way the window builds it: copied into a line buffer,
            // then expanded with the speaker and target 3.
            copy_window_line(want, talk_line(c.line, c.variant, j));
            expand_placeholders(want, c.speaker, 3, -1, 0);
            EXPECT_STREQ(talk().text[j], want) << "line " << c.line << " speaker " << c.speaker << " row " << j;
        }
    }
    EXPECT_NE(std::string(talk_line(20, 5, 1)), talk_line(20, 0, 1));  // the variants do differ
}

TEST_F(TalkWindowTest, WhereTheWindowStandsAndHowItReveals) {
    struct Case {
        int kind, full, auto_close;
        float x, y, w, h, revealed;
    };
    // Kind 0 is a 512 by 128 box at 64, 336 revealed from 0. Kind 1 with full set covers 640 by
    // 480 and starts at -1, shown whole.
    for (const Case c : {Case{0, 0, 1, 64, 336, 512, 128, 0.0f}, Case{1, 1, 0, 0, 0, 640, 480, -1.0f}}) {
        close_all_windows();
        open_talk(20, 3, -1, c.auto_close, c.kind, c.full);
        const MessageWindow& w = talk();
        EXPECT_EQ(w.pos[0], c.x);
        EXPECT_EQ(w.pos[1], c.y);
        EXPECT_EQ(w.size[0], c.w);
        EXPECT_EQ(w.size[1], c.h);
        EXPECT_EQ(w.text_origin[0], 16);
        EXPECT_EQ(w.text_origin[1], 16);
        EXPECT_EQ(w.revealed[0], c.revealed);
        EXPECT_EQ(w.revealed[31], c.revealed);
        EXPECT_EQ(w.auto_close, c.auto_close);
        EXPECT_EQ(w.kind, 0);
        EXPECT_EQ(w.selectable, 0);
        EXPECT_EQ(w.has_focus, 1);
    }
}

class VoteTableTest : public TalkWindowTest {
protected:
    void SetUp() override {
        TalkWindowTest::SetUp();
        seat(0, "テイラー");        // 4 characters
        seat(1, "ヴィオリカ");      // 5
        seat(2, "エリコ");          // 3
        seat(3, "ＡＢＣＤＥＦ");    // 6: no name pad
        seat(4, "エド");            // 2: four full-width spaces
        seat(5, "ポーラ");
        players[5].dead = 1;
        // Day index 1 prints as 2日目 in the titles.
        current_day = 1;
        vote_round = 2;
        execution_target = 2;
        players[0].vote = 2;
        players[1].vote = 2;
        players[2].vote = 1;
        players[3].vote = 4;
        players[4].vote = -1;  // cast no vote
        players[5].vote = 3;
        vote_tally[0] = 50;  // the human's weight in authority mode
        vote_tally[1] = 3;
        vote_tally[2] = 3;
        vote_tally[4] = 0;
        vote_tally[5] = 3;  // dead: its votes highlight nothing
    }
};

TEST_F(VoteTableTest, RowsNamesPadsAndColours) {
    open_talk(194, 13, -1, 0, 0, 1);
    EXPECT_EQ(row(0), "2日目、投票の結果。");
    EXPECT_EQ(row(1), "");
    // The pads keep the tally column aligned: 6 minus the name's characters, plus 2 before a
    // one-digit tally or 1 before two digits. So テイラー gets 2 + 1 pads and エド gets 4 + 2.
    EXPECT_EQ(row(2), "テイラーさん　　　50票　投票先　エリコ");
    EXPECT_EQ(row(3), "ヴィオリカさん　　　3票　投票先　エリコ");
    EXPECT_EQ(row(4), "エリコさん　　　　　3票　投票先　ヴィオリカ");
    EXPECT_EQ(row(5), "ＡＢＣＤＥＦさん　　0票　投票先　エド");
    EXPECT_EQ(row(6), "エドさん　　　　　　0票　投票先　なし");
    EXPECT_EQ(row(7), "ポーラさん　　　　　3票");
    EXPECT_EQ(row(8), "");
    EXPECT_EQ(row(15), "このような結果になりました。");
    // Living rows whose tally equals the execution target's 3 get class 3, the dead player's row
    // gets 0, and every other line gets 1.
    const int want[16] = {1, 1, 1, 3, 3, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int j = 0; j < 16; ++j) EXPECT_EQ(talk().line_colour_class[j], want[j]) << j;
}

TEST_F(VoteTableTest, TitlesOfTheThreeTables) {
    struct Case {
        int subject;
        const char* title;
    };
    for (const Case c : {Case{193, "2日目、仮投票の結果。"}, Case{194, "2日目、投票の結果。"},
                         Case{196, "2日目、3度目の投票の結果。"}}) {
        close_all_windows();
        open_talk(c.subject, 13, -1, 0, 0, 1);
        EXPECT_EQ(row(0), c.title);
    }
}

// Kind 1 shows the table whole: every row at -1, no closing line, and text_complete after one
// draw.
TEST_F(VoteTableTest, ShownAgainWholeItHasNoClosingLine) {
    open_talk(194, 13, -1, 0, 1, 1);
    EXPECT_EQ(row(15), "");
    for (int j = 0; j < 16; ++j) EXPECT_EQ(talk().revealed[j], -1.0f) << j;
    draw();
    EXPECT_EQ(talk().text_complete, 1);
}

TEST_F(VoteTableTest, RevealedRowByRowTheClosingLineComesLast) {
    open_talk(194, 13, -1, 0, 0, 1);
    const MessageWindow& w = talk();
    // Drawn until the last player row is done, capped at 2000 frames.
    for (int frames = 0; !w.line_done[7] && frames < 2000; ++frames) {
        EXPECT_TRUE(w.line_done[2] || w.revealed[3] == 0.0f);  // a row waits for the one above it
        EXPECT_EQ(w.revealed[15], 0.0f);
        draw();
    }
    // The last row completed; the empty lines after it with it, and the closing line started.
    EXPECT_EQ(w.revealed[15], 1.0f);
    EXPECT_EQ(w.text_complete, 0);
}

TEST_F(VoteTableTest, NobodyToExecuteHighlightsNobody) {
    execution_target = -1;
    open_talk(193, 13, -1, 0, 0, 1);
    for (int j = 0; j < 16; ++j) EXPECT_NE(talk().line_colour_class[j], LineHighlighted) << j;
}

TEST_F(VoteTableTest, RowsWithLongNamesStayInTheirCell) {
    // A name from a hand-edited records file: up to 127 bytes.
    std::snprintf(players[0].name, sizeof players[0].name, "%s", std::string(127, 'n').c_str());
    std::snprintf(players[1].name, sizeof players[1].name, "%s",
                  ("n" + sj("アアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアア")).c_str());
    open_talk(194, 13, -1, 0, 0, 1);
    // Rows are cut to 63 bytes at a character boundary.
    EXPECT_EQ(std::strlen(talk().text[2]), 63u);
    EXPECT_EQ(std::strlen(talk().text[3]), 63u);
    EXPECT_EQ(std::strlen(talk().text[4]), 62u);  // voted for the long name: the next ア would pass the cell
}

TEST_F(TalkWindowTest, SystemMessagesNameTheRoleOfTheirStatement) {
    struct Case {
        int id, action, menu_cursor;
        const char* role_line;
    };
    const Case cases[] = {
        {5, 7, -1, "　役職　　　　　　：霊能者"},
        {5, 6, -1, "　役職　　　　　　：占い師"},
        {4, 6, -1, "　役職　　　　　　：占い師"},
        {5, 0, -1, "　役職　　　　　　：村人"},
        {34, 0, Hunter, "　役職　　　：狩人"},
        {34, 0, -1, "　役職　　　：村人"},  // no role menu open
    };
    for (const Case& c : cases) {
        close_all_windows();
        if (c.menu_cursor >= 0) open_menu(RoleMenu, 1, c.menu_cursor);
        open_system(c.id, c.action);
        const MessageWindow& w = message_windows[find_window(SystemMessageWindow, 0)];
        const int line = c.id == 34 ? 2 : 1;
        EXPECT_EQ(utf8(w.text[line]), c.role_line) << c.id << " action " << c.action;
        EXPECT_EQ(w.revealed[0], -1.0f);
        EXPECT_EQ(w.has_focus, 0);
    }
}

TEST_F(TalkWindowTest, ASystemMessageHidesTheTalkLineUntilTheMessagesClose) {
    seat(3, "リゲル");
    open_talk(20, 3);
    open_system(7, 0, 3);
    // The talk window holds slot 0, so the message lands in slot 1, at the talk window's place.
    const MessageWindow& message = message_windows[1];
    EXPECT_EQ(utf8(message.text[1]), "　指定　　　　　　：リゲル");
    EXPECT_EQ(message.pos[0], 64);
    EXPECT_EQ(message.pos[1], 336);
    EXPECT_EQ(talk().hidden, 1);
    // Closing the messages lifts the hide on the talk line.
    close_windows_of_role(SystemMessageWindow, 0);
    EXPECT_EQ(talk().hidden, 0);
}

TEST_F(VoteTableTest, PlayersInTheLastSlotsGetRowsButNoClassBeyondTheTable) {
    seat(14, "ブルック");
    seat(15, "リゲル");
    vote_tally[14] = 3;  // as many as the execution target
    players[14].vote = 2;
    players[15].vote = 40;  // a vote from outside the table names nobody
    open_talk(194, 13, -1, 0, 0, 1);
    // Slots 14 and 15 give rows 16 and 17, after the closing line at 15. A vote of 40 names no
    // one, and slot 14's matching tally writes no class beyond the table, so row 15 stays Normal.
    EXPECT_EQ(row(16), "ブルックさん　　　　3票　投票先　エリコ");
    EXPECT_EQ(row(17), "リゲルさん　　　　　0票　投票先　なし");
    EXPECT_EQ(row(15), "このような結果になりました。");
    EXPECT_EQ(talk().line_colour_class[15], LineNormal);
}
