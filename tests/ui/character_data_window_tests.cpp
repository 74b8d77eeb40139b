// The character data window beside the character list: its six pages of what is known about a player,
// and that every line it composes fits its cell, however long the names.
#include <functional>
#include <random>

#include "tests/ui/ui_fixture.hpp"

namespace {

constexpr int N = LineNormal, WA = LineWhiteAlive, WD = LineWhiteDead, BA = LineBlackAlive, BD = LineBlackDead;

// The longest start of text that fits a 63-byte cell without splitting a double-byte character.
std::string fit_cell(const std::string& text) {
    size_t n = 0;
    while (n < text.size()) {
        const bool lead = sjis_is_lead_byte(uint8_t(text[n]));
        const size_t step = lead ? 2 : 1;
        if (n + step > 63 || (lead && n + 1 >= text.size())) break;
        n += step;
    }
    return text.substr(0, n);
}

// A line that a cell can hold and the font can read: at most 63 bytes, every double-byte character whole.
::testing::AssertionResult whole_characters(const char* line) {
    const size_t n = std::strlen(line);
    if (n > 63) return ::testing::AssertionFailure() << n << " bytes";
    for (size_t i = 0; i < n; i += sjis_is_lead_byte(uint8_t(line[i])) ? 2 : 1) {
        if (sjis_is_lead_byte(uint8_t(line[i])) && i + 1 >= n)
            return ::testing::AssertionFailure() << "cut inside the character at byte " << i;
    }
    char out[256];
    if (!sjis_to_utf8(line, out, sizeof out)) return ::testing::AssertionFailure() << "not code page 932";
    return ::testing::AssertionSuccess();
}

}  // namespace

class CharacterDataTest : public UiTest {
protected:
    static constexpr int s = 1;  // the character the window is about

    void SetUp() override {
        UiTest::SetUp();
        static const char* const names[12] = {"アキラ", "イサム", "ウメコ", "エイジ", "オサム", "カオル",
                                               "キヨシ", "クミコ", "ケンタ", "コウジ", "サトシ", "シゲル"};
        for (int i = 0; i < 12; ++i) seat(i, names[i]);
        for (int32_t& r : reported_today) r = 0;
        current_day = 1;
    }

    void restart() {
        TearDown();
        SetUp();
    }

    static const MessageWindow& open_data(int subject, int page) {
        close_all_windows();
        open_page(CharacterDataWindow, subject, page);
        return message_windows[find_window(CharacterDataWindow, 0)];
    }

    // Lines 1 up to the last one with text, in UTF-8.
    static std::vector<std::string> shown(const MessageWindow& w) {
        int last = window_line_count - 1;
        while (last > 0 && w.text[last][0] == '\0') --last;
        std::vector<std::string> out;
        for (int j = 1; j <= last; ++j) out.push_back(utf8(w.text[j]));
        return out;
    }
    static std::vector<int> classes(const MessageWindow& w, int lines) {
        std::vector<int> out;
        for (int j = 1; j <= lines; ++j) out.push_back(w.line_colour_class[j]);
        return out;
    }

    static std::string day_line(int day, const char* name_utf8) {
        return "　" + std::to_string(day) + "日目：" + name_utf8;
    }
    static std::string name_of(int slot) { return utf8(players[slot].name); }
};

TEST_F(CharacterDataTest, TheWindowStandsRightOfTheListAndTitlesItsCharacter) {
    const MessageWindow& w = open_data(7, 3);
    EXPECT_EQ(w.role, CharacterDataWindow);
    EXPECT_EQ(w.subject, 7);
    EXPECT_EQ(w.pos[0], 368);
    EXPECT_EQ(w.pos[1], 16);
    EXPECT_EQ(w.size[0], 256);
    EXPECT_EQ(w.size[1], 318);  // thirteen lines
    EXPECT_EQ(w.text_origin[0], 16);
    EXPECT_EQ(w.text_origin[1], 16);
    EXPECT_EQ(w.selectable, 0);
    EXPECT_EQ(w.has_focus, 0);
    for (float r : w.revealed) EXPECT_EQ(r, -1.0f);
    EXPECT_EQ(utf8(w.text[0]), "クミコのデータ");
    EXPECT_EQ(w.line_colour_class[0], N);
}

