// The character data window beside the character list: its six pages of what is known about a player,
// and that every line it composes fits its cell, however long the names.
#include <functional>
#include <random>

#include "data/confirm_actions.hpp"
#include "game/ai/claims.hpp"
#include "game/ai/night_choices.hpp"
#include "scenes/human_commands.hpp"
#include "tests/game/village_fixture.hpp"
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

    // Lines 1 up to the last one with text, in UTF-8, as they read: the colour markup taken out (the
    // colours are checked where the glyphs are drawn).
    static std::vector<std::string> shown(const MessageWindow& w) {
        int last = window_line_count - 1;
        while (last > 0 && w.text[last][0] == '\0') --last;
        std::vector<std::string> out;
        for (int j = 1; j <= last; ++j) {
            std::string line = utf8(w.text[j]);
            for (size_t k; (k = line.find('{')) != std::string::npos;) line.erase(k, 2);
            for (size_t k; (k = line.find('}')) != std::string::npos;) line.erase(k, 1);
            out.push_back(line);
        }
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
        for (size_t d = 0; d < c.targets.size(); ++d) p.told_target[d] = c.targets[d];
        const MessageWindow& w = open_data(s, 0);
        EXPECT_EQ(shown(w), c.lines);
        EXPECT_EQ(classes(w, int(c.line_classes.size())), c.line_classes);
    }
}

// The page number closes the heading line in the normal colour, whatever the heading's: at one column
// on every page, right after the longest heading (nine characters), glyphs 18 pixels apart as in every
// window, and with its shadow clear of the frame's inner line, 9 pixels inside the window's right edge.
TEST_F(CharacterDataTest, ThePageNumberStandsApartFromTheHeadingInTheNormalColour) {
    const uint32_t normal = argb(223, 251, 251, 255), cyan = argb(223, 63, 191, 255), pink = argb(223, 255, 127, 191);
    struct Case {
        int page, heading_columns;
        uint32_t heading_colour;
    };
    const Case cases[] = {
        {0, 5, normal}, {1, 7, cyan}, {2, 6, pink}, {3, 9, cyan}, {4, 9, pink}, {5, 7, normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const MessageWindow& w = open_data(s, c.page);
        draw();
        int first = 0;
        while (first < headless_quad_count && headless_quads[first].texture != kana_font_sheet.texture &&
               headless_quads[first].texture != kanji_font_sheet.texture)
            ++first;
        const float left = w.pos[0] + w.text_origin[0], heading_y = w.pos[1] + w.text_origin[1] + 22;
        std::vector<DrawnGlyph> line;
        for (const DrawnGlyph& g : glyphs(first))
            if (g.y == heading_y) line.push_back(g);
        ASSERT_EQ(line.size(), 12u);  // the heading, the spaces after it and "Ｎ／６"
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(line[k].x, left + float(k * 18)) << k;
            EXPECT_TRUE(line[k].shadowed) << k;
            const bool space = k >= c.heading_columns && k < 9;
            if (space) {
                EXPECT_EQ(line[k].texture, kanji_font_sheet.texture) << k;
                EXPECT_EQ(line[k].cell, 0) << k;  // "　"
            } else {
                EXPECT_EQ(line[k].argb, k < 9 ? c.heading_colour : normal) << k;
            }
        }
        EXPECT_LE(line[11].x + line[11].size + 1, w.pos[0] + w.size[0] - 9);
    }
}

