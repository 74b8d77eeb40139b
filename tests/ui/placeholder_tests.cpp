// Placeholder expansion: every code, empty values, the codes next to each other, the cut to the cell
// and the character-by-character scan.
#include "data/text_tables.hpp"
#include "tests/ui/ui_fixture.hpp"
#include "ui/placeholders.hpp"

class PlaceholderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Day 3 (index 2), evening; eight living players, two seer claims and one medium claim.
        const char* names[9] = {"テイラー", "ヴィオリカ", "エリコ", "リゲル", "エドアルド", "ポーラ", "プルミエール",
                                "プランタン", "プロスペリテ"};
        for (int i = 0; i < 9; ++i) seat(i, names[i]);
        players[8].dead = 1;
        players[1].claimed_role = Seer;
        players[4].claimed_role = Seer;
        players[3].claimed_role = Medium;
        players[2].role = Werewolf;
        players[1].last_night_target[1] = 2;  // the night before today
        players[1].verdicts[2] = VerdictHuman;
        players[4].last_night_target[1] = 5;
        players[4].verdicts[5] = VerdictNone;
        players[6].last_night_target[1] = 7;
        players[6].verdicts[7] = VerdictWerewolf;
        current_day = 2;
        game_phase = Evening;
        execution_target = 3;
        death_log.player[0] = 8;
        death_log.day[0] = 0;
        death_log.role[0] = Hunter;
        death_log.player[1] = 8;  // a later row of the same player wins
        death_log.day[1] = 3;
        death_log.role[1] = Medium;
    }
};

struct ExpandCase {
    const char* in;
    const char* out;
    int speaker = 2;
    int x = 5, y = 3, z = 0;
    int day = 2, phase = Evening, target = 3;
};

TEST_F(PlaceholderTest, EveryCodeAndItsEdges) {
    const ExpandCase cases[] = {
        {.in = "TO", .out = "エリコ"},
        {.in = "TO", .out = "ヴィオリカ（占い師）", .speaker = 1},
        {.in = "TXさん", .out = "ポーラさん"},
        {.in = "TY", .out = "リゲル"},
        {.in = "TZに", .out = "リゲルに"},
        {.in = "TA", .out = "エリコ"},  // any other capital names the speaker
        {.in = "JC", .out = "占い師", .speaker = 1},
        {.in = "「JC」", .out = "「」"},  // no claimed role
        {.in = "JU", .out = "人狼", .speaker = 1},
        {.in = "PXはPU", .out = "エリコは村人", .speaker = 1},
        {.in = "PU", .out = "人狼", .speaker = 4},  // no verdict reads as werewolf
        {.in = "PU", .out = "人狼", .speaker = 6},
        {.in = "CJ", .out = "霊能者", .z = 2},
        {.in = "CR", .out = "人狼", .y = 1},
        {.in = "CR", .out = "村人", .y = -1},
        {.in = "CR", .out = "村人", .y = 0},
        {.in = "DD日目", .out = "3日目"},
        {.in = "DS", .out = "夕方"},
        {.in = "DS", .out = "朝", .phase = Morning},
        {.in = "DS", .out = "夜", .phase = Night},
        {.in = "DS", .out = "暇", .phase = GameOver},
        {.in = "DS", .out = "暇", .phase = Finished},
        {.in = "NU－NR", .out = "２－１"},
        {.in = "NL人", .out = "8人"},
        {.in = "EN", .out = "プロスペリテ", .speaker = 8},
        {.in = "ED日目のEJ", .out = "4日目の霊能者", .speaker = 8},
        {.in = "「ED」", .out = "「」"},  // no row in the death log
        {.in = "TXTY", .out = "ポーラTY"},  // the byte after a code is taken over as it stands
        {.in = "TXは", .out = "ポーラは"},
        {.in = "こんにちは。", .out = "こんにちは。"},
        {.in = "", .out = ""},
        {.in = "T", .out = "T"},
        {.in = "Tx", .out = "Tx"},
        {.in = "ABとJX", .out = "ABとJX"},  // capitals outside the list are text
        // Nobody, and the days before any night, name nothing.
        {.in = "「TX」", .out = "「」", .x = -1},
        {.in = "「TX」", .out = "「」", .x = 16},
        {.in = "「TY」", .out = "「」", .y = 200},
        {.in = "「TZ」", .out = "「」", .target = -1},
        {.in = "「TO」", .out = "「」", .speaker = -1},
        {.in = "「JU・PX・PU」", .out = "「・・」", .speaker = 1, .day = 0},
        {.in = "「PX」", .out = "「」", .speaker = 2},  // the speaker has no target that night
        // The second byte of 狼 is "T": it never starts a code.
        {.in = "人狼TX", .out = "人狼ポーラ"},
        {.in = "狼TO", .out = "狼エリコ"},
        {.in = "サNL", .out = "サ8"},  // サ is 0x83 0x54
    };
    for (const ExpandCase& c : cases) {
        current_day = c.day;
        game_phase = c.phase;
        execution_target = c.target;
        char line[window_line_size] = {};
        copy_window_line(line, sj(c.in).c_str());
        expand_placeholders(line, c.speaker, c.x, c.y, c.z);
        EXPECT_EQ(utf8(line), c.out) << c.in << " speaker " << c.speaker;
    }
}

