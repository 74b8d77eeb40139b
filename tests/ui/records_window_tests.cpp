// The records window: every page's sorting, pads, words and colour classes, checked on known
// statistics and against a second composer, written apart from the window's, over many random tables.
#include <algorithm>
#include <climits>
#include <random>

#include "data/text_tables.hpp"
#include "game/records.hpp"
#include "tests/ui/ui_fixture.hpp"
#include "ui/records_window.hpp"

namespace {

// Rows of career_stats by their characters' names (after init_records).
enum Row : int {
    // The trailing comments count characters because name_pad_of pads each name by its character
    // count, so three-character names such as エリコ get three full-width spaces.
    Taylor = 0,  // the human: テイラー, four characters
    Viorica,     // ヴィオリカ, five
    Eriko,       // エリコ, three
    Rigel,       // リゲル
    Edoardo,     // エドアルド
    Paula,       // ポーラ
    Premiere,    // プルミエール, six: no pad
    Printemps,   // プランタン
    Prosperite,  // プロスペリテ
    Brook,       // ブルック
    Angelita,    // アンヘリータ
    BWhite,      // Ｂ・ホワイト
};

// Every line of a window is whole: at most 63 bytes, NUL-terminated, never ending inside a
// double-byte character.
::testing::AssertionResult whole_line(const char* cell) {
    // The count stops at window_line_size, so a cell with no NUL is never read past its 64 bytes.
    size_t n = 0;
    while (n < window_line_size && cell[n] != '\0') ++n;
    if (n >= window_line_size) return ::testing::AssertionFailure() << "no terminator within 64 bytes";
    // Walks the line a character at a time: a lead byte takes its trail byte with it, so a lead
    // byte in the last place means the line was cut inside a character.
    for (size_t i = 0; i < n; ++i) {
        if (!sjis_is_lead_byte(uint8_t(cell[i]))) continue;
        if (i + 1 >= n) return ::testing::AssertionFailure() << "cut after a lead byte: " << utf8(cell);
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// ---- The pages composed a second time --------------------------------------------------------------

std::string fw(int n) {
    // Builds n full-width spaces, two bytes each in code page 932.
    std::string s;
    for (int i = 0; i < n; ++i) s += "\x81\x40";  // 　
    return s;
}
std::string name_pad_of(const char* name) {
    // Right-aligns a name to six full-width characters, counting characters as bytes / 2. Example:
    // エリコ is 6 bytes, 3 characters, and gets 3 pads; プルミエール and Ｂ・ホワイト (12 bytes) get none, as
    // does a one-character name.
    switch (std::strlen(name) / 2) {
    case 2: return fw(4);
    case 3: return fw(3);
    case 4: return fw(2);
    case 5: return fw(1);
    default: return "";
    }
}
// Counts fill three columns: 5 gets two pads, 42 one, 100 none. A negative count is below 10, so
// -3 gets two pads, as the Rigel line shows.
std::string count_pad_of(int n) { return fw(n < 10 ? 2 : n < 100 ? 1 : 0); }
// Days fill five columns: 50 gets three pads, 12345 none.
std::string day_pad_of(int d) { return fw(d < 10 ? 4 : d < 100 ? 3 : d < 1000 ? 2 : d < 10000 ? 1 : 0); }
std::string num(int n) { return std::to_string(n); }
// Formats one double with a printf format into a 64-byte buffer.
std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

struct Line {
    std::string text;  // code page 932
    int cls;
};

// Zero when either side is zero or negative, so no division by zero happens. Example: 3 wins and
// -3 losses give a whole of 0 and rate 0; 2 and -5 give -3 and rate 0 too.
float rate_of(int part, int whole) { return part <= 0 || whole <= 0 ? 0.0f : float(part) / float(whole); }

// Descending by key; equal keys keep the order they came in.
void sort_desc(std::vector<int>& rows, const std::vector<float>& key_of_row) {
    // stable_sort with a strict greater-than keeps equal keys in their incoming order; because
    // rows is reused, a later ranking's ties follow the earlier ranking.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return key_of_row[a] > key_of_row[b]; });
}

// Composes a page from career_stats and last_game_result by the rules alone, as text and colour
// class per line, for comparison with the window.
std::vector<Line> expected_page(int page) {
    static const char* const headings[8] = {"対戦成績", "人狼成績", "役職ランキング", "役職ランキング２", "その他ランキング",
                                            "生存日数", "生存勝利数ランキング", "前回の結果"};
    std::vector<Line> out{{sj(headings[page]), LineHighlighted}};
    std::vector<int> rows;
    for (int i = 0; i < 12; ++i) rows.push_back(i);
    auto c = [](int row, int counter) { return career_stats[row].counters[counter]; };
    const auto name = [](int row) { return std::string(career_stats[row].name); };

    // Pages 0, 1 and 5 list all twelve rows, ranked by a rate.
    if (page == 0 || page == 1 || page == 5) {
        // Page 1 reads counters 3 and 7; pages 0 and 5 read 1 and 6.
        const int win = page == 1 ? 3 : 1, loss = page == 1 ? 7 : 6;
        std::vector<float> key(12);
        for (int r = 0; r < 12; ++r)
            key[r] = page == 5 ? rate_of(c(r, 19), c(r, 0)) : rate_of(c(r, win), c(r, win) + c(r, loss));
        sort_desc(rows, key);
        for (int i = 0; i < 12; ++i) {
            const int r = rows[i];
            std::string t = name_pad_of(career_stats[r].name) + name(r) + sj("：");
            if (page == 5)
                t += day_pad_of(c(r, 19)) + num(c(r, 19)) + sj("日　ａｖｒ：") + fw(key[r] < 10.0f ? 1 : 0) +
                     fmt("%2.1f", key[r]) + sj("日");
            else
                t += count_pad_of(c(r, win)) + num(c(r, win)) + sj("勝") + count_pad_of(c(r, loss)) + num(c(r, loss)) +
                     sj("敗　率：") + fmt("%1.3f", key[r]);
            // The top line is highlighted even when it is the human's; lower down the human's row
            // (id 0) is white.
            out.push_back({t, i == 0 ? LineHighlighted : career_stats[r].id == 0 ? LineWhiteAlive : LineNormal});
        }
        return out;
    }
    // Page 7 lists the stored rows in their stored order, unsorted.
    if (page == 7) {
        static const char* const fates[4] = {"処刑", "襲撃", "敗北", "勝利"};
        for (int k = 0; k < 12; ++k) {
            const int p = last_game_result.player[k], day = last_game_result.day[k];
            const int cause = last_game_result.cause[k], role = last_game_result.role[k];
            if (p < 0 || p > 11 || cause < 0 || cause > 3 || role < 0 || role > 6 || day < 0) continue;  // free rows
            // The human's row is white; there is no highlighted top line on this page.
            out.push_back({name_pad_of(career_stats[p].name) + name(p) + sj("：") + fw(day < 10 ? 1 : 0) + num(day + 1) +
                               sj("日目に") + sj(fates[cause]) + sj("：") + role_name(role),
                           p == 0 ? LineWhiteAlive : LineNormal});
        }
        return out;
    }
    struct Category {
        const char* heading;
        int counter;
    };
    std::vector<Category> cats;
    // Pages 2, 3 and 4 show three rankings of three lines each; page 6 shows two.
    if (page == 2) cats = {{"占い師になった回数", 11}, {"霊能者になった回数", 12}, {"狩人になった回数", 13}};
    if (page == 3) cats = {{"人狼になった回数", 14}, {"狂人になった回数", 15}, {"初日犠牲者になった回数", 16}};
    if (page == 4)
        cats = {{"占いを人狼に当てた数", 17}, {"人狼の襲撃を防いだ数", 18}, {"狂人で人狼に人狼判定を出した数", 22}};
    if (page == 6) cats = {{"村人として生存勝利した数", 4}, {"人狼として生存勝利した数", 5}};
    for (const Category& cat : cats) {
        std::vector<float> key(12);
        for (int r = 0; r < 12; ++r) key[r] = float(c(r, cat.counter));
        sort_desc(rows, key);  // the same table again: ties keep the previous ranking's order
        out.push_back({sj(cat.heading), LineHighlighted});
        // h is the human's place in the current ranking.
        const int h = int(std::find_if(rows.begin(), rows.end(), [](int r) { return career_stats[r].id == 0; }) -
                          rows.begin());
        for (int i = 0; i < 3; ++i) {
            // Only the third line is replaced, and only when the human ranks below third; the
            // human's own rank number is shown.
            const bool human = i == 2 && h > 2;
            const int at = human ? h : i, r = rows[at];
            const std::string rank = human ? fw(1) + fw(h + 1 < 10 ? 1 : 0) : fw(2);
            // Here the name is left-aligned, its pad after it.
            out.push_back({rank + num(at + 1) + sj("位　") + name(r) + name_pad_of(career_stats[r].name) + sj("：") +
                               num(c(r, cat.counter)) + sj("回"),
                           career_stats[r].id == 0 ? LineWhiteAlive : LineNormal});
        }
    }
    // Only row 0's counters 20 and 21 are shown, after one full-width space.
    if (page == 6) {
        out.push_back({sj("オーソリティモード戦績"), LineHighlighted});
        out.push_back({fw(1) + count_pad_of(c(0, 20)) + num(c(0, 20)) + sj("戦") + count_pad_of(c(0, 21)) + num(c(0, 21)) +
                           sj("勝"),
                       LineNormal});
    }
    return out;
}

}  // namespace

class RecordsWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // All rows of last_game_result are set to -1, so each is skipped and page 7 starts with
        // its heading alone.
        init_records();
        last_game_result = DeathLog{};
        for (int k = 0; k < 16; ++k)
            last_game_result.player[k] = last_game_result.day[k] = last_game_result.cause[k] = last_game_result.role[k] = -1;
    }