TEST_F(CharacterDataTest, ALongHistoryShowsItsLatestNightsAndVotes) {
    // Thirteen nights told: the last ten fit below the history line.
    PlayerState& p = players[s];
    p.claimed_role = Seer;
    current_day = 13;
    reported_today[s] = 1;
    for (int d = 0; d < 13; ++d) p.told_target[d] = 2 + d % 4;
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
    for (int d = 0; d < 14; ++d) p.told_target[d] = 11;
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
        p.told_target[0] = 4;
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
            p.told_target[k] = int(rng() % 13) - 1;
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

// ---- What the village has heard --------------------------------------------------------------------

namespace {

// A claimant: its slot, the day it comes out, and whether the human plays it through its menus.
struct Claimant {
    int slot, claim_day;
    bool human;
};

// What a claimant has said of one night: the player it named and whether it called it a werewolf.
struct Said {
    int target = -1;
    bool black = false;
};

// The human as the madman, the first-day victim in its place.
const std::vector<int> human_madman = {Madman,      Seer,     Medium,   Hunter,   Werewolf, Werewolf,
                                       FirstVictim, Villager, Villager, Villager, Villager, Villager};

// Executed on day 1, 2, ..: never a claimant; 5 is a werewolf, so that a true medium calls one black.
constexpr int executions[6] = {-1, 7, 8, 5, 9, 10};
constexpr int last_day = 5;

}  // namespace

// A true and a false claimant of one role, played day by day through the claim and report rules and
// the real night abilities (the human's through its menus): on every day, before and after the
// reports, each one's history page names exactly the results it has said, so the two pages differ
// only in what each has said. A result held but never told (the true medium's reading of the first
// victim, a true seer's nights before its claim) must not show.
class ToldResultsTest : public VillageTest {
protected:
    Said said[16][16] = {};  // by slot and night

    static std::string text(const char* sjis) {
        char out[1024];
        sjis_to_utf8(sjis, out, sizeof out);
        std::string line = out;
        for (size_t k; (k = line.find('{')) != std::string::npos;) line.erase(k, 2);
        return line;
    }
    static std::string name_of(int slot) { return text(players[slot].name); }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& l : lines) out += l + " / ";
        return out;
    }

    // The OK of the result the human's command shows.
    static void ok_on_screen() { confirm_result_action(find_window(MenuWindow, OkPrompt)); }

    // The claimant's turn in the reports: its claim on its day, its result on the days after.
    void turn(const Claimant& c, int role) {
        const int p = c.slot, day = current_day;
        if (day < c.claim_day) return;
        talk_queue_clear();
        if (!c.human) {
            if (day > c.claim_day) {
                announce_result(p);
            } else {
                if (role == Seer) claim_seer(p);
                if (role == Medium) claim_medium(p);
                a_f[p] = reported_today[p] = 1;
            }
        } else if (role == Seer) {
            // The true seer tells its own divination of last night.
            const int t = players[p].last_night_target[day - 1];
            pick(t, ActionSeerStatement);
            pick_verdict(players[p].verdicts[t], ActionSeerStatement);
            yes(ActionSeerStatement);
        } else if (day <= 1) {
            yes(ActionMediumStatement);  // nobody executed yet: no result to state
        } else {
            // The true medium tells its reading; a false one calls yesterday's executed a werewolf.
            const int t = executed_by_day[day - 1];
            pick(t, ActionMediumStatement);
            pick_verdict(players[p].role == Medium ? players[p].verdicts[t] : VerdictWerewolf, ActionMediumStatement);
            yes(ActionMediumStatement);
        }
        for (const QueuedLine& l : queued_lines()) {
            if (l.owner != p) continue;
            if (l.talk_id == 259 || l.talk_id == 271) said[p][day - 1] = {l.tx, false};
            if (l.talk_id == 261 || l.talk_id == 277) said[p][day - 1] = {l.tx, true};
        }
        talk_queue_clear();
        close_all_windows();
    }

    // The true claimant's ability in the night of today.
    static void night(const Claimant& c, int role) {
        game_phase = Night;
        const int p = c.slot, n = current_day;
        if (!c.human) {
            if (role == Seer) ai_divine();
            if (role == Medium) ai_spirit_read();
        } else if (role == Seer) {
            int t = 1;
            while (t < character_count && (!player_is_alive(t) || players[p].verdicts[t] != VerdictNone)) ++t;
            pick(t, ActionDivine);
            yes(ActionDivine);
            ok_on_screen();
        } else if (n >= 1) {
            open_menu(OkPrompt, 1, 0, ActionMediumReading);
            ok_on_screen();
            ok_on_screen();
        }
        close_all_windows();
    }

    // Page 0 as the village has heard the claimant.
    std::vector<std::string> heard_page(int p, std::vector<int>& classes) const {
        const int claimed = players[p].claimed_role;
        std::vector<std::string> lines = {claimed == Seer     ? "役職：占い師　　　１／６"
                                          : claimed == Medium ? "役職：霊能者　　　１／６"
                                                              : "役職：村人　　　　１／６"};
        classes = {LineNormal};
        if (claimed == -1) return lines;
        lines.push_back("履歴：");
        classes.push_back(LineNormal);
        const int nights = current_day - (reported_today[p] ? 0 : 1);
        for (int n = 0; n < nights; ++n) {
            const Said& w = said[p][n];
            const std::string day = "　" + std::to_string(n + 2) + "日目：";
            lines.push_back(day + (w.target == -1 ? "なし" : name_of(w.target)));
            const bool dead = w.target != -1 && players[w.target].dead;
            classes.push_back(w.target == -1 ? LineNormal
                              : w.black      ? (dead ? LineBlackDead : LineBlackAlive)
                                             : (dead ? LineWhiteDead : LineWhiteAlive));
        }
        return lines;
    }

    void expect_pages_tell_what_was_said(const Claimant& genuine, const Claimant& fake, const char* when) {
        for (const Claimant* c : {&genuine, &fake}) {
            SCOPED_TRACE(std::string(c == &genuine ? "the true claimant, " : "the false claimant, ") + when +
                         ", day " + std::to_string(current_day));
            std::vector<int> classes;
            const std::vector<std::string> expected = heard_page(c->slot, classes);
            close_all_windows();
            open_page(CharacterDataWindow, c->slot, 0);
            const MessageWindow& w = message_windows[find_window(CharacterDataWindow, 0)];
            std::vector<std::string> lines;
            std::vector<int> shown_classes;
            for (int j = 1; j < window_line_count; ++j) {
                if (w.text[j][0] == '\0') continue;
                lines.push_back(text(w.text[j]));
                shown_classes.push_back(j < window_class_count ? w.line_colour_class[j] : LineNormal);
            }
            EXPECT_EQ(lines, expected) << joined(lines) << "\n  heard: " << joined(expected);
            EXPECT_EQ(shown_classes, classes) << joined(lines);
            close_all_windows();
        }
    }
};

