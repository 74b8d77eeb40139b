#include "ui/records_window.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "data/text_ids.hpp"
#include "data/text_tables.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/village_clock.hpp"
#include "ui/message_window.hpp"

// The number of rows on a page and of career_stats entries read here; fresh_rows indexes
// career_stats 0..11.
constexpr int row_count = 12;

static const char* word(int w) { return window_text(RecordsWords, w); }
// Returns n pad units for n in 0..4; any other n gives the empty string instead of reading outside
// the table.
static const char* spaces(int n) {
    static const char* const pads[5] = {"", "\x81\x40", "\x81\x40\x81\x40", "\x81\x40\x81\x40\x81\x40",
                                        "\x81\x40\x81\x40\x81\x40\x81\x40"};  // 　 x n
    return n >= 0 && n <= 4 ? pads[n] : "";
}

// Pads a count by its digits: 7 gets two units, 42 gets one, and 100 or more gets none, so counts
// up to three digits end in one column.
static const char* count_pad(int n) { return spaces(n < 10 ? 2 : n < 100 ? 1 : 0); }
// The same rule for day totals up to five digits: 5 gets four units, 250 gets two, and 10000 or
// more gets none.
static const char* day_pad(int days) { return spaces(days < 10 ? 4 : days < 100 ? 3 : days < 1000 ? 2 : days < 10000 ? 1 : 0); }

// A line outside the window is dropped; a line past window_class_count gets its text but no colour
// class.
static void put(MessageWindow& w, int line, const char* text, int cls) {
    if (line < 0 || line >= window_line_count) return;
    set_window_line(w, line, text);
    if (line < window_class_count) w.line_colour_class[line] = cls;
}

// The page's working copy of the twelve rows, sorted by the page's key; career_stats keeps its order.
struct RankedRow {
    const CharacterStats* row;
    // The value the page sorts on: a ratio on the rate pages, a counter converted to float on the
    // ranking pages.
    float key;
};
using Rows = std::array<RankedRow, row_count>;

// The human's row is the one whose id is 0.
static bool is_human(const CharacterStats* r) { return r->id == 0; }

// The highest key first; equal keys keep the order they came in.
static void sort_rows(Rows& t) {
    // A strict greater-than in stable_sort keeps ties in input order: keys 0.5, 0.7, 0.5 come out
    // as 0.7, then the first 0.5, then the second.
    std::stable_sort(t.begin(), t.end(), [](const RankedRow& a, const RankedRow& b) { return a.key > b.key; });
}

static Rows fresh_rows() {
    Rows t{};
    // Row i points at career_stats[i], so the unsorted order is the career_stats order and every
    // key starts at zero.
    for (int i = 0; i < row_count; ++i) t[i].row = &career_stats[i];
    return t;
}

// A zero or negative part or whole gives 0 instead of a division: 3 wins and 0 losses gives 3/3 =
// 1.0, and 0 wins gives 0.
static float ratio(int part, int whole) { return part <= 0 || whole <= 0 ? 0.0f : float(part) / float(whole); }

// Pages 0 and 1: wins, losses and the win rate; page 5: days survived and their average.
static void rate_page(MessageWindow& w, int page) {
    Rows t = fresh_rows();
    // Page 1 reads the werewolf-side wins and losses; page 5 reads neither, only days and games.
    const int wins_of = page == 1 ? StatWerewolfWins : StatWins;
    const int losses_of = page == 1 ? StatWerewolfLosses : StatLosses;
    for (int i = 0; i < row_count; ++i) {
        const int32_t* c = t[i].row->counters;
        // Page 5 keys on days survived per game, so 45 days over 10 games is 4.5; the other pages
        // key on wins over decided games, so 6 wins and 4 losses is 0.6.
        t[i].key = page == 5 ? ratio(c[StatDaysSurvived], c[StatGames])
                             : ratio(c[wins_of], c[wins_of] + c[losses_of]);
    }
    sort_rows(t);
    put(w, 0, word(WordPageHeading + page), LineHighlighted);
    for (int i = 0; i < row_count; ++i) {
        const CharacterStats* r = t[i].row;
        const int32_t* c = r->counters;
        char line[256];
        if (page == 5) {
            const int days = c[StatDaysSurvived];
            // The days total is padded to five digits. An average below 10 gets one extra pad unit
            // so that 4.5 and 12.3 end in the same column.
            std::snprintf(line, sizeof line, "%s%s%s%s%d%s%s%2.1f%s", name_pad(r->name), r->name, word(WordColon),
                          day_pad(days), days, word(WordDaysAverage), spaces(t[i].key < 10.0f ? 1 : 0), t[i].key,
                          word(WordDays));
        } else {
            const int wins = c[wins_of], losses = c[losses_of];
            std::snprintf(line, sizeof line, "%s%s%s%s%d%s%s%d%s%1.3f", name_pad(r->name), r->name, word(WordColon),
                          count_pad(wins), wins, word(WordWins), count_pad(losses), losses, word(WordLossesRate),
                          t[i].key);
        }
        put(w, i + 1, line, is_human(r) ? LineWhiteAlive : LineNormal);
    }
    w.line_colour_class[1] = LineHighlighted;
}

