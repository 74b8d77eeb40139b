// The title screens' menus by logical buttons: the mode, role and records menus of the Title scene
// with their help texts and Cancel rules, and the pre-title menu with the name entry and the key
// configuration screen.
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "data/confirm_actions.hpp"
#include "data/text_ids.hpp"
#include "data/text_tables.hpp"
#include "game/records.hpp"
#include "scenes/scenes.hpp"
#include "tests/ui/ui_fixture.hpp"

class TitleMenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        init_records();
        no_last_game();
        fade_init();
        counter_reset(start_countdown);
        game_mode = -1;
        ending_requested = 0;
        std::memset(name_entry, 0, sizeof name_entry);
        name_entry_length = 0;
        reset_key_mapping();
        current_scene = Title;
    }

    static void no_last_game() {
        last_game_result = DeathLog{};
        for (int k = 0; k < 16; ++k)
            last_game_result.player[k] = last_game_result.day[k] = last_game_result.cause[k] = last_game_result.role[k] = -1;
    }
    static void finished_game() {
        last_game_result.winner = WinnerVillage;
        last_game_result.player[0] = 3;
        last_game_result.day[0] = 0;
        last_game_result.cause[0] = Attacked;
        last_game_result.role[0] = FirstVictim;
    }

    // A press on one tick and nothing on the next, so that the next press counts again.
    static void press(int32_t buttons) {
        tick(buttons);
        tick(0);
    }
    static const MessageWindow& focused() {
        const int slot = find_focused_window();
        EXPECT_GE(slot, 0);
        return message_windows[slot >= 0 ? slot : 0];
    }
    static int sounds(int id) { return backend_playing_instances(sound_segments[id]); }
    static std::string text(const MessageWindow& w, int line) { return utf8(w.text[line]); }

    // The open system messages, lowest slot first.
    static std::vector<int> messages() {
        std::vector<int> ids;
        for (const MessageWindow& w : message_windows)
            if (w.in_use && w.role == SystemMessageWindow) ids.push_back(w.subject);
        return ids;
    }
    static const MessageWindow* window_of(int role, int kind = 0) {
        const int slot = find_window(role, kind);
        return slot >= 0 ? &message_windows[slot] : nullptr;
    }
    // The first line of the open records window: which page it shows ("" when none is open).
    static std::string records_heading() {
        const MessageWindow* w = window_of(RecordsWindow);
        return w ? text(*w, 0) : "";
    }

    // The Title scene as its fade-in leaves it, with the mode menu's cursor placed.
    static void title_screen(int mode_cursor) {
        close_all_windows();
        if (last_game_exists()) open_page(RecordsWindow, 0, 7);
        open_menu(ModeMenu, 1, mode_cursor);
        open_system(MessageModeHelp + mode_cursor);
    }
};

// ---- Layout -----------------------------------------------------------------------------------------

TEST_F(TitleMenuTest, EachTitleMenuHasItsPlaceItsLinesAndOnlyNormalItems) {
    struct Case {
        int kind;
        float x, y, w, h;
        int last;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {ModeMenu, 16, 16, 160, 164, 5, {"アーケード", "フリープレイ", "オーソリティ", "データ", "タイトルへ", "終了"}},
        {RoleMenu, 176, 16, 160, 186, 6, {"村人", "占い師", "霊能者", "狩人", "人狼", "狂人", "初日犠牲者"}},
        {RecordsMenu, 16, 168, 160, 186, 6, {"総合", "人狼成績", "役職１", "役職２", "その他", "生存日数", "生存勝利数"}},
        {TitleMenu, 256, 320, 128, 120, 3, {"スタート", "名前変更", "操作設定", "前回の結果"}},
        {KanaGrid, 72, 96, 496, 296, 0,
         {"あいうえお　かきくけこ　さしすせそ　たちつてと　～", "なにぬねの　はひふへほ　まみむめも　やゆよ　わをん",
          "らりるれろ　がぎぐげご　ざじずぜぞ　だぢづでど", "ばびぶべぼ　ぱぴぷぺぽ　ぁぃぅぇぉ　っゃゅょゎ",
          "アイウエオ　カキクケコ　サシスセソ　タチツテト　ー", "ナニヌネノ　ハヒフヘホ　マミムメモ　ヤユヨ　ワヲン",
          "ラリルレロ　ガギグゲゴ　ザジズゼゾ　ダヂヅデド", "バビブベボ　パピプペポ　ァィゥェォ　ッャュョヮ",
          "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ", "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ",
          "！？。．、，”＃＄％＆’（）「」＜＞：・＾￥", "０１２３４５６７８９＋－＊÷／＼"}},
        {NamePreview, 96, 32, 448, 54, 0, {"変更前：　＞　変更後：{Y}"}},
        {NameOk, 280, 400, 80, 54, 0, {"ＯＫ"}},
        {KeyConfig, 128, 64, 384, 186, 3, {"決定　　　：ボタン4", "キャンセル：ボタン6", "スキップ　：ボタン5", "コンフィグ終了"}},
    };
    finished_game();  // "前回の結果" enabled: every line is Normal
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        close_all_windows();
        open_menu(c.kind, 1, 0);
        const MessageWindow& w = message_windows[0];
        EXPECT_EQ(w.pos[0], c.x);
        EXPECT_EQ(w.pos[1], c.y);
        EXPECT_EQ(w.size[0], c.w);
        EXPECT_EQ(w.size[1], c.h);
        EXPECT_EQ(w.last_cursor_index, c.last);
        EXPECT_EQ(w.text_origin[0], 16);
        EXPECT_EQ(w.text_origin[1], 16);
        EXPECT_EQ(w.selectable, 1);
        EXPECT_EQ(w.glyph_size, 22);
        for (int j = 0; j < window_line_count; ++j)
            EXPECT_EQ(text(w, j), j < int(c.lines.size()) ? c.lines[j] : "") << "line " << j;
        for (int j = 0; j < window_class_count; ++j) EXPECT_EQ(w.line_colour_class[j], LineNormal) << "line " << j;
    }
}

