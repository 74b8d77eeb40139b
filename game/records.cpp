#include "game/records.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game/players.hpp"
#include "platform/encoding.hpp"
#include "platform/files.hpp"
#include "platform/status.hpp"

CharacterStats career_stats[16];
CharacterStats game_stats[16];
char player_name[128];
DeathLog last_game_result;

static const char default_player_name[] = "\x83\x65\x83\x43\x83\x89\x81\x5b";  // テイラー

static char records_folder[1024];
// What is known about the files in records_folder: one that holds something a save would lose is
// kept aside before it is replaced, if it is still the file read; a last game whose save failed lives
// only in memory. Each load sets what it learns of its file, whatever it finds there; a start and
// another folder know of no file.
static KeptFile result_file_kept = {};
static KeptFile ending_file_kept = {};
static bool ending_file_behind = false;

static void forget_records_files() {
    result_file_kept = ending_file_kept = KeptFile{};
    ending_file_behind = false;
}

void set_records_folder(const char* folder) {
    std::snprintf(records_folder, sizeof records_folder, "%s", folder);
    forget_records_files();
}

static void records_path(char* out, size_t size, const char* file) {
    std::snprintf(out, size, "%s%s", records_folder, file);
}

void remove_records_leftovers() {
    char path[1100];
    // The .bak names too: a kept file gets its .bak through a temporary name.
    for (const char* file : {"result.txt", "ending.txt", "result.txt.bak", "ending.txt.bak"}) {
        records_path(path, sizeof path, file);
        remove_leftover_temporaries(path);
    }
}