    // Each call closes every window and opens the page again, so it is composed from the current
    // statistics; the reference points into message_windows and is replaced by the next call.
    static const MessageWindow& show(int page) {
        close_all_windows();
        open_page(RecordsWindow, 0, page);
        return message_windows[find_window(RecordsWindow, 0)];
    }
    static std::string line(int page, int j) { return utf8(show(page).text[j]); }
    static int cls(int page, int j) { return show(page).line_colour_class[j]; }
    static void set(int row, int counter, int value) { career_stats[row].counters[counter] = value; }
    static void death(int k, int player, int day, int cause, int role) {
        last_game_result.player[k] = player;
        last_game_result.day[k] = day;
        last_game_result.cause[k] = cause;
        last_game_result.role[k] = role;
    }

    // The window against the composer: every line, every class, nothing after the last line.
    static void expect_page_as_composed(int page, const std::string& what) {
        const MessageWindow& w = show(page);
        const std::vector<Line> want = expected_page(page);
        // Lines beyond the composed ones must be empty, so extra lines are caught too.
        for (int j = 0; j < window_line_count; ++j) {
            SCOPED_TRACE(what + " page " + std::to_string(page) + " line " + std::to_string(j));
            EXPECT_TRUE(whole_line(w.text[j]));
            if (j < int(want.size())) {
                EXPECT_EQ(utf8(w.text[j]), utf8(want[j].text.c_str()));
                EXPECT_EQ(w.text[j], want[j].text);  // byte for byte: nothing was cut
                EXPECT_EQ(w.line_colour_class[j], want[j].cls);
            } else {
                EXPECT_STREQ(w.text[j], "");
            }
        }
    }
};