TEST_F(TitleMenuTest, TheKanaGridRowsHaveTheirCellCounts) {
    const int cells[12] = {25, 25, 23, 23, 25, 25, 23, 23, 26, 26, 22, 16};
    for (int row = 0; row < 12; ++row) EXPECT_EQ(std::strlen(window_text(KanaGrid, row)), size_t(cells[row] * 2)) << row;
}

TEST_F(TitleMenuTest, TheLastGameItemIsEnabledOnlyByAFinishedGame) {
    struct Case {
        int winner;
        int cls;
    };
    for (const Case c : {Case{WinnerRunning, LineDisabled}, Case{WinnerNone, LineDisabled}, Case{WinnerVillage, LineNormal},
                         Case{WinnerWerewolves, LineNormal}, Case{3, LineDisabled}}) {
        last_game_result.winner = c.winner;
        close_all_windows();
        open_menu(TitleMenu, 1, 0);
        EXPECT_EQ(message_windows[0].line_colour_class[3], c.cls) << c.winner;
        EXPECT_EQ(message_windows[0].line_colour_class[0], LineNormal);
    }
}

// ---- The Title scene: Decide ----------------------------------------------------------------------

TEST_F(TitleMenuTest, DecideOnTheModeMenuAsksOrOpensTheNextMenuWithItsText) {
    struct Case {
        int item;
        int message, message_action;
        int menu, menu_action;
        const char* records;  // the records page shown afterwards
    };
    const Case cases[] = {
        {0, 32, ActionStartArcade, YesNo, ActionStartArcade, "前回の結果"},
        {1, 33, ActionStartFreePlay, RoleMenu, ActionStartFreePlay, "前回の結果"},
        {2, 35, ActionStartAuthority, YesNo, ActionStartAuthority, "前回の結果"},
        {3, 40, ActionNone, RecordsMenu, ActionNone, "対戦成績"},
        {4, 36, ActionModeBackToTitle, YesNo, ActionModeBackToTitle, "前回の結果"},
        {5, 37, ActionModeQuit, YesNo, ActionModeQuit, "前回の結果"},
    };
    finished_game();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        title_screen(c.item);
        const int decides = sounds(DecideSound);
        press(Decide);
        EXPECT_EQ(sounds(DecideSound), decides + 1);
        EXPECT_EQ(messages(), std::vector<int>{c.message});  // the help text gave way
        EXPECT_EQ(window_of(SystemMessageWindow)->action, c.message_action);
        EXPECT_EQ(focused().kind, c.menu);
        EXPECT_EQ(focused().cursor, 0);
        EXPECT_EQ(focused().action, c.menu_action);
        // The mode menu stays behind, and Cancel's chain leads back to it.
        ASSERT_NE(window_of(MenuWindow, ModeMenu), nullptr);
        EXPECT_EQ(focused().previous_focus, find_window(MenuWindow, ModeMenu));
        EXPECT_EQ(records_heading(), c.records);
        int records = 0;
        for (const MessageWindow& w : message_windows) records += w.in_use && w.role == RecordsWindow;
        EXPECT_EQ(records, 1);
    }
}