TEST_F(PlaceholderTest, ClaimCountsAboveFiveShowNothing) {
    for (int i = 1; i <= 6; ++i) {
        seat(9 + i % 3, "ブルック");
        players[i].claimed_role = Seer;
    }
    char line[window_line_size] = {};
    copy_window_line(line, sj("「NU」").c_str());
    expand_placeholders(line, 2, -1, -1, 0);
    EXPECT_EQ(utf8(line), "「」");
}

// The Ending's codes read the death log that ending.txt filled: a row that holds no entry is no one's,
// and no day, however large, overflows when one is added.
TEST_F(PlaceholderTest, EndingCodesSkipFreeRowsAndDaysNeverOverflow) {
    struct Case {
        const char* what;
        int player, day, cause, role;  // row 2 of the death log; rows 0 and 1 are the speaker's
        const char* in;
        const char* out;
    };
    const int big = 2147483647;
    const Case cases[] = {
        {"a later row of the speaker wins", 8, 5, Attacked, Werewolf, "ED日目のEJ", "6日目の人狼"},
        {"the longest day the file holds", 8, 9999, SurvivedWon, Villager, "ED日目", "10000日目"},
        {"a free row", -1, -1, -1, -1, "ED日目のEJ", "4日目の霊能者"},
        {"a row without a cause", 8, 5, -1, Werewolf, "ED日目のEJ", "4日目の霊能者"},
        {"a cause out of range", 8, 5, 4, Werewolf, "ED日目", "4日目"},
        {"a role out of range", 8, 5, Executed, 7, "EJ", "霊能者"},
        {"a negative day", 8, -2, Executed, Werewolf, "ED日目", "4日目"},
        {"a day past the file's columns", 8, big, Executed, Werewolf, "ED日目", "4日目"},
        {"a player out of range", 12, 5, Executed, Werewolf, "ED日目", "4日目"},
    };
    for (const Case& c : cases) {
        death_log.player[2] = c.player;
        death_log.day[2] = c.day;
        death_log.cause[2] = c.cause;
        death_log.role[2] = c.role;
        char line[window_line_size] = {};
        copy_window_line(line, sj(c.in).c_str());
        expand_placeholders(line, 8, -1, -1, 0);
        EXPECT_EQ(utf8(line), c.out) << c.what;
    }
    current_day = big;
    char line[window_line_size] = {};
    copy_window_line(line, sj("DD日目").c_str());
    expand_placeholders(line, 2, -1, -1, 0);
    EXPECT_EQ(utf8(line), "2147483648日目");
}

TEST_F(PlaceholderTest, LongNamesAreCutToTheCellAtACharacterBoundary) {
    // Hand-edited records can hold names of up to 127 bytes.
    struct Case {
        std::string name;
        size_t length;
    };
    const Case cases[] = {
        {sj("アアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアア"), 62},  // 80 bytes
        {"A" + sj("アアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアアア"), 63},
        {std::string(127, 'n'), 63},
    };
    for (const Case& c : cases) {
        std::snprintf(players[5].name, sizeof players[5].name, "%s", c.name.c_str());
        char cell[window_line_size + 4];
        std::memset(cell, '#', sizeof cell);
        copy_window_line(cell, sj("TXとTX").c_str());
        expand_placeholders(cell, 2, 5, -1, 0);
        EXPECT_EQ(std::strlen(cell), c.length);
        EXPECT_EQ(std::memcmp(cell, c.name.c_str(), c.length), 0);
        EXPECT_EQ(cell[window_line_size], '#');
    }
}

TEST_F(PlaceholderTest, EveryTableLineExpandsWithinItsCellWithTheLongestNames) {
    // Six full-width characters, the longest names of the character table.
    for (int i = 0; i < 12; ++i) seat(i, "プルミエール");
    for (int i = 0; i < 12; ++i) std::snprintf(players[i].name, sizeof players[i].name, "%s", sj("ＡＢＣＤＥＦ").c_str());
    players[1].claimed_role = Medium;
    players[1].last_night_target[1] = 2;
    for (int id = 0; id < 297; ++id) {
        for (int v = 0; v < 12; ++v) {
            for (int j = 0; j < 4; ++j) {
                char line[window_line_size];
                copy_window_line(line, talk_line(id, v, j));
                expand_placeholders(line, 1, 3, 4, 1);
                EXPECT_LE(std::strlen(line), 54u) << id << "/" << v << "/" << j;
            }
        }
    }
}