// The window's place, size and text origin are the same on every page, and it is neither
// selectable nor focused.
TEST_F(RecordsWindowTest, TheWindowStandsBesideTheMenusAndTakesNoInput) {
    for (int page = 0; page <= 7; ++page) {
        const MessageWindow& w = show(page);
        EXPECT_EQ(w.pos[0], 176);
        EXPECT_EQ(w.pos[1], 16);
        EXPECT_EQ(w.size[0], 448);
        EXPECT_EQ(w.size[1], 320);
        EXPECT_EQ(w.text_origin[0], 16);
        EXPECT_EQ(w.text_origin[1], 16);
        EXPECT_EQ(w.selectable, 0);
        EXPECT_EQ(w.has_focus, 0);
        EXPECT_EQ(w.subject, 0);
        EXPECT_EQ(w.revealed[0], -1.0f);
    }
}

// With every statistic zero all keys tie: the rows come in row order, the human first.
TEST_F(RecordsWindowTest, AllZeroListsTheRowsInOrder) {
    EXPECT_EQ(line(0, 0), "対戦成績");
    EXPECT_EQ(line(0, 1), "　　テイラー：　　0勝　　0敗　率：0.000");
    // All rates tie, so row 0 leads and gets the top line's highlight rather than white.
    EXPECT_EQ(cls(0, 1), LineHighlighted);
    EXPECT_EQ(line(0, 2), "　ヴィオリカ：　　0勝　　0敗　率：0.000");
    EXPECT_EQ(line(0, 7), "プルミエール：　　0勝　　0敗　率：0.000");
    EXPECT_EQ(cls(0, 2), LineNormal);
    EXPECT_EQ(line(1, 12), "Ｂ・ホワイト：　　0勝　　0敗　率：0.000");
    EXPECT_EQ(line(5, 1), "　　テイラー：　　　　0日　ａｖｒ：　0.0日");
    EXPECT_EQ(line(5, 3), "　　　エリコ：　　　　0日　ａｖｒ：　0.0日");
    EXPECT_EQ(line(2, 1), "占い師になった回数");
    EXPECT_EQ(line(2, 2), "　　1位　テイラー　　：0回");
    EXPECT_EQ(cls(2, 2), LineWhiteAlive);
    EXPECT_EQ(line(2, 3), "　　2位　ヴィオリカ　：0回");
    EXPECT_EQ(line(2, 4), "　　3位　エリコ　　　：0回");
    EXPECT_EQ(line(2, 5), "霊能者になった回数");
    EXPECT_EQ(line(3, 12), "　　3位　エリコ　　　：0回");
    EXPECT_EQ(line(3, 13), "");
    EXPECT_EQ(line(4, 9), "狂人で人狼に人狼判定を出した数");
    EXPECT_EQ(line(6, 9), "オーソリティモード戦績");
    EXPECT_EQ(line(6, 10), "　　　0戦　　0勝");
    EXPECT_EQ(cls(6, 10), LineNormal);
    EXPECT_EQ(line(6, 11), "");
    EXPECT_EQ(line(7, 0), "前回の結果");
    EXPECT_EQ(line(7, 1), "");  // no game on record: only the heading
}