TEST_F(TitleMenuTest, DecideOnTheRoleMenuAsksWithTheRoleNamed) {
    const char* const roles[7] = {"村人", "占い師", "霊能者", "狩人", "人狼", "狂人", "初日犠牲者"};
    for (int role = 0; role < 7; ++role) {
        SCOPED_TRACE(role);
        title_screen(1);
        press(Decide);
        for (int k = 0; k < role; ++k) press(Down);
        ASSERT_EQ(focused().kind, RoleMenu);
        EXPECT_EQ(focused().cursor, role);
        press(Decide);
        EXPECT_EQ(messages(), std::vector<int>{MessageConfirmFreePlayRole});
        const MessageWindow& question = *window_of(SystemMessageWindow);
        EXPECT_EQ(question.action, ActionStartFreePlay);
        EXPECT_EQ(text(question, 2), std::string("　役職　　　：") + roles[role]);
        EXPECT_EQ(focused().kind, YesNo);
        EXPECT_EQ(focused().action, ActionStartFreePlay);
        EXPECT_NE(window_of(MenuWindow, RoleMenu), nullptr);
    }
}

TEST_F(TitleMenuTest, DecideOnTheRecordsMenuOnlySounds) {
    title_screen(3);
    press(Decide);
    press(Down);
    press(Down);  // the records page follows the cursor
    ASSERT_EQ(focused().kind, RecordsMenu);
    EXPECT_EQ(records_heading(), "役職ランキング");
    EXPECT_EQ(messages(), std::vector<int>{42});
    MessageWindow before[window_count];
    std::memcpy(before, message_windows, sizeof before);
    const int decides = sounds(DecideSound);
    press(Decide);
    EXPECT_EQ(sounds(DecideSound), decides + 1);
    for (int s = 0; s < window_count; ++s) {
        EXPECT_EQ(message_windows[s].in_use, before[s].in_use) << s;
        EXPECT_EQ(message_windows[s].kind, before[s].kind) << s;
        EXPECT_EQ(message_windows[s].has_focus, before[s].has_focus) << s;
    }
}

// Yes and no through the window input: yes starts the countdown, no goes back with the help text.
TEST_F(TitleMenuTest, YesAndNoOnTheTitleReachTheModeStart) {
    title_screen(2);
    press(Decide);
    press(Down);
    press(Decide);  // いいえ
    EXPECT_EQ(window_of(MenuWindow, YesNo), nullptr);
    EXPECT_EQ(focused().kind, ModeMenu);
    EXPECT_EQ(messages(), std::vector<int>{28});
    EXPECT_FALSE(start_countdown.active);

    press(Decide);
    press(Decide);  // はい
    EXPECT_TRUE(start_countdown.active);
    EXPECT_EQ(game_mode, Authority);
    EXPECT_EQ(messages(), std::vector<int>{38});
    EXPECT_EQ(open_count(), 1);
}

// ---- The Title scene: Cancel ----------------------------------------------------------------------

TEST_F(TitleMenuTest, CancelOnTheTitleGoesBackWithTheHelpOfTheItemThatLedThere) {
    struct Case {
        const char* what;
        bool last_game;
        int mode_item;
        std::vector<int32_t> presses;  // from the mode menu to the window that Cancel leaves
        int focus_kind, focus_cursor;
        int message, message_action;
        const char* records;
    };
    const Case cases[] = {
        {"mode menu", true, 2, {}, ModeMenu, 5, 31, ActionNone, "前回の結果"},
        {"mode menu, no last game", false, 0, {}, ModeMenu, 5, 31, ActionNone, ""},
        {"role menu", false, 1, {Decide}, ModeMenu, 1, 27, ActionNone, ""},
        {"records menu", true, 3, {Decide, Down}, ModeMenu, 3, 29, ActionNone, "前回の結果"},
        {"records menu, no last game", false, 3, {Decide, Down}, ModeMenu, 3, 29, ActionNone, ""},
        {"free-play question", false, 1, {Decide, Down, Down, Down, Down, Decide}, RoleMenu, 4, 33, ActionStartFreePlay, ""},
        {"arcade question", true, 0, {Decide}, ModeMenu, 0, 26, ActionNone, "前回の結果"},
        {"quit question", false, 5, {Decide}, ModeMenu, 5, 31, ActionNone, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.last_game)
            finished_game();
        else
            no_last_game();
        title_screen(c.mode_item);
        for (int32_t b : c.presses) press(b);
        open_page(CharacterDataWindow, 2, 0);  // closed by every Cancel
        const int cancels = sounds(CancelSound);
        press(Cancel);
        EXPECT_EQ(sounds(CancelSound), cancels + 1);
        EXPECT_EQ(focused().kind, c.focus_kind);
        EXPECT_EQ(focused().cursor, c.focus_cursor);
        EXPECT_EQ(messages(), std::vector<int>{c.message});
        EXPECT_EQ(window_of(SystemMessageWindow)->action, c.message_action);
        EXPECT_EQ(window_of(CharacterDataWindow), nullptr);
        EXPECT_EQ(records_heading(), c.records);
        EXPECT_EQ(window_of(MenuWindow, YesNo), nullptr);
        EXPECT_NE(window_of(MenuWindow, ModeMenu), nullptr);
        EXPECT_FALSE(start_countdown.active);
    }
}

