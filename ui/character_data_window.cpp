#include "ui/character_data_window.hpp"

#include <cstdio>
#include <cstring>

#include "data/text_ids.hpp"
#include "data/text_tables.hpp"
#include "game/players.hpp"
#include "game/village_clock.hpp"
#include "ui/message_window.hpp"

// Thirteen lines: the name, the heading with the page number at its right, and eleven for the list,
// which is as many players as anyone can have besides itself. A longer history (more nights or days
// than fit) shows its latest entries.
constexpr int first_list_line = 2;
constexpr int last_list_line = 12;
constexpr int page_number_column = 9;

static const char* word(int w) { return window_text(DataPageWords, w); }

// One line put together from its parts, cut to its cell at a character boundary.
struct LineParts {
    char text[256];
    int length;
};

static void add(LineParts& l, const char* s) {
    for (int i = 0; s[i] != '\0' && l.length < int(sizeof l.text) - 1; ++i) l.text[l.length++] = s[i];
    l.text[l.length] = '\0';
}

static void add_number(LineParts& l, int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n);
    add(l, digits);
}

static void put(MessageWindow& w, int line, const LineParts& l, int cls) {
    if (line < 0 || line >= window_line_count) return;
    set_window_line(w, line, l.text);
    if (line < window_class_count) w.line_colour_class[line] = cls;
}

// "　N日目：" and what follows it.
static LineParts day_line(int day, const char* what) {
    LineParts l{};
    add(l, word(WordIndent));
    add_number(l, day);
    add(l, word(WordDay));
    add(l, what);
    return l;
}

static const char* name_or_nobody(int slot) { return is_player_slot(slot) ? players[slot].name : nullptr; }

// The heading, then the page number in the normal colour whatever the heading's: padded with
// full-width spaces so that the number stands at the same column on every page, right after the
// longest heading (nine characters), which only its colour sets apart.
static void put_heading(MessageWindow& w, const char* heading, int page, int cls) {
    LineParts l{};
    add(l, heading);
    int columns = int(std::strlen(heading)) / 2;
    for (; columns < page_number_column; ++columns) add(l, word(WordIndent));
    add(l, "{W");
    add(l, word(WordPageNumber + page));
    put(w, 1, l, cls);
}

// Page 0: the claimed role and, for a claimant, the result it has told of each night. What it holds but
// has not told is its own: a night never told reads the same for a true and a false claimant.
static void claims_page(MessageWindow& w, int s) {
    const PlayerState& p = players[s];
    LineParts heading{};
    add(heading, word(WordClaimedRole));
    add(heading, role_name(p.claimed_role == Seer || p.claimed_role == Medium ? p.claimed_role : Villager));
    put_heading(w, heading.text, 0, LineNormal);
    if (p.claimed_role != Seer && p.claimed_role != Medium) return;
    LineParts history{};
    add(history, word(WordHistory));
    put(w, first_list_line, history, LineNormal);

    // Tonight's result is listed once the claimant has told it today.
    int nights = p.dead ? p.death_day : current_day - (reported_today[s] == 1 ? 0 : 1);
    if (nights > 16) nights = 16;
    const int room = last_list_line - first_list_line;
    const int first = nights > room ? nights - room : 0;
    for (int d = first; d < nights; ++d) {
        const int t = p.told_target[d];
        const char* name = name_or_nobody(t);
        int cls = LineNormal;
        if (name) {
            const bool black = p.verdicts[t] == VerdictWerewolf;
            cls = players[t].dead ? (black ? LineBlackDead : LineWhiteDead) : (black ? LineBlackAlive : LineWhiteAlive);
        }
        put(w, first_list_line + 1 + d - first, day_line(d + 2, name ? name : word(WordNobody)), cls);
    }
}

// Pages 1 to 4: the players the character trusts or doubts, or who called it human or werewolf.
static void players_page(MessageWindow& w, int s, int page) {
    static const int headings[5] = {0, WordTrusts, WordDoubts, WordCalledHuman, WordCalledWerewolf};
    const PlayerState& p = players[s];
    put_heading(w, word(headings[page]), page, page == 1 || page == 3 ? LineWhiteAlive : LineBlackAlive);
    int line = first_list_line;
    for (int i = 0; i < player_slot_count && line <= last_list_line; ++i) {
        if (i == s || !players[i].in_game) continue;
        const bool taken = page == 1   ? p.stance[i] == StanceTrust
                           : page == 2 ? p.stance[i] == StanceDoubt
                           : page == 3 ? p.white_called_by[i] == 1
                                       : p.black_called_by[i] == 1;
        if (!taken) continue;
        LineParts l{};
        add(l, word(WordIndent));
        add(l, players[i].name);
        put(w, line++, l, LineNormal);
    }
    if (line == first_list_line) {
        LineParts l{};
        add(l, word(WordIndent));
        add(l, word(WordNobody));
        put(w, line, l, LineNormal);
    }
}

// Page 5: the vote of each day (a day without a vote is left out), then how and when it died.
static void votes_page(MessageWindow& w, int s) {
    const PlayerState& p = players[s];
    put_heading(w, word(WordVotesAndMore), 5, LineNormal);
    LineParts entries[17];
    int n = 0;
    const int last_day = p.dead ? p.death_day - 1 : current_day - 1;
    for (int k = 1; k <= last_day && k < 16; ++k) {
        const char* name = name_or_nobody(p.vote_history[k + 1]);
        if (name) entries[n++] = day_line(k + 1, name);
    }
    if (p.dead) entries[n++] = day_line(p.death_day + 1, word(p.death_cause == Executed ? WordExecuted : WordAttacked));
    const int room = last_list_line - first_list_line + 1;
    const int first = n > room ? n - room : 0;
    for (int k = first; k < n; ++k) put(w, first_list_line + k - first, entries[k], LineNormal);
}

void build_character_data_window(MessageWindow& w, int subject, int option) {
    place_page(w, 368, 16, 256, float(22 * (last_list_line + 1) + 32));
    // No such player or page: the window stays empty.
    if (!is_player_slot(subject) || !players[subject].in_game || option < 0 || option > 5) return;

    LineParts title{};
    add(title, players[subject].name);
    add(title, word(WordDataOf));
    put(w, 0, title, LineNormal);
    switch (option) {
    case 0: claims_page(w, subject); break;
    case 1:
    case 2:
    case 3:
    case 4: players_page(w, subject, option); break;
    case 5: votes_page(w, subject); break;
    default: break;
    }
}