TEST_F(RecordsWindowTest, RatePagesSortByTheirOwnCountersAndKeepTiesInRowOrder) {
    set(Paula, StatWins, 1);
    set(Paula, StatLosses, 1);
    set(Eriko, StatWins, 2);
    set(Eriko, StatLosses, 2);  // the same rate as Paula's, and the upper row
    set(Viorica, StatWins, 100);
    set(Viorica, StatLosses, 5);
    set(Rigel, StatWins, 3);
    set(Rigel, StatLosses, -3);  // a divisor of 0: rate 0
    set(Brook, StatWins, 2);
    set(Brook, StatLosses, -5);  // a negative divisor: rate 0 too
    set(Brook, StatWerewolfWins, 1);
    set(Taylor, StatWerewolfLosses, 1);
    // 100 / 105 gives 0.952.
    EXPECT_EQ(line(0, 1), "　ヴィオリカ：100勝　　5敗　率：0.952");  // 100 wins: no count pad
    // Eriko and Paula tie at 0.500; Eriko's row 2 comes before Paula's row 5.
    EXPECT_EQ(line(0, 2), "　　　エリコ：　　2勝　　2敗　率：0.500");
    EXPECT_EQ(line(0, 3), "　　　ポーラ：　　1勝　　1敗　率：0.500");
    // Four rows rate 0.000 here; Taylor's row 0 leads them, ahead of Rigel (row 3) and Brook (row
    // 9).
    EXPECT_EQ(line(0, 4), "　　テイラー：　　0勝　　0敗　率：0.000");
    EXPECT_EQ(cls(0, 4), LineWhiteAlive);
    EXPECT_EQ(line(0, 5), "　　　リゲル：　　3勝　　-3敗　率：0.000");
    EXPECT_EQ(line(0, 10), "　　ブルック：　　2勝　　-5敗　率：0.000");
    // The werewolf page counts werewolf wins and losses only.
    EXPECT_EQ(line(1, 1), "　　ブルック：　　1勝　　0敗　率：1.000");
    EXPECT_EQ(line(1, 2), "　　テイラー：　　0勝　　1敗　率：0.000");
    EXPECT_EQ(cls(1, 2), LineWhiteAlive);
    EXPECT_EQ(line(1, 3), "　ヴィオリカ：　　0勝　　0敗　率：0.000");
}