// いいえ and Cancel on every question of the Title are one way back: both leave the window table byte
// for byte alike, and the screen as it stood before the step that asked, slot by slot: the menu under
// the question with its help, the role menu with its prompt still carrying the free-play question.
TEST_F(TitleMenuTest, BackingOutOfATitleQuestionByNoOrCancelLeavesTheWindowsThatStoodBeforeIt) {
    struct Case {
        const char* what;
        int mode_item;
        std::vector<int32_t> presses;  // from the mode menu to the menu whose Decide asks
    };
    const Case cases[] = {
        {"arcade", 0, {}},
        {"free play, the madman", 1, {Decide, Down, Down, Down, Down, Down}},
        {"authority", 2, {}},
        {"back to the title", 4, {}},
        {"quit", 5, {}},
    };
    for (const bool last_game : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (last_game ? ", with a last game" : ""));
            std::vector<unsigned char> left[2];
            for (int k = 0; k < 2; ++k) {
                const int32_t key = k == 0 ? Cancel : Decide;
                SCOPED_TRACE(key == Cancel ? "by Cancel" : "by いいえ");
                for (MessageWindow& w : message_windows) w = MessageWindow{};
                reset_all_message_windows();
                if (last_game)
                    finished_game();
                else
                    no_last_game();
                title_screen(c.mode_item);
                for (int32_t b : c.presses) press(b);
                const std::vector<std::string> before = screen();
                const int decides = sounds(DecideSound), cancels = sounds(CancelSound);
                press(Decide);
                ASSERT_EQ(focused().kind, YesNo);
                press(Down);
                press(key);
                EXPECT_EQ(screen(), before);
                EXPECT_EQ(sounds(DecideSound), decides + (key == Decide ? 2 : 1));
                EXPECT_EQ(sounds(CancelSound), cancels + (key == Cancel ? 1 : 0));
                EXPECT_FALSE(start_countdown.active);
                EXPECT_EQ(game_mode, -1);
                const auto* bytes = reinterpret_cast<const unsigned char*>(message_windows);
                left[k].assign(bytes, bytes + sizeof message_windows);
            }
            EXPECT_TRUE(left[0] == left[1]) << "いいえ and Cancel left different windows";
        }
    }
}