TEST_F(CharacterDataTest, NoSuchPageOrPlayerLeavesTheWindowEmpty) {
    struct Case {
        int subject, page;
    };
    for (const Case c : {Case{s, -1}, Case{s, 6}, Case{s, 100}, Case{-1, 0}, Case{12, 0}, Case{16, 5}, Case{255, 1}}) {
        const MessageWindow& w = open_data(c.subject, c.page);
        for (int j = 0; j < window_line_count; ++j)
            EXPECT_STREQ(w.text[j], "") << "subject " << c.subject << " page " << c.page << " line " << j;
    }
}

TEST_F(CharacterDataTest, PageZeroShowsTheClaimAndTheResultOfEachNightToldSoFar) {
    // Its results: 2 werewolf, 4 none, 6 human (dead), 5 werewolf (dead).
    auto results = [] {
        players[s].verdicts[2] = VerdictWerewolf;
        players[s].verdicts[6] = VerdictHuman;
        players[s].verdicts[5] = VerdictWerewolf;
        players[5].dead = players[6].dead = 1;
    };
    struct Case {
        const char* what;
        int claimed, dead, death_day, day, reported;
        std::vector<int> targets;  // by night
        std::vector<std::string> lines;  // from line 1
        std::vector<int> line_classes;
    };
    const Case cases[] = {
        {"nothing claimed", -1, 0, -1, 3, 1, {2, 4, 6}, {"役職：村人　　　　１／６"}, {N}},
        {"a seer before today's report", Seer, 0, -1, 3, 0, {2, 4, 6},
         {"役職：占い師　　　１／６", "履歴：", day_line(2, "ウメコ"), day_line(3, "オサム")}, {N, N, BA, WA}},
        {"a seer after today's report", Seer, 0, -1, 3, 1, {2, 4, 6},
         {"役職：占い師　　　１／６", "履歴：", day_line(2, "ウメコ"), day_line(3, "オサム"), day_line(4, "キヨシ")},
         {N, N, BA, WA, WD}},
        {"a dead medium: the nights before its death", Medium, 1, 2, 4, 1, {2, 4, 6, 5},
         {"役職：霊能者　　　１／６", "履歴：", day_line(2, "ウメコ"), day_line(3, "オサム")}, {N, N, BA, WA}},
        {"a dead seer whose last result was not told", Seer, 1, 3, 5, 0, {2, 4, 5},
         {"役職：占い師　　　１／６", "履歴：", day_line(2, "ウメコ"), day_line(3, "オサム"), day_line(4, "カオル")},
         {N, N, BA, WA, BD}},
        {"a night without a target", Seer, 0, -1, 3, 1, {2, -1, 5},
         {"役職：占い師　　　１／６", "履歴：", day_line(2, "ウメコ"), day_line(3, "なし"), day_line(4, "カオル")},
         {N, N, BA, N, BD}},
        {"a claim on day 0", Seer, 0, -1, 0, 1, {}, {"役職：占い師　　　１／６", "履歴："}, {N, N}},
        {"day 1, before the report", Medium, 0, -1, 1, 0, {2}, {"役職：霊能者　　　１／６", "履歴："}, {N, N}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        results();
        PlayerState& p = players[s];
        p.claimed_role = c.claimed;
        p.dead = c.dead;
        p.death_day = c.death_day;
        current_day = c.day;
        reported_today[s] = c.reported;
        for (size_t d = 0; d < c.targets.size(); ++d) p.last_night_target[d] = c.targets[d];
        const MessageWindow& w = open_data(s, 0);
        EXPECT_EQ(shown(w), c.lines);
        EXPECT_EQ(classes(w, int(c.line_classes.size())), c.line_classes);
    }
}

TEST_F(CharacterDataTest, ALongHistoryShowsItsLatestNightsAndVotes) {
    // Thirteen nights told: the last ten fit below the history line.
    PlayerState& p = players[s];
    p.claimed_role = Seer;
    current_day = 13;
    reported_today[s] = 1;
    for (int d = 0; d < 13; ++d) p.last_night_target[d] = 2 + d % 4;
    std::vector<std::string> expected = {"役職：占い師　　　１／６", "履歴："};
    for (int d = 3; d < 13; ++d) expected.push_back(day_line(d + 2, name_of(2 + d % 4).c_str()));
    EXPECT_EQ(shown(open_data(s, 0)), expected);

    // Votes on days 1..14 of a player executed on day 15: its last ten votes and its death fill lines 2..12.
    p.dead = 1;
    p.death_day = 15;
    p.death_cause = Executed;
    current_day = 16;
    for (int k = 1; k <= 14; ++k) p.vote_history[k + 1] = 2 + k % 5;
    expected = {"投票、その他：　　６／６"};
    for (int k = 5; k <= 14; ++k) expected.push_back(day_line(k + 1, name_of(2 + k % 5).c_str()));
    expected.push_back(day_line(16, "処刑された。"));
    EXPECT_EQ(shown(open_data(s, 5)), expected);

    // Alive on day 15 with a vote every day: the votes of days 4..14.
    p.dead = 0;
    p.death_day = -1;
    p.death_cause = -1;
    current_day = 15;
    expected = {"投票、その他：　　６／６"};
    for (int k = 4; k <= 14; ++k) expected.push_back(day_line(k + 1, name_of(2 + k % 5).c_str()));
    EXPECT_EQ(shown(open_data(s, 5)), expected);
}

TEST_F(CharacterDataTest, PagesOneToFourListThePlayersInSlotOrder) {
    struct Case {
        int page;
        const char* heading;
        int heading_class;
        std::function<void(int other, bool on)> mark;
    };
    const Case cases[] = {
        {1, "信用している：　　２／６", WA, [](int o, bool on) { players[s].stance[o] = on ? StanceTrust : StanceDoubt; }},
        {2, "疑っている：　　　３／６", BA, [](int o, bool on) { players[s].stance[o] = on ? StanceDoubt : StanceTrust; }},
        {3, "村人判定を受けた：４／６", WA, [](int o, bool on) {
             players[s].white_called_by[o] = on;
             players[s].black_called_by[o] = !on;
         }},
        {4, "人狼判定を受けた：５／６", BA, [](int o, bool on) {
             players[s].black_called_by[o] = on;
             players[s].white_called_by[o] = !on;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        restart();
        // Nobody yet: a line that says so.
        const MessageWindow& none = open_data(s, c.page);
        EXPECT_EQ(shown(none), (std::vector<std::string>{c.heading, "　なし"}));
        EXPECT_EQ(classes(none, 2), (std::vector<int>{c.heading_class, N}));

        // Some, the dead among them; neither the character itself nor an empty slot is listed.
        for (int o = 0; o < 16; ++o) c.mark(o, false);
        for (int o : {0, 3, 7, 11, s, 13}) c.mark(o, true);
        players[7].dead = 1;
        const MessageWindow& some = open_data(s, c.page);
        EXPECT_EQ(shown(some), (std::vector<std::string>{c.heading, "　アキラ", "　エイジ", "　クミコ", "　シゲル"}));
        EXPECT_EQ(classes(some, 5), (std::vector<int>{c.heading_class, N, N, N, N}));

        // Everyone else: eleven names fill the list to its last line.
        for (int o = 0; o < 12; ++o) c.mark(o, true);
        std::vector<std::string> all = {c.heading};
        for (int o = 0; o < 12; ++o)
            if (o != s) all.push_back("　" + name_of(o));
        EXPECT_EQ(shown(open_data(s, c.page)), all);
    }
}

TEST_F(CharacterDataTest, PageFiveShowsTheVoteOfEachDayAndHowTheCharacterDied) {
    struct Case {
        const char* what;
        int dead, death_day, cause, day;
        std::vector<int> votes;  // the votes of days 1, 2, ..
        std::vector<std::string> lines;
    };
    const char* const heading = "投票、その他：　　６／６";
    const Case cases[] = {
        {"alive on day 1", 0, -1, -1, 1, {4}, {heading}},
        {"alive on day 3", 0, -1, -1, 3, {4, 5, 6}, {heading, day_line(2, "オサム"), day_line(3, "カオル")}},
        {"a day without a vote", 0, -1, -1, 4, {4, -1, 6}, {heading, day_line(2, "オサム"), day_line(4, "キヨシ")}},
        {"executed on day 2", 1, 2, Executed, 4, {4, 5}, {heading, day_line(2, "オサム"), day_line(3, "処刑された。")}},
        {"attacked in the night of day 2", 1, 2, Attacked, 4, {4, 5},
         {heading, day_line(2, "オサム"), day_line(3, "襲撃された。")}},
        {"executed on day 1", 1, 1, Executed, 3, {4}, {heading, day_line(2, "処刑された。")}},
        {"the first-day victim", 1, 0, Attacked, 3, {4, 5}, {heading, day_line(1, "襲撃された。")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        PlayerState& p = players[s];
        p.dead = c.dead;
        p.death_day = c.death_day;
        p.death_cause = c.cause;
        current_day = c.day;
        for (size_t k = 0; k < c.votes.size(); ++k) p.vote_history[k + 2] = c.votes[k];
        const MessageWindow& w = open_data(s, 5);
        EXPECT_EQ(shown(w), c.lines);
        for (size_t j = 1; j <= c.lines.size(); ++j) EXPECT_EQ(w.line_colour_class[j], N) << j;
    }
}

TEST_F(CharacterDataTest, TwelveByteNamesStandWholeOnEveryPage) {
    static const char* const names[12] = {"ＡＢＣＤＥＦ", "ＧＨＩＪＫＬ", "ＭＮＯＰＱＲ", "ＳＴＵＶＷＸ",
                                          "ＹＺＡＢＣＤ", "ＥＦＧＨＩＪ", "ＫＬＭＮＯＰ", "ＱＲＳＴＵＶ",
                                          "ＷＸＹＺＡＢ", "ＣＤＥＦＧＨ", "ＩＪＫＬＭＮ", "ＯＰＱＲＳＴ"};
    for (int i = 0; i < 12; ++i) {
        seat(i, names[i]);
        ASSERT_EQ(std::strlen(players[i].name), 12u);
    }
    PlayerState& p = players[s];
    p.claimed_role = Seer;
    p.dead = 1;
    p.death_day = 14;
    p.death_cause = Attacked;
    current_day = 15;
    for (int d = 0; d < 14; ++d) p.last_night_target[d] = 11;
    for (int k = 1; k <= 13; ++k) p.vote_history[k + 1] = 10;
    p.stance[9] = StanceTrust;
    EXPECT_EQ(utf8(open_data(s, 0).text[0]), "ＧＨＩＪＫＬのデータ");
    EXPECT_EQ(utf8(open_data(s, 0).text[12]), day_line(15, "ＯＰＱＲＳＴ"));
    EXPECT_EQ(utf8(open_data(s, 1).text[2]), "　ＣＤＥＦＧＨ");
    EXPECT_EQ(utf8(open_data(s, 5).text[11]), day_line(14, "ＩＪＫＬＭＮ"));
    EXPECT_EQ(utf8(open_data(s, 5).text[12]), day_line(15, "襲撃された。"));
}

TEST_F(CharacterDataTest, OverlongNamesAreCutAtACharacterBoundaryToTheirCell) {
    // A name read back from the records file can be as long as the name field (127 bytes); an odd
    // length starts with a half-width character, so the full-width ones stand at odd offsets.
    for (int length : {55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 100, 127}) {
        SCOPED_TRACE(length);
        std::string name;
        if (length % 2) name += '\xB1';  // ｱ
        while (int(name.size()) < length) name += sj("ア");
        for (int i = 0; i < 12; ++i) std::snprintf(players[i].name, sizeof players[i].name, "%s", name.c_str());
        PlayerState& p = players[s];
        p.claimed_role = Medium;
        current_day = 3;
        reported_today[s] = 1;
        p.last_night_target[0] = 4;
        p.stance[4] = StanceTrust;
        p.vote_history[2] = 4;

        struct Expect {
            int page, line;
            std::string full;
        };
        const Expect lines[] = {
            {0, 0, name + sj("のデータ")},
            {0, 3, sj("　2日目：") + name},
            {1, 2, sj("　") + name},
            {5, 2, sj("　2日目：") + name},
        };
        for (const Expect& e : lines) {
            const MessageWindow& w = open_data(s, e.page);
            EXPECT_EQ(std::string(w.text[e.line]), fit_cell(e.full)) << "page " << e.page << " line " << e.line;
        }
        close_all_windows();
        open_menu(CharacterList, 1, 0, 0);
        EXPECT_EQ(std::string(message_windows[find_window(MenuWindow, CharacterList)].text[4]), fit_cell(name));
    }
}

TEST_F(CharacterDataTest, EveryComposedLineFitsItsCellWithItsCharactersWhole) {
    std::mt19937 rng(7321);
    const std::string glyphs[] = {sj("ア"), sj("狼"), sj("Ｚ"), sj("　"), "\xB1", "\xDF"};
    auto random_name = [&] {
        std::string name;
        const int length = int(rng() % 128);
        while (true) {
            const std::string& g = glyphs[rng() % 6];
            if (name.size() + g.size() > size_t(length)) break;
            name += g;
        }
        return name;
    };
    for (int round = 0; round < 400; ++round) {
        for (int i = 0; i < 12; ++i) std::snprintf(players[i].name, sizeof players[i].name, "%s", random_name().c_str());
        const int subject = int(rng() % 12);
        PlayerState& p = players[subject];
        p.claimed_role = int(rng() % 3) == 0 ? -1 : 1 + int(rng() % 2);
        p.dead = int(rng() % 2);
        p.death_day = p.dead ? int(rng() % 16) : -1;
        p.death_cause = p.dead ? int(rng() % 2) : -1;
        current_day = p.dead ? p.death_day + 1 : int(rng() % 16);
        reported_today[subject] = int(rng() % 2);
        for (int k = 0; k < 16; ++k) {
            p.last_night_target[k] = int(rng() % 13) - 1;
            p.verdicts[k] = int(rng() % 3) - 1;
            p.stance[k] = int(rng() % 3) - 1;
            p.white_called_by[k] = int(rng() % 2);
            p.black_called_by[k] = int(rng() % 2);
            players[k % 12].dead = k % 12 == subject ? p.dead : int(rng() % 2);
        }
        for (int k = 1; k < 17; ++k) p.vote_history[k] = int(rng() % 13) - 1;
        for (int page = 0; page < 6; ++page) {
            const MessageWindow& w = open_data(subject, page);
            for (int j = 0; j < window_line_count; ++j)
                ASSERT_TRUE(whole_characters(w.text[j])) << "round " << round << " page " << page << " line " << j;
        }
        close_all_windows();
        open_menu(CharacterList, 1, subject, 0);
        const MessageWindow& list = message_windows[find_window(MenuWindow, CharacterList)];
        for (int j = 0; j < 12; ++j) ASSERT_TRUE(whole_characters(list.text[j])) << "round " << round << " list " << j;
    }
}