TEST_F(RecordsWindowTest, DaysSurvivedPadByTheirSizeAndTheHumanOnTopStaysHighlighted) {
    set(Taylor, StatDaysSurvived, 50);
    set(Taylor, StatGames, 5);
    set(Eriko, StatDaysSurvived, 12345);
    set(Eriko, StatGames, 0);  // no games: average 0
    set(Rigel, StatDaysSurvived, 999);
    set(Rigel, StatGames, 111);
    // 50 / 5 gives 10.0 with no average pad; Rigel's 999 / 111 gives 9.0 with one.
    EXPECT_EQ(line(5, 1), "　　テイラー：　　　50日　ａｖｒ：10.0日");
    EXPECT_EQ(cls(5, 1), LineHighlighted);
    EXPECT_EQ(line(5, 2), "　　　リゲル：　　999日　ａｖｒ：　9.0日");
    // No games gives rate 0.0 and 12345 days take no pad.
    EXPECT_EQ(line(5, 4), "　　　エリコ：12345日　ａｖｒ：　0.0日");

    set(Printemps, StatDaysSurvived, 33);
    set(Printemps, StatGames, 3);  // 11.0: above the human
    EXPECT_EQ(line(5, 1), "　プランタン：　　　33日　ａｖｒ：11.0日");
    EXPECT_EQ(cls(5, 1), LineHighlighted);
    EXPECT_EQ(line(5, 2), "　　テイラー：　　　50日　ａｖｒ：10.0日");
    EXPECT_EQ(cls(5, 2), LineWhiteAlive);
}

TEST_F(RecordsWindowTest, TheHumanTakesTheThirdPlaceWhenItRanksLower) {
    struct Case {
        const char* what;
        std::vector<int> above;  // rows with more seer games than the human, best first
        std::vector<std::string> lines;
        std::vector<int> classes;
    };
    const Case cases[] = {
        {"second", {Rigel},
         {"　　1位　リゲル　　　：10回", "　　2位　テイラー　　：1回", "　　3位　ヴィオリカ　：1回"},
         {LineNormal, LineWhiteAlive, LineNormal}},
        {"fourth", {Rigel, Paula, Brook},
         {"　　1位　リゲル　　　：10回", "　　2位　ポーラ　　　：9回", "　　4位　テイラー　　：1回"},
         {LineNormal, LineNormal, LineWhiteAlive}},
        {"tenth", {Rigel, Paula, Brook, Eriko, Edoardo, Premiere, Printemps, Prosperite, Angelita},
         {"　　1位　リゲル　　　：10回", "　　2位　ポーラ　　　：9回", "　10位　テイラー　　：1回"},
         {LineNormal, LineNormal, LineWhiteAlive}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        init_records();
        // Every row gets one seer game, so ties fall in row order; the rows in above get 10, 9, 8
        // and so on.
        for (int r = 0; r < 12; ++r) set(r, StatTimesAsRole + int(Seer), 1);
        // In "second" the human wins the tie at 1 over Viorica and stands second in its own place;
        // in "tenth" nine rows stand above it, so h = 9 and its rank reads 10.
        for (size_t k = 0; k < c.above.size(); ++k) set(c.above[k], StatTimesAsRole + int(Seer), 10 - int(k));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(line(2, 2 + i), c.lines[i]);
            EXPECT_EQ(cls(2, 2 + i), c.classes[i]);
        }
    }
}

