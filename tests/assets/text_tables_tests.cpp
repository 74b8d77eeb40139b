// The compiled text tables and their build-time validator.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/glyph_order.hpp"
#include "data/text_tables.hpp"
#include "platform/encoding.hpp"

namespace {

// Converts a code page 932 string from the tables into UTF-8 through a 256-byte stack buffer, so
// tests can compare it with the readable literals below. A failed conversion is recorded as a
// nonfatal test failure, and the test carries on.
std::string utf8(const char* sjis) {
    char out[256];
    EXPECT_TRUE(sjis_to_utf8(sjis, out, sizeof out)) << "not code page 932";
    return out;
}

// All 32 lines of an entry as UTF-8, trailing empty lines dropped.
std::vector<std::string> talk_entry(int id, int variant) {
    // Collects every cell of one (id, variant) entry. Popping only the trailing empty cells lets
    // an entry be compared with a short expected list, while empty lines in the middle stay in
    // place.
    std::vector<std::string> lines;
    for (int j = 0; j < text_line_count; ++j) lines.push_back(utf8(talk_line(id, variant, j)));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Does the same as talk_entry for a system message. An entry whose cells are all empty comes back
// as an empty vector, which is what the expected {} for message 47 would match.
std::vector<std::string> message_entry(int id) {
    std::vector<std::string> lines;
    for (int j = 0; j < text_line_count; ++j) lines.push_back(utf8(system_message(id, j)));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------------
// The compiled tables

TEST(TalkLines, FixedEntriesReadTheSameFromEverySpeakerVariant) {
    // Fixed texts are written once for every speaker. Each one must read the same in every speaker
    // variant.
    const struct {
        int id;
        Lines lines;
    } fixed[] = {
        {12, {"「TXは人狼に襲撃され、", "　無惨な姿で発見された……。」"}},
        {14, {"「TXは村民投票の結果、", "　処刑されました。」"}},
        {21, {"TO", "「……」"}},
        // The silent pause is said in the partner's own window too, so every speaker variant holds it.
        {0, {"「……。」"}},
    };
    for (const auto& f : fixed) {
        // Variant slots from speaker_variant_count up to talk_variant_count belong to no speaker,
        // so a fixed text must leave them empty.
        for (int v = 0; v < speaker_variant_count; ++v) EXPECT_EQ(talk_entry(f.id, v), f.lines) << "id " << f.id << " variant " << v;
        for (int v = speaker_variant_count; v < talk_variant_count; ++v)
            EXPECT_TRUE(talk_entry(f.id, v).empty()) << "id " << f.id << " variant " << v;
    }
}

// Narrator texts are stored only in variant 0. Any other variant of a narration id must read as
// nothing.
TEST(TalkLines, NarrationLivesInVariantZeroOnly) {
    const struct {
        int id;
        Lines lines;
    } given[] = {
        {11, {"「DD日目のDSです。」"}},
        {13, {"「今日は死体が出ていない。", "　人狼に襲撃された者は居ないようだ。」"}},
        {15, {"「村を覆っていた邪悪な雰囲気は消え去った。", "　村人は人狼との戦いに勝利したのだ！」"}},
        {16, {"「人狼は全ての村人を食い尽くすと、", "　次の獲物を求めて村を後にした……。」"}},
        {17, {"「その他、数名が", "　TXは信用出来る、という意見に同意した。」"}},
        {18, {"「その他、数名が", "　TXは疑わしい、という意見に同意した。」"}},
        {192, {"　村人投票中……"}},
        {195, {"　村人再投票中……"}},
        {197, {"　本日の処刑先は{YTZ}に決定しています。"}},
        {30, {"TO", "「さて、どこに投票しようか。」"}},
        {51, {"TO", "「……。」"}},
    };
    for (const auto& g : given) {
        // Only variant 0 is compared in full here. The loop below checks that every other variant,
        // speaker or not, is empty.
        EXPECT_EQ(talk_entry(g.id, 0), g.lines) << "id " << g.id;
        // A narrator line queued for a character's slot reads an empty variant.
        for (int v = 1; v < talk_variant_count; ++v) EXPECT_TRUE(talk_entry(g.id, v).empty()) << "id " << g.id << " variant " << v;
    }
    // The role announcements name the role in yellow, in role order.
    for (int role = 0; role <= 6; ++role)
        EXPECT_EQ(utf8(talk_line(role + 1, 0, 0)), "「あなたの職業は{Y" + utf8(role_name(role)) + "}です。");
    // These narration ids have no text pinned in this test. They are only required to be non-empty
    // in variant 0.
    for (int id : {8, 9, 10, 24, 52}) EXPECT_FALSE(talk_entry(id, 0).empty()) << "id " << id;
}

// Ids 193, 194 and 196 are filled in when the game runs, so every cell of them in every variant
// must be an empty string.
TEST(TalkLines, RunTimeTablesHoldNoText) {
    for (int id : {193, 194, 196})
        for (int v = 0; v < talk_variant_count; ++v)
            for (int j = 0; j < text_line_count; ++j) EXPECT_STREQ(talk_line(id, v, j), "") << id << " " << v << " " << j;
}

TEST(TalkLines, EachSpeakerHasItsOwnVariant) {
    // Line 22 spoken by character 5 comes from variant 5, not from variant 0.
    const Lines greeting5 = talk_entry(22, 5);
    // TEXT_ALLOW_MISSING is a build setting. While it is on, an id 22 whose speaker text is not
    // written yet skips this test instead of failing it.
    if (TEXT_ALLOW_MISSING && (greeting5.empty() || talk_entry(22, 0).empty()))
        GTEST_SKIP() << "the voices of line 22 are not merged yet";
    // A fatal assertion on the size comes before greeting5[0] is indexed, so a short entry stops
    // the test rather than reading past the vector.
    ASSERT_GE(greeting5.size(), 2u);
    EXPECT_EQ(greeting5[0], "TO");
    // If variant 5 merely repeated variant 0, that would show the lookup falls back to variant 0
    // rather than reading the speaker's own slot.
    EXPECT_NE(greeting5, talk_entry(22, 0));
}

// Every character variant in the compiled table has the shape the window expects: the "TO" header,
// then one to three lines in brackets, consecutive from line 0.
TEST(TalkLines, CharacterVariantsHaveHeaderAndBrackets) {
    // This list of narration ids must match the one in CompleteTable::write_table. If the two
    // differ, generated tables and this check stop agreeing.
    auto is_narration = [](int id) {
        return id <= 11 || id == 13 || (id >= 15 && id <= 18) || id == 24 || id == 30 || id == 51 || id == 52 ||
               (id >= 192 && id <= 197);
    };
    int unwritten = 0;
    for (int id = 0; id < talk_line_count; ++id) {
        // Ids 12 and 14 are raw fixed texts with no "TO" header. They are checked in
        // FixedEntriesReadTheSameFromEverySpeakerVariant instead.
        if (is_narration(id) || id == 12 || id == 14) continue;
        for (int v = 0; v < speaker_variant_count; ++v) {
            const Lines lines = talk_entry(id, v);
            if (lines.empty()) {
                ++unwritten;
                continue;
            }
            // Two to four lines means the header plus one to three spoken window lines. Exceeding
            // either bound stops the test before the lines are indexed.
            ASSERT_GE(lines.size(), 2u) << id << "/" << v;
            ASSERT_LE(lines.size(), 4u) << id << "/" << v;
            EXPECT_EQ(lines[0], "TO") << id << "/" << v;
            // rfind(prefix, 0) == 0 is a starts-with test. The first spoken line opens the
            // bracket, and later lines are indented with a full-width space.
            EXPECT_EQ(lines[1].rfind("「", 0), 0u) << id << "/" << v;
            for (size_t j = 2; j < lines.size(); ++j) EXPECT_EQ(lines[j].rfind("　", 0), 0u) << id << "/" << v << "/" << j;
            const std::string& last = lines.back();
            // The closing bracket takes three bytes in UTF-8, so the last three bytes of the final
            // line must be exactly that bracket. The size check above guarantees the line holds at
            // least the opening bracket.
            EXPECT_EQ(last.substr(last.size() - 3), "」") << id << "/" << v;
            for (size_t j = 0; j < lines.size(); ++j) EXPECT_FALSE(lines[j].empty()) << id << "/" << v << "/" << j;
        }
    }
    // Unwritten variants are always counted but only fail the test when missing text is not
    // allowed. This matches the validator's --allow-missing switch.
    if (!TEXT_ALLOW_MISSING) {
        EXPECT_EQ(unwritten, 0);
    }
}

TEST(TextTables, OutOfRangeCellsAreEmptyNotNull) {
    // Each index is tried at -1 and one past its end. The last two cells are inside the index
    // ranges but hold no text; {12, 0, 4}, for example, is past the two lines of entry 12.
    const int talk_cells[][3] = {{-1, 0, 0}, {talk_line_count, 0, 0}, {13, -1, 0}, {13, talk_variant_count, 0},
                                 {13, 0, -1}, {13, 0, text_line_count}, {12, 0, 4}, {12, 15, 31}};
    for (const auto& c : talk_cells) {
        // The pointer is asserted non-null before it is compared. Callers can then print a lookup
        // directly, with no null check.
        ASSERT_NE(talk_line(c[0], c[1], c[2]), nullptr);
        EXPECT_STREQ(talk_line(c[0], c[1], c[2]), "") << c[0] << " " << c[1] << " " << c[2];
    }
    const int message_cells[][2] = {{-1, 0}, {system_message_count, 0}, {1, -1}, {1, text_line_count}, {1, 2}};
    for (const auto& c : message_cells) EXPECT_STREQ(system_message(c[0], c[1]), "") << c[0] << " " << c[1];
    // Indices 7 and 8 are the unused slots after the seven roles, so they must read as empty too.
    for (int r : {-1, 7, 8, role_name_count}) EXPECT_STREQ(role_name(r), "") << r;
}

// A cell holds text_cell_size bytes including the terminating NUL, so the text length must be
// strictly less. ASSERT stops at the first overflow instead of reporting every cell.
TEST(TextTables, EveryCellFitsItsSixtyFourBytes) {
    for (int id = 0; id < talk_line_count; ++id)
        for (int v = 0; v < talk_variant_count; ++v)
            for (int j = 0; j < text_line_count; ++j) ASSERT_LT(std::strlen(talk_line(id, v, j)), size_t(text_cell_size));
    for (int id = 0; id < system_message_count; ++id)
        for (int j = 0; j < text_line_count; ++j) ASSERT_LT(std::strlen(system_message(id, j)), size_t(text_cell_size));
}

TEST(RoleNames, InRoleOrder) {
    // The names follow role order, 0 to 6, and the two trailing empty strings cover the unused
    // slots. role_name_count must therefore not exceed these nine entries.
    const char* const names[] = {"村人", "占い師", "霊能者", "狩人", "人狼", "狂人", "初日犠牲者", "", ""};
    for (int r = 0; r < role_name_count; ++r) EXPECT_EQ(utf8(role_name(r)), names[r]) << r;
}

// Each given system message, converted back from the table, is the given words exactly.
TEST(SystemMessages, RoundTripToTheGivenWords) {
    // The vector index is the message id, as the inline comments mark. Two-letter codes and {Y...}
    // colour markup are kept literally, because the table stores them unexpanded.
    const std::vector<Lines> given = {
        /* 0 */ {"「{Y警告ウィンドウです。}」"},
        /* 1 */ {"{Yプロローグをスキップしますが}", "{Yよろしいでしょうか。}"},
        /* 2 */ {"{Yタイトルに戻りますが}", "{Yよろしいでしょうか。}"},
        /* 3 */ {"{Yゲームを終了しますが}", "{Yよろしいでしょうか。}"},
        /* 4 */ {"{Yこの内容でよろしいでしょうか。}", "　役職　　　　　　：CJ", "　能力行使　　　　：TX", "　判定　　　　　　：CR"},
        /* 5 */ {"{Yこの内容でよろしいでしょうか。}", "　役職　　　　　　：CJ"},
        /* 6 */ {"あなたは占い師です。", "占う相手を選択してください。"},
        /* 7 */ {"{Yこの人を占ってよろしいでしょうか。}", "　指定　　　　　　：TX"},
        /* 8 */ {"占いの結果、", "　TXはCRだと判明しました。"},
        /* 9 */ {"あなたは霊能者です。", "処刑されたTXの霊を呼び出し、耳を傾けます。"},
        /* 10 */ {"霊視の結果、", "　TXはCRだと判明しました。"},
        /* 11 */ {"{Y他愛もないことについて}", "{Y話をします、よろしいでしょうか。}"},
        /* 12 */ {"{Y昨日の襲撃について}", "{Y話をします、よろしいでしょうか。}"},
        /* 13 */ {"{Y襲撃先について}", "{Y話をします、よろしいでしょうか。}"},
        /* 14 */ {"{Y職業宣言の内訳について}", "{Y話をします、よろしいでしょうか。}"},
        /* 15 */ {"{YTXを信用するという}", "{Y話をします、よろしいでしょうか。}"},
        /* 16 */ {"{YTXは疑わしいという}", "{Y話をします、よろしいでしょうか。}"},
        /* 17 */ {"{Y今日の投票先について}", "{Y話をします、よろしいでしょうか。}"},
        /* 18 */ {"{Y仮投票を行います。}", "{Yよろしいでしょうか。}", "　指定　　　　　　：TX"},
        /* 19 */ {"{Y投票先を設定します。}", "{Yよろしいでしょうか。}", "　指定　　　　　　：TX"},
        /* 20 */ {"{Y襲撃先を決定します。}", "{Yよろしいでしょうか。}", "　指定　　　　　　：TX"},
        /* 21 */ {"あなたは狩人です。", "人狼の襲撃から守る対象を選択してください。"},
        /* 22 */ {"{Yこの人を守ります。}", "{Yよろしいでしょうか。}", "　指定　　　　　　：TX"},
        /* 23 */ {"設定しました。"},
        /* 24 */ {"TXに投票しました。"},
        /* 25 */ {"{Y　ようこそニューランカシャー村へ！}", "{Y　あなたの入村を心より歓迎します。}"},
        /* 26 */ {"{Yアーケードモード}", "　役職をランダムで決定する", "　最も一般的なゲームモードです。"},
        /* 27 */ {"{Yフリープレイ}", "　自らの役職を選択し", "　プレイを開始するゲームモードです。"},
        /* 28 */
        {"{Yオーソリティ}", "　権力者となり、指定した対象を確実に処刑出来、", "　また、人狼に襲撃される事も無いという特殊な",
         "　ゲームモードです。　{Y（役職は村人）}"},
        /* 29 */ {"{Yデータ}", "　これまでのデータを確認します。"},
        /* 30 */ {"{Yタイトル}", "　タイトルに戻ります。"},
        /* 31 */ {"{Y終了}", "　ゲームを終了します。"},
        /* 32 */ {"{Yアーケードモードでゲームを開始します。}", "{Yよろしいでしょうか。}"},
        /* 33 */ {"{Yお好みの役職を選んでください。}"},
        /* 34 */ {"{Yこの役職でゲームを開始します。}", "{Yよろしいでしょうか。}", "　役職　　　：CJ"},
        /* 35 */ {"{Yオーソリティモードでゲームを開始します。}", "{Yよろしいでしょうか。}"},
        /* 36 */ {"{Yタイトルに戻ります。}", "{Yよろしいでしょうか。}"},
        /* 37 */ {"{Yゲームを終了します。}", "{Yよろしいでしょうか。}"},
        /* 38 */ {"{Yゲームを開始します。}"},
        /* 39 */ {"{Yキャンセルしました。}"},
        /* 40 */ {"{Y成績}", "　今までの対戦成績です。"},
        /* 41 */ {"{Y人狼成績}", "　人狼時での成績です。"},
        /* 42 */ {"{Y役職１}", "　役職に関するランキングです。"},
        /* 43 */ {"{Y役職２}", "　役職に関するランキングです。"},
        /* 44 */ {"{Yその他}", "　その他のランキングです。"},
        /* 45 */ {"{Y生存日数}", "　生存日数に関するランキングです。"},
        /* 46 */ {"{Y生存勝利}", "　生存勝利数に関するランキングです。"},
        /* 47 */ {},
        /* 48 */ {"", "{Y　　　　　　　　　　　EN}"},
        /* 49 */ {"ED日目、投票により処刑された。", "　EJだった。"},
        /* 50 */ {"ED日目、人狼に襲撃された。", "　EJだった。"},
        /* 51 */ {"最後まで生き残るも敗北した。", "　EJだった。"},
        /* 52 */ {"最後まで生き残り勝利した。", "　EJだった。"},
    };
    // The loop below reads the id from the vector position, so a lost or extra entry would shift
    // every later comparison. This count catches that first.
    ASSERT_EQ(given.size(), 53u);
    for (int id = 0; id < int(given.size()); ++id) {
        // Entry 47 is skipped here; EndingCreditsTheProjectByItsOwnName checks its content
        // instead.
        if (id == 47) continue;  // the game's own title page, below
        EXPECT_EQ(message_entry(id), given[size_t(id)]) << "system message " << id;
    }
}

TEST(SystemMessages, EndingCreditsTheProjectByItsOwnName) {
    // Joins an entry's lines with newlines so one find can search the whole page, whichever line a
    // name landed on.
    auto text_of = [](int id) {
        std::string all;
        for (const std::string& line : message_entry(id)) all += line + "\n";
        return all;
    };
    for (int id : {47, 53}) {
        const std::string page = text_of(id);
        for (const char* word : {"Ｑｕｏｒｌｉｔｈ", "Ｂｒａｍｓｅｌｅ", "Ｍｅｌｄｏ　３"}) EXPECT_NE(page.find(word), std::string::npos) << id << " " << word;
        EXPECT_EQ(utf8(system_message(id, 0)).rfind("{Y　", 0), 0u) << id;  // pushed right, in yellow
        EXPECT_EQ(utf8(system_message(id, 2)).rfind("{Y　", 0), 0u) << id;
    }
    EXPECT_NE(utf8(system_message(54, 1)).find("Ｑｕｏｒｌｉｔｈ開発チーム"), std::string::npos);
    EXPECT_EQ(message_entry(55).size(), 3u);
    EXPECT_EQ(utf8(system_message(56, 0)).rfind("{Y", 0), 0u);
    EXPECT_FALSE(utf8(system_message(56, 3)).empty());
}

// ---------------------------------------------------------------------------------------------------
// The validator, run as the build runs it

struct ToolResult {
    // Holds the tool's exit code, or -1 when the pipe could not be opened or the process did not
    // exit normally.
    int status;
    std::string output;
};

ToolResult run(const std::string& args) {
    // TEXT_TOOL is the validator's path supplied by the build. Redirecting 2>&1 puts the error
    // messages into the captured output, so tests can search them.
    const std::string command = std::string(TEXT_TOOL) + " " + args + " 2>&1";
    ToolResult r{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // pclose returns a wait status, not an exit code. WIFEXITED and WEXITSTATUS unpack it, and a
    // process ended by a signal reports -1.
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// The data and fixture directories come from the build as macros, so the tests find their inputs
// wherever the build tree lies.
const std::string data_dir = TEXT_DATA_DIR;
const std::string fixtures = TEXT_FIXTURE_DIR;

// Only the talk and narration files change from test to test. System messages and role names
// always come from the real data directory, so only the planted faults in a fixture should be
// reported.
std::string sources(const std::string& talk, const std::string& narration = data_dir + "/narration.txt") {
    return "--talk " + talk + " --narration " + narration + " --messages " + data_dir + "/system_messages.txt --roles " +
           data_dir + "/role_names.txt";
}

// Counts lines, not occurrences. A final line without a newline is still examined, because a
// missing '\n' makes end the text size. For example, "a x\nb\nx" with word "x" gives 2.
int count_lines_with(const std::string& text, const std::string& word) {
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(word) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

// Each fixture plants faults in an otherwise valid talk file. The tool must exit with 1 and name
// each fault with its file and line. --allow-missing keeps unwritten variants from adding
// failures.
TEST(TextValidator, RefusesEachBadFixtureWithItsFileAndLine) {
    const struct {
        const char* fixture;
        std::vector<const char*> messages;
    } cases[] = {
        {"talk_missing_glyph.txt",
         {"talk_missing_glyph.txt:3: id 22 variant 0 line 1: '僕' (U+50D5)", "not in the window font",
          "talk_missing_glyph.txt:5: id 23 variant 4 line 1: '〜' (U+301C)", "type ～ U+FF5E"}},
        {"talk_stray_ascii.txt",
         {"talk_stray_ascii.txt:3: id 22 variant 0 line 1: stray ASCII character '!'",
          "talk_stray_ascii.txt:4: id 22 variant 5 line 1: stray ASCII character '2'"}},
        {"talk_code_after_wolf.txt", {"talk_code_after_wolf.txt:3: id 135 variant 0 line 1: the game's byte scan reads a code \"TT\""}},
        {"talk_long_line.txt",
         {"talk_long_line.txt:3: id 22 variant 0 line 1 is too long: 58 bytes and 29 columns",
          "talk_long_line.txt:5: id 135 variant 0 line 1 is too long: 56 bytes and 28 columns"}},
        {"talk_wrong_code.txt",
         {"talk_wrong_code.txt:3: id 22 variant 0 has codes TX, expected none",
          "talk_wrong_code.txt:5: id 135 variant 0 has codes none, expected TX",
          "talk_wrong_code.txt:7: id 129 variant 0 has codes PX, expected NL"}},
        {"talk_brackets.txt",
         {"talk_brackets.txt:3: id 22: window line 1 holds a bracket", "talk_brackets.txt:4: id 22: window line 1 starts with a full-width space",
          "talk_brackets.txt:6: id 12 variant 0: line 1 must end with 」"}},
        {"talk_shape.txt",
         {"talk_shape.txt:4: id 22: 4 window lines", "talk_shape.txt:6: id 22: variant 1 again",
          "talk_shape.txt:7: id 22: speaker variant 12 is outside 0..11", "talk_shape.txt:8: id 13 is narration",
          "talk_shape.txt:10: id 193 is composed at run time", "talk_shape.txt:14: id 261 variant 0 must be word for word variant 0 of 259",
          "talk_shape.txt:16: id 21 is the silence", "talk_shape.txt:17: id 14 must be marked raw"}},
    };
    for (const auto& c : cases) {
        const ToolResult r = run(sources(fixtures + "/" + c.fixture) + " --allow-missing");
        EXPECT_EQ(r.status, 1) << c.fixture << "\n" << r.output;
        // Messages are matched as substrings, so one expected entry can hold only the start of a
        // report and still match.
        for (const char* m : c.messages) EXPECT_NE(r.output.find(m), std::string::npos) << c.fixture << ": wanted " << m << "\n" << r.output;
    }
}

// Two voices must not say a line the same way: word for word, a comma or a particle apart, or a fifth
// of the shorter line apart, is refused with both variants and texts; voices clearly apart, a letter
// past the bar, three letters on a short line and the fixed texts are not.
TEST(TextValidator, RefusesVariantsThatReadAlike) {
    // All cases come from one run over a single fixture. Each case then asks only whether its
    // message appears in the shared output.
    const ToolResult r = run(sources(fixtures + "/talk_alike.txt") + " --allow-missing");
    EXPECT_EQ(r.status, 1) << r.output;
    const struct {
        const char* message;
        bool reported;
    } cases[] = {
        {"talk_alike.txt:5: id 22 variants 0 and 1 read alike (distance 0): おはよう。/今日もよろしく。 | おはよう。/今日もよろしく。", true},
        {"talk_alike.txt:8: id 23 variants 0 and 1 read alike (distance 0): TXが、襲われたようだ。 | TXが襲われたようだ。", true},
        {"talk_alike.txt:11: id 135 variants 0 and 1 read alike (distance 1)", true},
        {"id 138 variants", false},
        {"id 12 variants", false},
        {"id 21 variants", false},
        {"talk_alike.txt:24: id 70 variant 4 does not end with 。！？ or ……: ふむ、今朝は誰も死んでおらんようじゃ", true},
        {"id 70 variant 0 does not end", false},
        {"id 70 variant 5 does not end", false},
        {"talk_alike.txt:30: id 163 variants 0 and 1 read alike (distance 4)", true},
        {"talk_alike.txt:33: id 187 variants 0 and 1 read alike (distance 5)", true},
        {"id 186 variants", false},
        {"talk_alike.txt:39: id 240 variants 0 and 1 read alike (distance 3)", true},
        {"id 144 variants", false},
    };
    // A case with reported == false requires the message to be absent. This proves the near-misses
    // in the fixture are let through, not merely that the real faults are caught.
    for (const auto& c : cases)
        EXPECT_EQ(r.output.find(c.message) != std::string::npos, c.reported) << c.message << "\n" << r.output;
}

// Nor open with the same sentence: the distance over a whole line misses a shared first sentence with
// different second ones. The sentence runs to its first 。！？, across the window break and "……"; a
// first sentence under six letters (a greeting) may be shared, a code counting as its two letters and
// the colour markup as none.
TEST(TextValidator, RefusesVariantsThatOpenWithTheSameSentence) {
    // As in RefusesVariantsThatReadAlike, a false case proves a pair the rule exempts was not
    // reported.
    const ToolResult r = run(sources(fixtures + "/talk_openings.txt") + " --allow-missing");
    EXPECT_EQ(r.status, 1) << r.output;
    const struct {
        const char* message;
        bool reported;
    } cases[] = {
        {"talk_openings.txt:5: id 219 variants 0 and 3 open with the same sentence (11 letters): "
         "狩人はもういないようだ。/霊能者を狙おう。 | 狩人はもういないようだ。/今なら霊能者を狙える。",
         true},
        {"id 219 variants 0 and 4 open with", false},
        {"talk_openings.txt:10: id 237 variants 0 and 4 open with the same sentence (10 letters)", true},
        {"talk_openings.txt:11: id 237 variants 0 and 10 open with the same sentence (10 letters)", true},
        {"id 237 variants 4 and 10 open with", false},
        {"id 237 variants 0 and 2 open with", false},
        {"talk_openings.txt:15: id 213 variants 0 and 3 open with the same sentence (11 letters)", true},
        {"id 104 variants 6 and 7 open with", false},
        {"talk_openings.txt:21: id 250 variants 2 and 11 open with the same sentence (6 letters)", true},
        {"id 22 variants 0 and 2 open with", false},
        {"id 60 variants 0 and 2 open with", false},
        {"id 32 variants 3 and 5 open with", false},
        {"talk_openings.txt:34: id 130 variants 0 and 5 open with the same sentence (6 letters)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.output.find(c.message) != std::string::npos, c.reported) << c.message << "\n" << r.output;
}

TEST(TextValidator, RefusesNarrationWithoutItsBrackets) {
    // The real talk table is paired with a faulty narration file, so every report must come from
    // the narration checks.
    const ToolResult r = run(sources(data_dir + "/talk_lines.txt", fixtures + "/narration_missing_bracket.txt") + " --allow-missing");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("narration_missing_bracket.txt:4: id 13: line 1 must end with 」"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("narration_missing_bracket.txt:6: id 9: line 0 must open with 「"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("narration entry 8 is missing"), std::string::npos) << r.output;
}

// talk_good.txt is valid apart from unwritten variants. Those produce exactly one summary line;
// with --allow-missing it is the only output and the exit code is 0, and without it the same line
// appears with exit code 1.
TEST(TextValidator, UnwrittenVariantsAreOneLineAndFailOnlyWhenNotAllowed) {
    const std::string args = sources(fixtures + "/talk_good.txt");
    const ToolResult allowed = run(args + " --allow-missing");
    EXPECT_EQ(allowed.status, 0) << allowed.output;
    EXPECT_EQ(count_lines_with(allowed.output, "no text yet"), 1) << allowed.output;
    // Exactly one newline in the whole output rules out any per-variant reports alongside the
    // summary.
    EXPECT_EQ(std::count(allowed.output.begin(), allowed.output.end(), '\n'), 1) << "one summary line, nothing else";

    const ToolResult strict = run(args);
    EXPECT_EQ(strict.status, 1) << strict.output;
    EXPECT_EQ(count_lines_with(strict.output, "no text yet"), 1) << strict.output;
}

// A table with every variant written: the complete path, with the code totals and the partner's
// name in exactly seven variants of 53.
class CompleteTable : public ::testing::Test {
protected:
    // A temporary directory named by process id, so concurrent runs of the test binary do not
    // overwrite each other's tables.
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("text_tables_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    // Removes the directory with everything the tool wrote into it, including tables and review
    // sheets.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Each speaker opens with its own word, so no two variants read alike.
    static std::string speech(int id, int v, const std::vector<int>& tx53) {
        // Id 21 is the silence, which the validator requires to be "……" in every variant.
        if (id == 21) return "……";
        // One opener per speaker variant, 0 to 11, so no two variants of an id read alike or open
        // with the same sentence.
        static const char* const openers[] = {"あああ、", "いいい、", "ううう、", "えええ、", "おおお、", "かかか、",
                                              "ききき、", "くくく、", "けけけ、", "こここ、", "さささ、", "ししし、"};
        return openers[v] + line(id, v, tx53);
    }

    // Chooses a body that carries the codes the validator expects for each id. "/" splits a text
    // into window lines, as in the file format write_table produces.
    static std::string line(int id, int v, const std::vector<int>& tx53) {
        if (id >= 32 && id <= 37) return "わたしが{Y占い師}だ。";
        if (id >= 38 && id <= 46) return "わたしが{Y霊能者}だ。";
        // These four ids share one text, so 261 is word for word the same as 259 in each variant.
        if (id == 259 || id == 261 || id == 271 || id == 277) return "PXは、PUだった。";
        if (id >= 129 && id <= 134) return "残りはNL人か。";
        if (id == 98) return "NU－NRだね。";
        // Only the variants listed in tx53 get the partner's code in id 53. This lets a test set
        // the count the validator checks.
        if (id == 53) return std::find(tx53.begin(), tx53.end(), v) != tx53.end() ? "よろしく、TX。" : "よろしく。";
        if (id == 23 || id == 135 || id == 138 || (id >= 140 && id <= 143) || (id >= 145 && id <= 148) ||
            (id >= 150 && id <= 153) || id == 273 || id == 280 || id == 288 || id == 290)
            return "TXのことだ。";
        return "ふむ。/そうだな。";
    }

    // Writes a "[id] line" or "[id] raw" header, then one "v: text" row per speaker variant.
    // Narration ids are left out because they come from the narration file.
    std::string write_table(const std::vector<int>& tx53) {
        std::ofstream out(dir / "talk_lines.txt");
        for (int id = 0; id < talk_line_count; ++id) {
            const bool narration = id <= 11 || id == 13 || (id >= 15 && id <= 18) || id == 24 || id == 30 || id == 51 ||
                                   id == 52 || (id >= 192 && id <= 197);
            if (narration) continue;
            // The two fixed texts must be marked raw and repeated identically for every speaker.
            if (id == 12 || id == 14) {
                out << "[" << id << "] raw\n";
                for (int v = 0; v < speaker_variant_count; ++v)
                    out << v << ": " << (id == 12 ? "「TXは人狼に襲撃され、/　無惨な姿で発見された……。」" : "「TXは村民投票の結果、/　処刑されました。」") << "\n";
                continue;
            }
            out << "[" << id << "] line\n";
            for (int v = 0; v < speaker_variant_count; ++v) out << v << ": " << speech(id, v, tx53) << "\n";
        }
        return (dir / "talk_lines.txt").string();
    }
};

// Seven variants of id 53 carry the partner's code, which is the count the validator requires. A
// complete table therefore passes without --allow-missing, prints nothing, and writes both the
// tables and the review sheet.
TEST_F(CompleteTable, PassesWithoutAllowanceAndWritesTheTablesAndTheSheet) {
    const std::string talk = write_table({0, 1, 2, 6, 8, 9, 11});
    const std::string out = (dir / "tables.cpp").string(), review = (dir / "review.txt").string();
    const ToolResult r = run(sources(talk) + " --out " + out + " --review " + review);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(std::filesystem::exists(out));
    std::ifstream sheet(review);
    const std::string text((std::istreambuf_iterator<char>(sheet)), std::istreambuf_iterator<char>());
    // Codes are shown at their longest, with the counts of bytes and columns.
    EXPECT_NE(text.find("プロスペリテ（霊能者）"), std::string::npos);
    // The sheet prints each line with its codes at their longest, followed by byte and column
    // counts such as these.
    EXPECT_NE(text.find("22 B 11 col"), std::string::npos);
    EXPECT_NE(text.find("アンヘリータのことだ。」"), std::string::npos);
    EXPECT_EQ(text.find("no text yet"), std::string::npos);
}

// Six variants instead of seven raise two errors: the id 53 count, and the whole-table total,
// which drops by exactly that one missing use (272 instead of 273).
TEST_F(CompleteTable, CountsThePartnersNameInLineFiftyThree) {
    const std::vector<int> six = {0, 1, 2, 6, 8, 9};
    const ToolResult r = run(sources(write_table(six)) + " --out " + (dir / "tables.cpp").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("id 53 names the partner with TX in 6 variants; it does in exactly seven"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the tables use \"TX\" 272 times, expected 273"), std::string::npos) << r.output;
    // After any error the tool must not leave a partial tables.cpp behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "tables.cpp")) << "nothing is written after an error";
}

// --check-draft checks one voice's draft file on its own. It reports the number of problems and
// the ids that voice still has to write.
TEST(TextValidator, ChecksOneVoicesDraft) {
    const ToolResult good = run("--check-draft 3 " + fixtures + "/draft_good.txt");
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_NE(good.output.find("voice 3: 0 problems, 264 ids still to write"), std::string::npos) << good.output;

    const ToolResult bad = run("--check-draft 3 " + fixtures + "/draft_bad.txt");
    EXPECT_EQ(bad.status, 1);
    for (const char* m : {"draft_bad.txt:2: id 12 is a fixed text", "draft_bad.txt:4: id 261 variant 3 must be word for word variant 3 of 259",
                          "draft_bad.txt:5: id 22 variant 3 has codes TX, expected none"})
        EXPECT_NE(bad.output.find(m), std::string::npos) << m << "\n" << bad.output;
}

}  // namespace