// A prompt is answered from the table of the scene that asks it: a code of another scene's question
// means nothing here, whatever the answer, and the Title takes いいえ to anything back to its menu.
TEST_F(TitleMenuTest, APromptIsAnsweredFromTheTableOfTheSceneThatAsks) {
    struct Case {
        const char* what;
        uint8_t scene;
        int kind, action, line;  // the prompt and the line chosen on it
        bool answered;           // false: nothing at all changes
    };
    const Case cases[] = {
        {"the game's quit question, はい, on the Title", Title, YesNo, ActionQuitGame, 0, false},
        {"the vote's OK, on the Title", Title, OkPrompt, ActionSetVote, 0, false},
        {"the arcade question, はい, in the game", Game, YesNo, ActionStartArcade, 0, false},
        {"the partner's proposal, いいえ, on the Title", Title, YesNo, ActionAnswerHide, 1, true},
        {"the mode menu's quit question, いいえ, in the game", Game, YesNo, ActionModeQuit, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current_scene = c.scene;
        game_mode = -1;
        counter_reset(start_countdown);
        talk_queue_clear();
        if (c.scene == Title) {
            title_screen(0);
        } else {
            close_all_windows();
            open_menu(CommandMenu, 1, 0, ActionNone);
        }
        human_pending = 1;
        open_system(MessageModeHelp + 5, c.action);
        open_menu(c.kind, 1, c.line, c.action);
        MessageWindow before[window_count];
        std::memcpy(before, message_windows, sizeof before);
        buttons_prev = 0;
        buttons_now = Decide;
        update_focused_window(find_focused_window());
        if (!c.answered) {
            EXPECT_EQ(std::memcmp(before, message_windows, sizeof before), 0);
        } else if (c.scene == Title) {
            EXPECT_EQ(focused().kind, ModeMenu);
            EXPECT_EQ(messages(), std::vector<int>{MessageModeHelp});
        } else {
            EXPECT_EQ(focused().kind, CommandMenu);
            EXPECT_EQ(messages(), std::vector<int>{});
        }
        EXPECT_EQ(current_scene, c.scene);
        EXPECT_EQ(game_mode, -1);
        EXPECT_FALSE(start_countdown.active);
        EXPECT_EQ(human_pending, 1);
        for (const TalkMessage& m : talk_queue) EXPECT_EQ(m.talk_id, -1);
    }
}

// Decide and Cancel in one tick: a Decide that acted wins; on a disabled line Cancel acts.
TEST_F(TitleMenuTest, DecideThatActsWinsOverCancelOfTheSameTick) {
    title_screen(0);
    press(Decide | Cancel);
    EXPECT_EQ(focused().kind, YesNo);
    EXPECT_EQ(messages(), std::vector<int>{32});
    EXPECT_EQ(sounds(CancelSound), 0);

    current_scene = PreTitle;
    close_all_windows();
    open_menu(TitleMenu, 1, 3);  // "前回の結果", disabled without a last game
    press(Decide | Cancel);
    EXPECT_EQ(sounds(DecideSound), 1);  // only the mode menu's
    EXPECT_EQ(sounds(CancelSound), 1);
    EXPECT_EQ(focused().kind, TitleMenu);
    EXPECT_EQ(open_count(), 1);
    EXPECT_FALSE(fade_counters[FadeOut].active);
    EXPECT_EQ(ending_requested, 0);
}

// ---- The pre-title menu -----------------------------------------------------------------------------

class PreTitleMenuTest : public TitleMenuTest {
protected:
    std::string old_dir;
    std::string dir = tmp + "_dir";

    void SetUp() override {
        TitleMenuTest::SetUp();
        current_scene = PreTitle;
        // The key configuration screen writes keyconfig.txt into the working directory.
        char cwd[1024];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_dir = cwd;
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        std::remove("keyconfig.txt");
    }
    void TearDown() override {
        std::remove("keyconfig.txt");
        EXPECT_EQ(chdir(old_dir.c_str()), 0);
        rmdir(dir.c_str());
        TitleMenuTest::TearDown();
    }

    // The title menu as the PreTitle opens it, then the item chosen by the keys.
    static void choose_title_item(int item) {
        close_all_windows();
        open_menu(TitleMenu, 1, 0);
        for (int k = 0; k < item; ++k) press(Down);
        press(Decide);
    }
};

TEST_F(PreTitleMenuTest, StartAndTheLastGameFadeOutAndOnlyTheLastGameAsksForTheEnding) {
    struct Case {
        int item;
        int ending;
    };
    finished_game();
    for (const Case c : {Case{0, 0}, Case{3, 1}}) {
        fade_init();
        ending_requested = 0;
        choose_title_item(c.item);
        EXPECT_EQ(open_count(), 0);
        EXPECT_TRUE(fade_counters[FadeOut].active);
        EXPECT_EQ(fade_counters[FadeOut].value, 0);
        EXPECT_EQ(fade_overlay.alpha, 0);
        EXPECT_EQ(ending_requested, c.ending);
    }
}

TEST_F(PreTitleMenuTest, CancelOnTheTitleMenuOnlySounds) {
    open_menu(TitleMenu, 1, 2);
    press(Cancel);
    EXPECT_EQ(sounds(CancelSound), 1);
    EXPECT_EQ(open_count(), 1);
    EXPECT_EQ(focused().kind, TitleMenu);
    EXPECT_EQ(focused().cursor, 2);
    EXPECT_FALSE(fade_counters[FadeOut].active);
}

// ---- Name entry ---------------------------------------------------------------------------------------

class NameEntryTest : public PreTitleMenuTest {
protected:
    void SetUp() override {
        PreTitleMenuTest::SetUp();
        std::snprintf(player_name, sizeof player_name, "%s", sj("ポーラ").c_str());
        std::memcpy(name_entry, "\x83\x41\x83\x41", 4);  // left from an earlier entry
        name_entry_length = 4;
        choose_title_item(1);
    }
    static void go_to_cell(int row, int column) {
        for (int guard = 0; guard < 64; ++guard) {
            ASSERT_EQ(focused().kind, KanaGrid);
            const int r = focused().cursor / 64, c = focused().cursor % 64;
            if (r == row && c == column) return;
            press(r < row ? Down : r > row ? Up : c < column ? Right : Left);
        }
        FAIL() << "the grid cursor never reached " << row << ", " << column;
    }
    static void choose(int row, int column) {
        go_to_cell(row, column);
        press(Decide);
    }
    static std::string typed() { return utf8(name_entry); }
    static std::string preview() { return text(*window_of(MenuWindow, NamePreview), 0); }
    // The three windows of the entry, in slot order, the grid focused at the cursor.
    static void expect_entry_windows(int cursor) {
        EXPECT_EQ(open_count(), 3);
        EXPECT_EQ(message_windows[0].kind, NamePreview);
        EXPECT_EQ(message_windows[1].kind, NameOk);
        EXPECT_EQ(message_windows[2].kind, KanaGrid);
        EXPECT_EQ(find_focused_window(), 2);
        EXPECT_EQ(message_windows[2].cursor, cursor);
    }
};

TEST_F(NameEntryTest, TheEntryStartsEmptyOnTheFirstCell) {
    expect_entry_windows(0);
    EXPECT_EQ(name_entry_length, 0);
    EXPECT_EQ(typed(), "");
    for (char c : name_entry) ASSERT_EQ(c, 0);
    EXPECT_EQ(preview(), "変更前：ポーラ　＞　変更後：{Y}");
}

TEST_F(NameEntryTest, FiveCharactersAtMostThenCancelRemovesTheLast) {
    choose(4, 42);  // テ
    choose(4, 2);   // イ
    choose(6, 0);   // ラ
    choose(4, 48);  // ー
    choose(4, 44);  // ト
    EXPECT_EQ(typed(), "テイラート");
    choose(4, 0);  // ア: the name is full
    EXPECT_EQ(typed(), "テイラート");
    EXPECT_EQ(name_entry_length, 10);
    expect_entry_windows(4 * 64 + 0);
    EXPECT_EQ(preview(), "変更前：ポーラ　＞　変更後：{Yテイラート}");
    EXPECT_EQ(sounds(DecideSound), 1);  // the title menu's: the grid is silent

    press(Cancel);
    EXPECT_EQ(typed(), "テイラー");
    EXPECT_EQ(name_entry_length, 8);
    EXPECT_EQ(name_entry[8], 0);
    EXPECT_EQ(name_entry[9], 0);
    EXPECT_EQ(sounds(CancelSound), 1);
    expect_entry_windows(4 * 64 + 0);
    EXPECT_EQ(preview(), "変更前：ポーラ　＞　変更後：{Yテイラー}");
    press(Decide);  // ア at the fifth place
    EXPECT_EQ(typed(), "テイラーア");
}

TEST_F(NameEntryTest, AnEmptyCellAddsNothingAndASpaceCellAddsTheSpace) {
    choose(2, 46);  // past the end of row 2
    EXPECT_EQ(name_entry_length, 0);
    expect_entry_windows(2 * 64 + 46);
    choose(11, 50);  // past the end of row 11
    EXPECT_EQ(name_entry_length, 0);
    choose(0, 10);  // the full-width space between groups is a cell like any other
    EXPECT_EQ(typed(), "　");
    choose(10, 42);  // the last cell of row 10
    EXPECT_EQ(typed(), "　￥");
}

TEST_F(NameEntryTest, CancelOnAnEmptyNameLeavesTheEntryAndTheNameAlone) {
    choose(0, 0);
    press(Cancel);
    EXPECT_EQ(name_entry_length, 0);
    expect_entry_windows(0);
    press(Cancel);
    EXPECT_EQ(open_count(), 1);
    EXPECT_EQ(focused().kind, TitleMenu);
    EXPECT_EQ(focused().cursor, 0);
    EXPECT_EQ(name_entry_length, 0);
    EXPECT_EQ(utf8(player_name), "ポーラ");
    EXPECT_EQ(sounds(CancelSound), 2);
}

TEST_F(NameEntryTest, TheOkItemTakesTheNameAndItsCancelReturnsToTheGrid) {
    choose(8, 0);  // Ａ
    choose(9, 2);  // ｂ
    go_to_cell(11, 6);
    press(Down);  // below the last row: the OK item
    ASSERT_EQ(focused().kind, NameOk);
    press(Cancel);  // back to the grid at the cell it had
    EXPECT_EQ(sounds(CancelSound), 1);
    expect_entry_windows(11 * 64 + 6);
    EXPECT_EQ(typed(), "Ａｂ");
    EXPECT_EQ(utf8(player_name), "ポーラ");

    press(Down);
    ASSERT_EQ(focused().kind, NameOk);
    const int decides = sounds(DecideSound);
    press(Decide);
    EXPECT_EQ(sounds(DecideSound), decides + 1);
    EXPECT_EQ(utf8(player_name), "Ａｂ");
    EXPECT_EQ(open_count(), 1);
    EXPECT_EQ(focused().kind, TitleMenu);
    EXPECT_EQ(focused().cursor, 0);
}

// An empty name is stored as it is, and reading it back gives the default name.
TEST_F(NameEntryTest, AnEmptyNameCanBeConfirmed) {
    go_to_cell(11, 0);
    press(Down);
    press(Decide);
    EXPECT_STREQ(player_name, sj("テイラー").c_str());
    EXPECT_EQ(focused().kind, TitleMenu);
}

// The preview is cut to its cell at a character boundary, however long the old name.
TEST_F(NameEntryTest, ALongOldNameIsCutWhole) {
    for (const char* old : {"ああああああああああああああああああああああああああああああ", "Aああああああああああああああああああああああああああああああ"}) {
        std::snprintf(player_name, sizeof player_name, "%s", sj(old).c_str());
        close_all_windows();
        open_menu(NamePreview, 0, 0);
        const char* line = message_windows[0].text[0];
        EXPECT_LE(std::strlen(line), size_t(63));
        size_t i = 0;
        while (line[i] != '\0') i += sjis_is_lead_byte(uint8_t(line[i])) ? 2 : 1;
        EXPECT_EQ(i, std::strlen(line)) << "cut inside a character";
    }
}

// ---- Key configuration ----------------------------------------------------------------------------

class KeyConfigTest : public PreTitleMenuTest {
protected:
    void SetUp() override {
        PreTitleMenuTest::SetUp();
        // Whatever was in use before, the screen starts from the identity map.
        for (int i = 0; i < 16; ++i) joystick_button_map[i] = int16_t(15 - i);
        choose_title_item(2);
    }
    static const MessageWindow& screen() { return *window_of(MenuWindow, KeyConfig); }
    static int state() { return key_config_step.active ? key_config_step.value : -1; }
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (int j = 0; j < 7; ++j) out.push_back(text(screen(), j));
        return out;
    }
    static std::vector<std::string> showing(int decide, int cancel, int skip, const char* a, const char* b) {
        return {"決定　　　：ボタン" + std::to_string(decide), "キャンセル：ボタン" + std::to_string(cancel),
                "スキップ　：ボタン" + std::to_string(skip), "コンフィグ終了", "", a, b};
    }
    static constexpr const char* choosing1 = "ｓｐａｃｅキーをおすと";
    static constexpr const char* choosing2 = "　対象のキーを変更します。";
    static constexpr const char* done1 = "設定しました。";
    static constexpr const char* done2 = "　何かキーを押してください。";
    static bool saved() { return access("keyconfig.txt", F_OK) == 0; }

    // From choosing: the item under the cursor, then the logical button pressed for it.
    static void assign(int item, int32_t buttons) {
        while (focused().cursor != item) press(Down);
        press(Decide);
        ASSERT_EQ(state(), 2);
        press(buttons);
    }
    // From the tick after an assignment back to choosing: two ticks, then any key, then the entry tick.
    static void back_to_choosing() {
        tick(0);
        tick(0);
        ASSERT_EQ(state(), 5);
        press(1 << 9);
        ASSERT_EQ(state(), 1);
    }
};