// A later ranking of the page sorts the table the earlier one left: its ties keep that order.
TEST_F(RecordsWindowTest, TiesInALaterRankingKeepTheOrderOfTheOneBefore) {
    set(Prosperite, StatTimesAsRole + int(Werewolf), 3);
    set(Edoardo, StatTimesAsRole + int(Werewolf), 2);
    EXPECT_EQ(line(3, 2), "　　1位　プロスペリテ：3回");
    EXPECT_EQ(line(3, 3), "　　2位　エドアルド　：2回");
    // All madman counts tie, so this ranking keeps the werewolf ranking's order: Prosperite,
    // Edoardo, then Taylor.
    EXPECT_EQ(line(3, 5), "狂人になった回数");  // every madman count is 0
    EXPECT_EQ(line(3, 6), "　　1位　プロスペリテ：0回");
    EXPECT_EQ(line(3, 7), "　　2位　エドアルド　：0回");
    EXPECT_EQ(line(3, 8), "　　3位　テイラー　　：0回");
    EXPECT_EQ(cls(3, 8), LineWhiteAlive);
    set(Viorica, StatTimesAsRole + int(FirstVictim), 1);
    // Viorica's single first-victim count moves it above the order left by the madman ranking.
    EXPECT_EQ(line(3, 10), "　　1位　ヴィオリカ　：1回");
    EXPECT_EQ(line(3, 11), "　　2位　プロスペリテ：0回");
}

TEST_F(RecordsWindowTest, SurvivalWinsAndTheAuthorityRecord) {
    set(Angelita, StatVillageSurvivalWins, 4);
    set(Taylor, StatWerewolfSurvivalWins, 2);
    set(Taylor, StatAuthorityGames, 3);
    set(Taylor, StatAuthorityWins, 1);
    set(Rigel, StatAuthorityGames, 50);  // only the human's record is shown
    EXPECT_EQ(line(6, 1), "村人として生存勝利した数");
    EXPECT_EQ(line(6, 2), "　　1位　アンヘリータ：4回");
    EXPECT_EQ(line(6, 5), "人狼として生存勝利した数");
    EXPECT_EQ(line(6, 6), "　　1位　テイラー　　：2回");
    EXPECT_EQ(line(6, 7), "　　2位　アンヘリータ：0回");
    // One pad plus two count pads before 3, and two before 1.
    EXPECT_EQ(line(6, 10), "　　　3戦　　1勝");
    EXPECT_EQ(cls(6, 9), LineHighlighted);
    EXPECT_EQ(cls(6, 10), LineNormal);
    set(Taylor, StatAuthorityGames, 120);
    set(Taylor, StatAuthorityWins, 45);
    // 120 takes no count pad, 45 one.
    EXPECT_EQ(line(6, 10), "　120戦　45勝");
}