TEST_F(ToldResultsTest, TwoClaimantsPagesDifferOnlyInWhatEachHasSaid) {
    struct Case {
        const char* what;
        const std::vector<int>& roles;
        int role;
        Claimant genuine, fake;
    };
    const Case cases[] = {
        {"a true and a false medium, out on day 1", standard_layout, Medium, {2, 1, false}, {6, 1, false}},
        {"a true medium out on day 1, a false one on day 3", standard_layout, Medium, {2, 1, false}, {4, 3, false}},
        {"a false medium out on day 2, the true one on day 4", standard_layout, Medium, {2, 4, false}, {6, 2, false}},
        {"a true and a false seer, out on day 3", standard_layout, Seer, {1, 3, false}, {6, 3, false}},
        {"a false seer out on day 2, the true one on day 4", standard_layout, Seer, {1, 4, false}, {4, 2, false}},
        {"the human as the true seer, out on day 2", human_seer, Seer, {0, 2, true}, {6, 2, false}},
        {"the human as the true medium, out on day 1", human_medium, Medium, {0, 1, true}, {6, 1, false}},
        {"the human as a false medium, out on day 1", human_madman, Medium, {2, 1, false}, {0, 1, true}},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            deal(seed, Arcade, Villager);
            seat(c.roles);
            current_scene = Game;
            for (auto& row : said)
                for (Said& w : row) w = Said{};
            const int victim = slot_by_role(FirstVictim, 0);
            for (int day = 0; day <= last_day; ++day) {
                current_day = day;
                game_phase = Daytime;
                theme = ThemeReports;
                for (int32_t& r : reported_today) r = 0;
                if (day >= 1) {
                    expect_pages_tell_what_was_said(c.genuine, c.fake, "before the reports");
                    turn(c.genuine, c.role);
                    turn(c.fake, c.role);
                    expect_pages_tell_what_was_said(c.genuine, c.fake, "after the reports");
                }
                if (executions[day] != -1) {
                    PlayerState& x = players[executions[day]];
                    x.dead = 1;
                    x.death_day = day;
                    x.death_cause = Executed;
                    executed_by_day[day] = executions[day];
                }
                night(c.genuine, c.role);
                if (day == 0) {
                    players[victim].dead = 1;
                    players[victim].death_day = 0;
                    players[victim].death_cause = Attacked;
                }
            }
            // Both have told results by the last day: the test saw the claims happen.
            for (const Claimant* k : {&c.genuine, &c.fake}) {
                EXPECT_EQ(players[k->slot].claimed_role, c.role);
                bool any = false;
                for (const Said& w : said[k->slot]) any = any || w.target != -1;
                EXPECT_TRUE(any) << "slot " << k->slot;
            }
        }
    }
}