// One ranking: its heading and three places, the third taken by the human when it ranks lower.
static int ranking(MessageWindow& w, Rows& t, int line, int heading, int counter) {
    // Keys come from this ranking's counter, but the rows keep the order the previous ranking
    // left, so ties fall back on that order.
    for (int i = 0; i < row_count; ++i) t[i].key = float(t[i].row->counters[counter]);
    sort_rows(t);
    // h is the human's place after the sort; it stays row_count if no row has id 0.
    int h = 0;
    while (h < row_count && !is_human(t[h].row)) ++h;
    put(w, line++, window_text(RankingHeadings, heading), LineHighlighted);
    for (int i = 0; i < 3; ++i) {
        char text[256];
        // The third place shows the human only when the human ranks fourth or lower. A human at
        // index 6 is printed as rank 7 on the third line. A human already in the top three changes
        // nothing.
        const bool human_instead = i == 2 && h > 2 && h < row_count;
        const int at = human_instead ? h : i;
        const CharacterStats* r = t[at].row;
        // A substituted rank of 10 or more gets no pad unit before it, so it takes the same width
        // as a one-digit rank.
        std::snprintf(text, sizeof text, "%s%s%d%s%s%s%s%d%s", spaces(1), human_instead ? spaces(at + 1 < 10 ? 1 : 0) : spaces(1),
                      at + 1, word(WordRank), r->name, name_pad(r->name), word(WordColon), r->counters[counter],
                      word(WordTimes));
        put(w, line++, text, is_human(r) ? LineWhiteAlive : LineNormal);
    }
    // Returns the next free line, so each ranking is written below the one before.
    return line;
}

// The per-role play counters are consecutive from StatTimesAsRole and are indexed by role.
constexpr int times_as(int role) { return int(StatTimesAsRole) + role; }

struct RankingPage {
    int categories;
    int heading[3];
    int counter[3];
};
// Indexed by page. Entries 0, 1 and 5 are empty because those pages go to rate_page. Page 6 has
// two categories, so its third heading and counter are never read.
static const RankingPage ranking_pages[7] = {
    {}, {},
    {3, {0, 1, 2}, {times_as(Seer), times_as(Medium), times_as(Hunter)}},
    {3, {3, 4, 5}, {times_as(Werewolf), times_as(Madman), times_as(FirstVictim)}},
    {3, {6, 7, 8}, {StatWerewolvesDivined, StatGuardsSucceeded, StatMadmanBlackHits}},
    {},
    {2, {9, 10, 0}, {StatVillageSurvivalWins, StatWerewolfSurvivalWins, 0}},
};

// Pages 2, 3, 4 and 6: the rankings, sorting one working table over and over, so that a tie in a later
// ranking keeps the order the one before it left.
static void ranking_page(MessageWindow& w, int page) {
    const RankingPage& p = ranking_pages[page];
    Rows t = fresh_rows();
    put(w, 0, word(WordPageHeading + page), LineHighlighted);
    int line = 1;
    for (int k = 0; k < p.categories; ++k) line = ranking(w, t, line, p.heading[k], p.counter[k]);
    // Only page 6 adds the authority record after its rankings.
    if (page != 6) return;
    put(w, line++, word(WordAuthorityRecord), LineHighlighted);
    // The authority counts are read from career_stats[0] directly, not from the sorted rows.
    const int32_t* c = career_stats[0].counters;
    char text[256];
    std::snprintf(text, sizeof text, "%s%s%d%s%s%d%s", spaces(1), count_pad(c[StatAuthorityGames]), c[StatAuthorityGames],
                  word(WordGames), count_pad(c[StatAuthorityWins]), c[StatAuthorityWins], word(WordWins));
    put(w, line, text, LineNormal);
}

// Page 7: the fates of the last game in the order they came, free rows left out.
static void records_last_game_page_lines(MessageWindow& w) {
    put(w, 0, word(WordPageHeading + records_last_game_page), LineHighlighted);
    int line = 1;
    // Stops after sixteen entries or when the twelve row lines are filled. An entry that is not in
    // use is skipped without using a line.
    for (int k = 0; k < 16 && line <= row_count; ++k) {
        if (!death_row_in_use(last_game_result, k)) continue;
        const int p = last_game_result.player[k], day = last_game_result.day[k];
        const int cause = last_game_result.cause[k], role = last_game_result.role[k];
        const char* name = career_stats[p].name;
        char text[256];
        // The day is stored from 0 and printed as day + 1; a day below 10 gets one pad unit.
        std::snprintf(text, sizeof text, "%s%s%s%s%d%s%s%s%s", name_pad(name), name, word(WordColon),
                      spaces(day < 10 ? 1 : 0), day + 1, word(WordOnDay), word(WordFate + cause), word(WordColon),
                      role_name(role));
        // Here the human is recognised by player slot 0, not by the row's id.
        put(w, line++, text, p == 0 ? LineWhiteAlive : LineNormal);
    }
}

void build_records_window(MessageWindow& w, int option) {
    place_page(w, 176, 16, 448, 320);
    switch (option) {
    case 0:
    case 1:
    case 5: rate_page(w, option); break;
    case 2:
    case 3:
    case 4:
    case 6: ranking_page(w, option); break;
    case records_last_game_page: records_last_game_page_lines(w); break;
    default: break;  // no such page: an empty window
    }
}