TEST_F(RecordsWindowTest, TheLastGameListsItsFatesInStoredOrderAndSkipsFreeRows) {
    last_game_result.winner = WinnerVillage;
    death(0, Printemps, 0, Attacked, FirstVictim);
    death(1, Rigel, 1, Executed, Werewolf);
    // Rows 2, 4, 5 and 6 hold a free player, a cause of 7, a role of 9 and a day of -1, and each
    // is left out.
    death(2, -1, 3, Executed, Villager);  // free rows in between are left out
    death(3, Eriko, 9, Executed, Madman);
    death(4, Brook, 2, 7, Villager);
    death(5, Viorica, 2, Attacked, 9);
    death(6, Paula, -1, Attacked, Villager);
    death(7, Taylor, 10, SurvivedWon, Seer);
    death(8, Premiere, 10, SurvivedLost, Werewolf);
    EXPECT_EQ(line(7, 0), "前回の結果");
    // Stored day 0 shows as day 1, padded because the stored day is below 10.
    EXPECT_EQ(line(7, 1), "　プランタン：　1日目に襲撃：初日犠牲者");
    EXPECT_EQ(line(7, 2), "　　　リゲル：　2日目に処刑：人狼");
    EXPECT_EQ(line(7, 3), "　　　エリコ：　10日目に処刑：狂人");
    EXPECT_EQ(line(7, 4), "　　テイラー：11日目に勝利：占い師");
    EXPECT_EQ(cls(7, 4), LineWhiteAlive);
    EXPECT_EQ(line(7, 5), "プルミエール：11日目に敗北：人狼");
    EXPECT_EQ(cls(7, 5), LineNormal);
    EXPECT_EQ(line(7, 6), "");
}

// The composer above and the window agree on random tables: small ranges make many ties, wide ones
// every pad.
TEST_F(RecordsWindowTest, EveryPageMatchesTheRulesOnRandomStatistics) {
    // A fixed seed makes every round repeat.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 300; ++round) {
        init_records();
        // The tops of 3, 150 and 20000 give many ties, cross the count pads and cross the day
        // pads.
        const int top = round % 3 == 0 ? 3 : round % 3 == 1 ? 150 : 20000;
        std::uniform_int_distribution<int> value(0, top);
        for (int r = 0; r < 12; ++r)
            for (int k = 0; k < stats_counter_count; ++k) set(r, k, value(rng));
        std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        std::shuffle(order.begin(), order.end(), rng);
        last_game_result.winner = WinnerWerewolves;
        for (int k = 0; k < 12; ++k) {
            // About one row in ten is freed.
            const bool free_row = std::uniform_int_distribution<int>(0, 9)(rng) == 0;
            death(k, free_row ? -1 : order[k], std::uniform_int_distribution<int>(0, 12)(rng),
                  std::uniform_int_distribution<int>(0, 3)(rng), std::uniform_int_distribution<int>(0, 6)(rng));
        }
        for (int page = 0; page <= 7; ++page) expect_page_as_composed(page, "round " + std::to_string(round));
        // Stops after the first failing round.
        if (HasFailure()) break;
    }
}

// The widest numbers still fit their cells whole, and nothing is cut inside a character.
TEST_F(RecordsWindowTest, TheWidestNumbersFitTheirCells) {
    // value - r keeps the rows distinct.
    for (int value : {99999999, INT_MAX / 2}) {
        init_records();
        for (int r = 0; r < 12; ++r)
            for (int k = 0; k < stats_counter_count; ++k) set(r, k, value - r);
        set(Premiere, StatGames, 1);
        last_game_result.winner = WinnerVillage;
        // Each row names a different player; stored day 9999 shows as 10000.
        for (int k = 0; k < 12; ++k) death(k, 11 - k, 9999, SurvivedLost, FirstVictim);
        for (int page = 0; page <= 7; ++page) expect_page_as_composed(page, "value " + std::to_string(value));
    }
}

// career_stats itself is never reordered by a page.
TEST_F(RecordsWindowTest, APageSortsACopy) {
    set(Brook, StatWins, 9);
    set(Brook, StatTimesAsRole + int(Seer), 9);
    // Pages 0 and 2 both sort, and Brook would move to the top of each.
    for (int page : {0, 2}) show(page);
    // ids still match their rows, so the table was not reordered.
    for (int r = 0; r < 12; ++r) EXPECT_EQ(career_stats[r].id, r);
    EXPECT_EQ(career_stats[Brook].counters[StatWins], 9);
}