static int32_t capped(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

static int32_t counter_cap(int counter) { return counter == StatDaysSurvived ? days_survived_limit : counter_limit; }

static int counter_width(int counter) { return counter == StatDaysSurvived ? stats_days_width : stats_counter_width; }

// The name as the name entry could have typed it: up to a line end, at most player_name_max_bytes and
// never half a character. False when anything was dropped.
static bool clip_name(const char* in, char* out) {
    size_t n = 0;
    while (n < 127 && in[n] != '\0' && in[n] != '\r' && in[n] != '\n') ++n;
    char line[128] = {};
    std::memcpy(line, in, n);
    const size_t keep = sjis_clip_length(line, player_name_max_bytes);
    std::memset(out, 0, 128);
    std::memcpy(out, line, keep);
    return keep == n && in[n] == '\0';
}

static void set_default_row(CharacterStats& c, int row) {
    c.id = row;
    for (int32_t& n : c.counters) n = 0;
}

void init_records() {
    // The last game in memory goes, and with it any save of it that failed.
    forget_records_files();
    std::memset(player_name, 0, sizeof player_name);
    for (int i = 0; i < 16; ++i) {
        CharacterStats& c = career_stats[i];
        std::memset(c.name, 0, sizeof c.name);
        if (i < character_count) std::memcpy(c.name, character_profiles[i].name, sizeof c.name);
        set_default_row(c, i);
    }
    // No last game until ending.txt says otherwise.
    last_game_result.winner = WinnerNone;
    for (int k = 0; k < 16; ++k)
        last_game_result.player[k] = last_game_result.day[k] = last_game_result.cause[k] = last_game_result.role[k] = -1;
}

void init_game_stats() {
    for (int i = 0; i < 16; ++i) set_default_row(game_stats[i], i);
}

static bool death_fields_in_use(int32_t player, int32_t day, int32_t cause, int32_t role) {
    return player >= 0 && player < character_count && day >= 0 && day <= death_day_limit && cause >= Executed &&
           cause <= SurvivedWon && role >= 0 && role < role_count;
}

bool death_row_in_use(const DeathLog& log, int row) {
    return row >= 0 && row < 16 && death_fields_in_use(log.player[row], log.day[row], log.cause[row], log.role[row]);
}

void record_game_outcome() {
    const int w = death_log.winner;
    if (game_mode == Authority) {
        game_stats[0].counters[StatAuthorityGames] = 1;
        if (w == WinnerVillage) game_stats[0].counters[StatAuthorityWins] = 1;
        return;
    }
    for (int i = 0; i < player_slot_count; ++i) {
        const PlayerState& p = players[i];
        if (!p.in_game || p.role == FirstVictim) continue;
        int32_t* c = game_stats[i].counters;
        c[StatGames] = 1;
        const bool wolf_side = p.role == Werewolf || p.role == Madman;
        const bool wolf = p.role == Werewolf;
        if (w == WinnerVillage) {
            if (wolf_side) {
                c[StatLosses] = 1;
                if (wolf) c[StatWerewolfLosses] = 1;
            } else {
                c[StatWins] = c[StatVillageWins] = 1;
                if (!p.dead) c[StatVillageSurvivalWins] = 1;
            }
        } else if (w == WinnerWerewolves) {
            if (wolf_side) {
                c[StatWins] = 1;
                if (wolf) c[StatWerewolfWins] = 1;
                if (wolf && !p.dead) c[StatWerewolfSurvivalWins] = 1;
            } else {
                c[StatLosses] = 1;
            }
        }
        // Everyone has a row by now; one that has none lived to the last day.
        int day = current_day;
        for (int k = 0; k < 16; ++k) {
            if (death_log.player[k] == i) {
                day = death_log.day[k];
                break;
            }
        }
        c[StatDaysSurvived] = day;
    }
}

static void add_capped(CharacterStats& total, const CharacterStats& game, int counter) {
    const int64_t sum = int64_t(total.counters[counter]) + game.counters[counter];
    total.counters[counter] = int32_t(sum < 0 ? 0 : sum > counter_cap(counter) ? counter_cap(counter) : sum);
}

void accumulate_stats() {
    if (game_mode == Authority) {
        add_capped(career_stats[0], game_stats[0], StatAuthorityGames);
        add_capped(career_stats[0], game_stats[0], StatAuthorityWins);
        return;
    }
    for (int i = 0; i < 16; ++i) {
        for (int k = 0; k < stats_counter_count; ++k) {
            if (k != StatAuthorityGames && k != StatAuthorityWins) add_capped(career_stats[i], game_stats[i], k);
        }
    }
}

// --- Writing ---

// The whole text of one file, built before anything is written.
struct FileText {
    char text[2048];
    size_t length;
};

static void put_text(FileText& t, const char* s) {
    for (; *s != '\0' && t.length < sizeof t.text; ++s) t.text[t.length++] = *s;
}

// A value zero-padded to the width, a minus sign inside it; the caller has capped it to fit.
static void put_field(FileText& t, int32_t v, int width) {
    char field[16];
    std::snprintf(field, sizeof field, "%0*d", width, int(v));
    put_text(t, field);
}

// A field of ending.txt: width columns, a minus sign in the first where the value is negative.
static void put_signed_field(FileText& t, int32_t v, int width) {
    put_field(t, capped(v, -widest_field(width - 1), widest_field(width)), width);
}

static int32_t replace_records_file(const char* file, const FileText& t, KeptFile& kept) {
    char path[1100];
    records_path(path, sizeof path, file);
    const int32_t status = write_file_replacing(path, t.text, t.length, kept);
    if (status == S_OK) kept = KeptFile{};
    // The game goes on with the old file whole; whoever watches it should still learn of the loss.
    if (status != S_OK) std::fprintf(stderr, "%s could not be saved: %s\n", path, last_write_failure());
    return status;
}

int32_t save_result_file() {
    FileText t{};
    char name[128];
    clip_name(player_name, name);
    put_text(t, name);
    put_text(t, "\r\n");
    for (const CharacterStats& c : career_stats) {
        put_field(t, capped(c.id, 0, widest_field(stats_id_width)), stats_id_width);
        for (int k = 0; k < stats_counter_count; ++k) put_field(t, capped(c.counters[k], 0, counter_cap(k)), counter_width(k));
        put_text(t, "\r\n");
    }
    return replace_records_file("result.txt", t, result_file_kept);
}

int32_t save_ending_file() {
    last_game_result = death_log;
    const DeathLog& log = last_game_result;
    FileText t{};
    put_signed_field(t, log.winner, winner_width);
    put_text(t, "\r\n");
    for (int k = 0; k < 16; ++k) {
        // Cause first: the file's order, not the log's.
        put_signed_field(t, log.cause[k], death_field_width);
        put_signed_field(t, log.player[k], death_field_width);
        put_signed_field(t, log.day[k], death_field_width);
        put_signed_field(t, log.role[k], death_field_width);
        put_text(t, "\r\n");
    }
    const int32_t status = replace_records_file("ending.txt", t, ending_file_kept);
    ending_file_behind = status != S_OK;
    return status;
}

// --- Reading ---

// The bytes of a file, at most player_file_limit of them.
struct Reader {
    const char* at;
    const char* end;
    bool larger;  // the file holds more than the limit: not the game's
    bool failed;  // a read error, not the end of the file
    int error;    // the read error's errno
    bool cut;     // a word or line ran into the read error: it, and all after it, was not read whole
};

// Takes at most player_file_limit bytes of f and closes it.
static Reader read_bounded(std::FILE* f, char (&bytes)[player_file_limit + 1]) {
    bool failed = false;
    const size_t n = read_player_file(f, bytes, failed);
    const int error = failed ? errno : 0;
    const bool larger = n > player_file_limit;
    return Reader{bytes, bytes + (larger ? player_file_limit : n), larger, failed, error, false};
}

// The game goes on with what was read whole; whoever watches it should learn that the rest was not.
static void say_read_in_part(const Reader& r, const char* path) {
    if (r.failed) std::fprintf(stderr, "%s could not be read whole: %s\n", path, std::strerror(r.error));
}

static int read_byte(Reader& r) { return r.at < r.end ? static_cast<unsigned char>(*r.at++) : EOF; }

// The next whitespace-separated word: its first bytes (up to keep - 1) in word, its whole length
// returned; 0 at the end of the file.
static size_t read_word(Reader& r, char* word, size_t keep) {
    int c;
    do c = read_byte(r);
    while (c != EOF && is_word_space(c));
    size_t n = 0;
    for (; c != EOF && !is_word_space(c); c = read_byte(r)) {
        if (n + 1 < keep) word[n] = char(c);
        ++n;
    }
    word[n + 1 < keep ? n : keep - 1] = '\0';
    if (c == EOF && r.failed) r.cut = true;
    return n;
}

// The first line without its line end (CR, LF or CR LF): its first 127 bytes in line, its whole length
// returned.
static size_t read_first_line(Reader& r, char* line) {
    size_t n = 0;
    int c = read_byte(r);
    for (; c != EOF && c != '\r' && c != '\n'; c = read_byte(r)) {
        if (n < 127) line[n] = char(c);
        ++n;
    }
    line[n < 127 ? n : 127] = '\0';
    if (c == EOF && r.failed) r.cut = true;
    return n;
}

// One field as the game writes it: width digits, or (where negatives belong) a minus and width - 1
// digits. Anything else, "-000" included, is no field.
static bool read_field(const char* s, int width, bool negative_allowed, int32_t& out) {
    const bool negative = negative_allowed && s[0] == '-';
    int32_t v = 0;
    for (int i = negative ? 1 : 0; i < width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (negative && v == 0) return false;
    out = negative ? -v : v;
    return true;
}

// A row of result.txt: its id the row's own index, every counter within its columns.
static bool read_stats_row(const char* word, size_t length, int row, CharacterStats& out) {
    if (length != size_t(stats_row_width)) return false;
    int32_t id = 0;
    if (!read_field(word, stats_id_width, false, id) || id != row) return false;
    int column = stats_id_width;
    for (int k = 0; k < stats_counter_count; ++k) {
        if (!read_field(word + column, counter_width(k), false, out.counters[k])) return false;
        column += counter_width(k);
    }
    out.id = id;
    return true;
}

int32_t load_result_file() {
    char path[1100];
    records_path(path, sizeof path, "result.txt");
    std::FILE* f = nullptr;
    const ReadOpen opened = open_for_reading(path, &f);
    const KeptFile found = file_at(path, f);  // which file a save is to keep, should it be damaged
    // A file that cannot be read reads as an empty one: the default name, every row as it was. One
    // that a read error cut short gives the name and the rows read whole before it.
    char name[128] = {};
    CharacterStats rows[16];
    std::memcpy(rows, career_stats, sizeof rows);
    bool as_written = opened != ReadUnreadable;
    bool read_in_part = false;
    if (opened == ReadOpened) {
        char bytes[player_file_limit + 1];
        Reader r = read_bounded(f, bytes);
        char line[128];
        const size_t line_length = read_first_line(r, line);
        as_written = clip_name(line, name) && std::strlen(line) == line_length;
        if (r.cut) std::memset(name, 0, sizeof name);
        int row = 0;
        char word[128];
        for (; row < 16 && !r.cut; ++row) {
            const size_t length = read_word(r, word, sizeof word);
            if (length == 0 || r.cut) break;
            CharacterStats s = rows[row];
            if (read_stats_row(word, length, row, s)) {
                rows[row] = s;
            } else {
                set_default_row(rows[row], row);
                as_written = false;
            }
        }
        const bool blank = line_length == 0 && row == 0;
        if (row < 16 && !blank) as_written = false;  // cut short
        if (row == 16 && read_word(r, word, sizeof word) > 0) as_written = false;
        if (r.larger) as_written = false;
        if (r.failed) as_written = false;
        read_in_part = r.failed;
        say_read_in_part(r, path);
    }
    if (name[0] == '\0') std::memcpy(name, default_player_name, sizeof default_player_name);
    std::memcpy(player_name, name, sizeof player_name);
    std::memcpy(career_stats, rows, sizeof rows);
    std::memcpy(career_stats[0].name, player_name, sizeof player_name);
    result_file_kept = as_written ? KeptFile{} : found;
    result_file_kept.read_in_part = read_in_part;
    return as_written ? S_OK : E_FAIL;
}

// A row of ending.txt: cause, player, day and role.
static bool read_death_row(const char* word, size_t length, int32_t fields[4]) {
    if (length != size_t(death_row_width)) return false;
    for (int k = 0; k < 4; ++k)
        if (!read_field(word + death_field_width * k, death_field_width, true, fields[k])) return false;
    return true;
}

static void set_free_row(DeathLog& log, int k) { log.player[k] = log.day[k] = log.cause[k] = log.role[k] = -1; }

int32_t load_ending_file() {
    char path[1100];
    records_path(path, sizeof path, "ending.txt");
    std::FILE* f = nullptr;
    const ReadOpen opened = open_for_reading(path, &f);
    const KeptFile found = file_at(path, f);  // which file a save is to keep, should it be damaged
    // Without a file to read the last game in memory stands (none at start-up); a read error leaves
    // what it cut short, and all after it, as it stands there too.
    DeathLog log = last_game_result;
    bool as_written = opened != ReadUnreadable;
    bool read_in_part = false;
    if (opened == ReadOpened) {
        char bytes[player_file_limit + 1];
        Reader r = read_bounded(f, bytes);
        char word[128];
        int32_t winner = 0;
        const size_t winner_length = read_word(r, word, sizeof word);
        if (winner_length > 0 && (winner_length != size_t(winner_width) || !read_field(word, winner_width, true, winner) ||
                                  winner < 0 || winner > 2)) {
            winner = 0;
            as_written = false;
        }
        // 0 (a file without a game) and anything unreadable mean no last game.
        if (!r.cut) log.winner = winner == WinnerVillage || winner == WinnerWerewolves ? winner : WinnerNone;
        int k = 0;
        for (; k < 16 && !r.cut; ++k) {
            const size_t length = read_word(r, word, sizeof word);
            if (length == 0 || r.cut) break;
            int32_t v[4];  // cause, player, day, role
            if (!read_death_row(word, length, v) ||
                (!death_fields_in_use(v[1], v[2], v[0], v[3]) && !(v[0] == -1 && v[1] == -1 && v[2] == -1 && v[3] == -1))) {
                set_free_row(log, k);
                as_written = false;
                continue;
            }
            log.cause[k] = v[0];
            log.player[k] = v[1];
            log.day[k] = v[2];
            log.role[k] = v[3];
        }
        if (k < 16 && winner_length > 0) as_written = false;  // cut short
        if (k == 16 && read_word(r, word, sizeof word) > 0) as_written = false;
        if (r.larger) as_written = false;
        if (r.failed) as_written = false;
        read_in_part = r.failed;
        say_read_in_part(r, path);
    }
    ending_file_kept = as_written ? KeptFile{} : found;
    ending_file_kept.read_in_part = read_in_part;
    // The game just finished could not be saved: the file holds an older one, whose damage a save is
    // still to keep, but the game shown is the one in memory.
    if (ending_file_behind) {
        death_log = last_game_result;
        return E_FAIL;
    }
    last_game_result = log;
    death_log = last_game_result;
    return as_written ? S_OK : E_FAIL;
}

int32_t change_player_name(const char* typed) {
    clip_name(typed, player_name);
    const int32_t status = save_result_file();
    if (status == S_OK) return load_result_file();
    // Not saved: memory stays as a successful reload would have left it.
    if (player_name[0] == '\0') std::memcpy(player_name, default_player_name, sizeof default_player_name);
    std::memcpy(career_stats[0].name, player_name, sizeof player_name);
    return status;
}