TEST_F(KeyConfigTest, TheScreenWalksThroughItsStates) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(joystick_button_map[i], i);
    EXPECT_EQ(open_count(), 1);
    EXPECT_EQ(focused().kind, KeyConfig);
    EXPECT_EQ(lines(), showing(4, 6, 5, choosing1, choosing2));
    EXPECT_EQ(state(), 1);  // the entry state went by on the tick after the press

    press(Decide);  // on "決定"
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(sounds(DecideSound), 3);  // the title menu's, then the Decide step's and the screen's
    EXPECT_EQ(lines(), showing(4, 6, 5, "設定したいキーを押してください。", ""));
    press(Decide);  // Decide for Decide: the map stays
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(lines(), showing(4, 6, 5, done1, done2));
    tick(0);
    EXPECT_EQ(state(), 5);
    tick(0);
    EXPECT_EQ(state(), 5);  // it waits for a key
    EXPECT_EQ(focused().kind, KeyConfig);
    tick(Up);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(lines(), showing(4, 6, 5, choosing1, choosing2));
    tick(0);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(focused().cursor, 0);  // Up was a key, not a cursor step
}

// The worked examples: button 0 for Decide; Cancel pressed while waiting on Decide.
TEST_F(KeyConfigTest, AReassignmentSwapsTwoEntries) {
    assign(0, Left);  // logical button 0
    EXPECT_EQ(joystick_button_map[4], 0);
    EXPECT_EQ(joystick_button_map[0], 4);
    EXPECT_EQ(lines()[0], "決定　　　：ボタン0");
    EXPECT_EQ(lines()[5], done1);
    back_to_choosing();

    reset_key_mapping();
    assign(0, Cancel);  // Cancel while waiting is a key like any other
    EXPECT_EQ(focused().kind, KeyConfig);
    EXPECT_EQ(joystick_button_map[4], 6);
    EXPECT_EQ(joystick_button_map[6], 4);
    EXPECT_EQ(lines()[0], "決定　　　：ボタン6");
    EXPECT_EQ(lines()[1], "キャンセル：ボタン4");

    // Several buttons at once: the lowest logical index counts.
    back_to_choosing();
    reset_key_mapping();
    assign(2, Cancel | Right | Down);
    EXPECT_EQ(joystick_button_map[5], 2);
    EXPECT_EQ(joystick_button_map[2], 5);
}

// Whatever the sequence of reassignments, the map stays a permutation, and each line shows the
// button whose entry is the line's function.
TEST_F(KeyConfigTest, TheMapStaysAPermutationThroughManyReassignments) {
    const int functions[3] = {4, 6, 5};
    std::mt19937 rng(7);
    int16_t model[16];
    for (int i = 0; i < 16; ++i) model[i] = int16_t(i);
    for (int n = 0; n < 60; ++n) {
        const int item = std::uniform_int_distribution<int>(0, 2)(rng);
        const int b = std::uniform_int_distribution<int>(0, 15)(rng);
        assign(item, 1 << b);
        // The button that produces b takes the function; the one that had the function takes b.
        int pressed = 0, holder = 0;
        for (int k = 0; k < 16; ++k) {
            if (model[k] == b) pressed = k;
            if (model[k] == functions[item]) holder = k;
        }
        model[holder] = int16_t(b);
        model[pressed] = int16_t(functions[item]);
        for (int k = 0; k < 16; ++k) ASSERT_EQ(joystick_button_map[k], model[k]) << "assignment " << n << " entry " << k;
        for (int i = 0; i < 3; ++i) {
            int shown = 0;
            while (model[shown] != functions[i]) ++shown;
            EXPECT_EQ(lines()[i], std::string(i == 0 ? "決定　　　：ボタン" : i == 1 ? "キャンセル：ボタン" : "スキップ　：ボタン") +
                                      std::to_string(shown));
        }
        back_to_choosing();
    }
}

TEST_F(KeyConfigTest, TheEndItemSavesTheMapAndCancelWhileChoosingDoesNot) {
    assign(1, Left);
    EXPECT_EQ(joystick_button_map[6], 0);
    back_to_choosing();
    press(Cancel);  // while choosing: leave without saving
    EXPECT_FALSE(saved());
    EXPECT_FALSE(key_config_step.active);
    EXPECT_EQ(open_count(), 1);
    EXPECT_EQ(focused().kind, TitleMenu);
    EXPECT_EQ(focused().cursor, 0);
    EXPECT_EQ(joystick_button_map[6], 0);  // the changed map stays in use
    EXPECT_EQ(sounds(CancelSound), 1);

    choose_title_item(2);
    assign(1, Left);
    back_to_choosing();
    press(Down);
    press(Down);
    ASSERT_EQ(focused().cursor, 3);
    press(Decide);  // "コンフィグ終了"
    EXPECT_FALSE(key_config_step.active);
    EXPECT_EQ(open_count(), 1);
    EXPECT_EQ(focused().kind, TitleMenu);
    ASSERT_TRUE(saved());
    std::FILE* f = std::fopen("keyconfig.txt", "rb");
    char file[256] = {};
    const size_t n = std::fread(file, 1, sizeof file - 1, f);
    std::fclose(f);
    EXPECT_EQ(n, size_t(16 * 4 + 15 * 2));
    EXPECT_EQ(std::string(file, 12), "0006\r\n0101\r\n");
    EXPECT_NE(std::strstr(file, "\r\n0600\r\n"), nullptr);
}

// The screen cannot be left while it waits for a button or shows its result.
TEST_F(KeyConfigTest, CancelInTheLaterStatesDoesNotLeave) {
    press(Decide);
    tick(Cancel);  // waiting: Cancel is the button assigned
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(joystick_button_map[4], 6);
    tick(0);
    tick(Cancel);  // the two ticks after the assignment go by
    EXPECT_EQ(state(), 5);
    tick(0);
    EXPECT_EQ(focused().kind, KeyConfig);
    tick(Cancel);  // the key that the result waits for
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(focused().kind, KeyConfig);
    EXPECT_TRUE(key_config_step.active);
    EXPECT_FALSE(saved());
}
