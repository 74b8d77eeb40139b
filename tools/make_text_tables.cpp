// make_text_tables: the build-time text pipeline. Reads the UTF-8 sources of the game's text tables,
// refuses every line the game could not show correctly, and writes the code page 932 tables as a C++
// source whose bytes are all octal escapes, so no compiler charset option can change them.
//
//   make_text_tables --talk F --narration F --messages F --roles F [--window-texts F] [--allow-missing]
//                    [--out tables.cpp] [--review review.txt]
//   make_text_tables --check-draft VOICE FILE        (one voice's draft: "ID: speech/speech")
//
// Errors are printed as "file:line: message" and make the exit status 1; nothing is written then.
// With --allow-missing, character lines not written yet are reported in one line and left empty.
//
// The checks run twice over each line: on the UTF-8 source, because glibc's iconv maps look-alike
// characters (〜 U+301C, − U+2212, ¥ ...) silently onto others, and on the converted bytes, because
// that is what the window font and the placeholder scan of the game read.
//
// Across the twelve voices: two variants of one id that read alike once punctuation is set aside or
// that open with the same sentence, and a character line without a sentence-final mark, are refused
// with the id, variants and texts.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/glyph_order.hpp"
#include "data/placeholder_codes.hpp"
#include "platform/encoding.hpp"

constexpr int talk_ids = 297;
constexpr int speakers = 12;
constexpr int used_lines = 4;  // lines 0..3 hold text in every table
constexpr int message_ids = 57;
constexpr int role_cells = 9;
constexpr int written_roles = 7;
constexpr int window_text_blocks = 32;  // the fixed words of the windows: menu items, page labels
constexpr int window_text_lines = 32;
constexpr int cell_limit = 63;
constexpr int byte_limit = 54;    // the longest line the window strip was laid out for
constexpr int column_limit = 27;  // (512 - 2 * 16) / 18 glyph advances
constexpr int name_bytes = 12;    // the longest character name and the name entry's limit

// ---------------------------------------------------------------------------------------------------
// Errors

struct Where {
    std::string file;
    int line = 0;
};

static std::vector<std::string> errors;

static void error_at(const Where& w, const std::string& message) {
    std::string s = w.file;
    if (w.line > 0) s += ":" + std::to_string(w.line);
    errors.push_back(s + ": " + message);
}

// ---------------------------------------------------------------------------------------------------
// The tables as read from the sources

struct Text {
    std::string utf8;
    std::string sjis;
    Where where;
};

struct Variant {
    bool written = false;
    std::string speech;  // as written, for comparing variants and copies
    Where where;
    std::vector<Text> lines;  // consecutive from line 0
};

struct Entry {
    bool present = false;
    bool raw = false;
    Where where;
    std::string description;
    Variant variants[speakers];
};

struct Message {
    bool present = false;
    Where where;
    std::string description;
    Text lines[used_lines];
};

struct WindowTexts {
    bool present = false;
    Where where;
    std::string description;
    Text lines[window_text_lines];
};

static std::string narration_file = "narration", messages_file = "system messages";
static Entry talk[talk_ids];
static Message messages[message_ids];
static Text roles[role_cells];
static WindowTexts window_texts[window_text_blocks];

enum Kind { CharacterEntry, NarrationEntry, RuntimeEntry };

static Kind kind_of(int id) {
    if (id == 193 || id == 194 || id == 196) return RuntimeEntry;
    if (id <= 11 || id == 13 || (id >= 15 && id <= 18) || id == 24 || id == 30 || id == 51 || id == 52 ||
        id == 192 || id == 195 || id == 197)
        return NarrationEntry;
    return CharacterEntry;
}

static bool is_raw_id(int id) { return id == 12 || id == 14; }
static bool is_same_in_all(int id) { return id == 12 || id == 14 || id == 21; }
static bool narration_has_header(int id) { return id == 24 || id == 30 || id == 51 || id == 52; }

// ---------------------------------------------------------------------------------------------------
// Codes and their longest expansions

static bool is_table_code(const std::string& pair) {
    return pair.size() == 2 && is_table_placeholder_code(pair[0], pair[1]);
}

// The game's own test, byte by byte.
static bool scan_takes_code(uint8_t a, uint8_t b) { return is_placeholder_code(char(a), char(b)); }

struct Expansion {
    int bytes;
    int columns;
};

// Role-name widths come from the role names table once it is read; these are its current values.
static int longest_role_bytes = 10;    // 初日犠牲者
static int longest_claim_bytes = 6;    // 占い師, 霊能者
static int longest_result_bytes = 4;   // 村人, 人狼

static Expansion longest_expansion(const std::string& code) {
    if (code == "TO") return {name_bytes + 4 + longest_claim_bytes, (name_bytes + 4 + longest_claim_bytes) / 2};
    if (code == "TX" || code == "TZ" || code == "PX" || code == "EN") return {name_bytes, name_bytes / 2};
    if (code == "PU" || code == "CR") return {longest_result_bytes, longest_result_bytes / 2};
    if (code == "CJ" || code == "EJ") return {longest_role_bytes, longest_role_bytes / 2};
    if (code == "DS") return {4, 2};                                 // 夕方
    if (code == "NU" || code == "NR") return {2, 1};                 // one full-width digit
    if (code == "NL" || code == "DD" || code == "ED") return {2, 2};  // "%d": ASCII digits, a column each
    return {0, 0};
}

// ---------------------------------------------------------------------------------------------------
// The window font's characters

static std::set<std::string> font_characters;

static void load_font_characters() {
    char ch[8];
    for (int n = 0; glyph_utf8_at(kana_glyph_order_utf8, n, ch); ++n) font_characters.insert(ch);
    for (int n = 0; glyph_utf8_at(kanji_glyph_order_utf8, n, ch); ++n) font_characters.insert(ch);
}

// Characters that look like a font character but are another code point, and what to type instead.
static const char* look_alike_hint(uint32_t cp) {
    switch (cp) {
    case 0x301C: return " (type ～ U+FF5E)";
    case 0x2212: return " (type － U+FF0D)";
    case 0x2014:
    case 0x2015: return " (use ー or ……)";
    case 0x00A5: return " (type ￥ U+FFE5)";
    case 0x201C: return " (only the closing ” exists)";
    case 0x2018: return " (only the closing ’ exists)";
    case 0x300E:
    case 0x300F: return " (use 「」)";
    case 0x30F6: return " (write か or が)";
    default: return "";
    }
}

// ---------------------------------------------------------------------------------------------------
// Checking one line of UTF-8 text

static int utf8_length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

static uint32_t utf8_code_point(const std::string& s, size_t i, int len) {
    uint32_t cp = len == 1 ? uint8_t(s[i]) : len == 2 ? uint8_t(s[i]) & 0x1F : len == 3 ? uint8_t(s[i]) & 0x0F : uint8_t(s[i]) & 0x07;
    for (int k = 1; k < len; ++k) cp = cp << 6 | (uint8_t(s[i + size_t(k)]) & 0x3F);
    return cp;
}

// What a line holds besides font characters: its codes in order and the texts in "{Y" ... "}".
struct LineParts {
    std::vector<std::string> codes;
    std::vector<std::string> marked;
};

// Every character must be in the font, every ASCII byte part of a code or of the colour markup.
static LineParts read_line_parts(const std::string& s, const Where& w, const std::string& what) {
    LineParts parts;
    bool in_markup = false;
    std::string marked;
    size_t i = 0;
    int column = 1;
    while (i < s.size()) {
        const uint8_t c = uint8_t(s[i]);
        const int len = utf8_length(c);
        if (len == 0 || i + size_t(len) > s.size()) {
            error_at(w, what + ": " + "not valid UTF-8 at character " + std::to_string(column));
            return parts;
        }
        if (len > 1) {
            const std::string ch = s.substr(i, size_t(len));
            if (!font_characters.count(ch)) {
                char cp[16];
                const uint32_t code_point = utf8_code_point(s, i, len);
                std::snprintf(cp, sizeof cp, "U+%04X", unsigned(code_point));
                error_at(w, what + ": " + "'" + ch + "' (" + cp + ") at character " + std::to_string(column) +
                                " is not in the window font" + look_alike_hint(code_point));
            }
            if (in_markup) marked += ch;
            i += size_t(len);
            ++column;
            continue;
        }
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        if (c == '{') {
            if (next != 'Y') {
                error_at(w, what + ": " + "colour markup other than \"{Y\" at character " + std::to_string(column));
                ++i;
                ++column;
                continue;
            }
            if (in_markup) error_at(w, what + ": " + "\"{Y\" inside \"{Y\" ... \"}\" at character " + std::to_string(column));
            in_markup = true;
            marked.clear();
            i += 2;
            column += 2;
            continue;
        }
        if (c == '}') {
            if (!in_markup) error_at(w, what + ": " + "\"}\" without \"{Y\" at character " + std::to_string(column));
            else parts.marked.push_back(marked);
            in_markup = false;
            ++i;
            ++column;
            continue;
        }
        if (c >= 'A' && c <= 'Z' && next >= 'A' && next <= 'Z') {
            const std::string pair = s.substr(i, 2);
            if (is_table_code(pair)) {
                parts.codes.push_back(pair);
                if (in_markup) marked += pair;
            } else {
                error_at(w, what + ": " + "\"" + pair + "\" at character " + std::to_string(column) + " is not a code of the tables");
            }
            i += 2;
            column += 2;
            continue;
        }
        char stray[64];
        if (c >= 0x21 && c < 0x7F) std::snprintf(stray, sizeof stray, "stray ASCII character '%c'", c);
        else std::snprintf(stray, sizeof stray, "stray ASCII character 0x%02X", c);
        error_at(w, what + ": " + stray + " at character " + std::to_string(column) +
                        (c >= '0' && c <= '9' ? " (write full-width digits)" : ""));
        ++i;
        ++column;
    }
    if (in_markup) error_at(w, what + ": " + "\"{Y\" is not closed on its line");
    return parts;
}

static std::string join_codes(const std::vector<std::string>& codes) {
    if (codes.empty()) return "none";
    std::string s;
    for (const std::string& c : codes) s += (s.empty() ? "" : " ") + c;
    return s;
}

static void expect_codes(const Where& w, std::vector<std::string> found, std::vector<std::string> wanted,
                         const std::string& what) {
    std::sort(found.begin(), found.end());
    std::sort(wanted.begin(), wanted.end());
    if (found != wanted)
        error_at(w, what + " has codes " + join_codes(found) + ", expected " + join_codes(wanted));
}

static void expect_marked(const Where& w, const std::vector<std::string>& found, const std::vector<std::string>& wanted,
                          const std::string& what) {
    if (found == wanted) return;
    std::string want = wanted.empty() ? "no colour markup" : "\"{Y" + wanted[0] + "}\" once";
    error_at(w, what + ": " + want + " expected, found " + std::to_string(found.size()) + " marked part(s)");
}

// ---------------------------------------------------------------------------------------------------
// Checking one converted line

// Code positions as the game's scan finds them: byte by byte, blind to lead bytes, taking over the
// byte after each code unexamined.
static std::vector<size_t> byte_scan_codes(const std::string& b) {
    std::vector<size_t> found;
    size_t i = 0;
    while (i + 1 < b.size()) {
        if (scan_takes_code(uint8_t(b[i]), uint8_t(b[i + 1]))) {
            found.push_back(i);
            i += 3;
        } else {
            ++i;
        }
    }
    return found;
}

// Code positions as the writer meant them: only where a character starts.
static std::vector<size_t> character_scan_codes(const std::string& b) {
    std::vector<size_t> found;
    size_t i = 0;
    while (i < b.size()) {
        if (sjis_is_lead_byte(uint8_t(b[i]))) {
            i += 2;
        } else if (i + 1 < b.size() && scan_takes_code(uint8_t(b[i]), uint8_t(b[i + 1]))) {
            found.push_back(i);
            i += 2;
        } else {
            ++i;
        }
    }
    return found;
}

struct Measure {
    int bytes;
    int columns;
};

// Bytes and window columns with every code at its longest; markup takes no column.
static Measure measure_expanded(const std::string& b) {
    Measure m{0, 0};
    size_t i = 0;
    while (i < b.size()) {
        const uint8_t c = uint8_t(b[i]);
        if (sjis_is_lead_byte(c)) {
            m.bytes += 2;
            m.columns += 1;
            i += 2;
        } else if (c == '{' && i + 1 < b.size()) {
            m.bytes += 2;
            i += 2;
        } else if (c == '}') {
            m.bytes += 1;
            i += 1;
        } else if (i + 1 < b.size() && is_table_code(b.substr(i, 2))) {
            const Expansion e = longest_expansion(b.substr(i, 2));
            m.bytes += e.bytes;
            m.columns += e.columns;
            i += 2;
        } else {
            m.bytes += 1;
            m.columns += (c >= '0' && c <= '9') || c == '.' ? 1 : 0;
            i += 1;
        }
    }
    return m;
}

// Converts a line that passed the UTF-8 checks and checks what the game will read.
static void convert_and_check(Text& t, const std::string& what) {
    char out[256];
    if (!utf8_to_sjis(t.utf8.c_str(), out, sizeof out)) {
        error_at(t.where, what + ": " + "does not convert to code page 932");
        return;
    }
    t.sjis = out;
    char back[512];
    if (!sjis_to_utf8(t.sjis.c_str(), back, sizeof back) || t.utf8 != back) {
        error_at(t.where, what + ": " + "changes in the conversion to code page 932 (a look-alike character?)");
        return;
    }
    for (size_t i = 0; i < t.sjis.size(); ++i) {
        const uint8_t c = uint8_t(t.sjis[i]);
        if (!sjis_is_lead_byte(c)) continue;
        const uint16_t code = uint16_t(c << 8 | uint8_t(t.sjis[i + 1]));
        if (find_glyph(code).sheet < 0) {
            char hex[32];
            std::snprintf(hex, sizeof hex, "code page 932 character 0x%04X", code);
            error_at(t.where, what + ": " + hex + " has no glyph");
        }
        ++i;
    }
    const std::vector<size_t> blind = byte_scan_codes(t.sjis);
    const std::vector<size_t> aware = character_scan_codes(t.sjis);
    if (blind != aware) {
        size_t at = 0;
        while (at < blind.size() && at < aware.size() && blind[at] == aware[at]) ++at;
        const size_t pos = at < blind.size() ? blind[at] : aware[at];
        const bool phantom = at < blind.size() && (at >= aware.size() || blind[at] < aware[at]);
        char msg[400];
        if (phantom)
            std::snprintf(msg, sizeof msg,
                          "the game's byte scan reads a code \"%c%c\" at byte %zu that is not there: a character "
                          "ending in an ASCII capital (狼 サ ５ カ ウ ・ ...) stands before a code; put 、 or の between",
                          t.sjis[pos], t.sjis[pos + 1], pos);
        else
            std::snprintf(msg, sizeof msg,
                          "the game's byte scan misses the code at byte %zu (it follows another code or a character "
                          "whose second byte is an ASCII capital)",
                          pos);
        error_at(t.where, what + ": " + msg);
    }
    if (int(t.sjis.size()) > cell_limit) error_at(t.where, what + " is " + std::to_string(t.sjis.size()) + " bytes, the cell holds 63");
    const Measure m = measure_expanded(t.sjis);
    if (m.bytes > byte_limit || m.columns > column_limit)
        error_at(t.where, what + " is too long: " + std::to_string(m.bytes) + " bytes and " + std::to_string(m.columns) +
                              " columns with every code at its longest (at most " + std::to_string(byte_limit) +
                              " bytes and " + std::to_string(column_limit) + " columns)");
}

// ---------------------------------------------------------------------------------------------------
// Reading the sources

static bool read_file_lines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (lines.empty() && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        lines.push_back(line);
    }
    return true;
}

static bool is_skipped(const std::string& line) {
    return line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos;
}

static bool parse_number(const std::string& s, size_t& i, int& value) {
    const size_t start = i;
    value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 6) value = value * 10 + (s[i++] - '0');
    return i > start;
}

// "[ID] description": returns false when the line is not a header.
static bool parse_header(const std::string& s, int& id, std::string& description) {
    if (s.empty() || s[0] != '[') return false;
    size_t i = 1;
    if (!parse_number(s, i, id) || i >= s.size() || s[i] != ']') return false;
    ++i;
    while (i < s.size() && s[i] == ' ') ++i;
    description = s.substr(i);
    return true;
}

// "N: text" (one optional space after the colon): returns false when the line is not one.
static bool parse_numbered(const std::string& s, int& n, std::string& text) {
    size_t i = 0;
    if (!parse_number(s, i, n) || i >= s.size() || s[i] != ':') return false;
    ++i;
    if (i < s.size() && s[i] == ' ') ++i;
    text = s.substr(i);
    return true;
}

static std::vector<std::string> split_segments(const std::string& speech) {
    std::vector<std::string> segments;
    size_t start = 0;
    for (;;) {
        const size_t slash = speech.find('/', start);
        segments.push_back(speech.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return segments;
}

static const std::string open_bracket = "「";
static const std::string close_bracket = "」";
static const std::string wide_space = "　";

static bool starts_with(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
static bool ends_with(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// A character's speech becomes its window lines: the "TO" header, then the segments in brackets.
// Returns false (with the error reported) when the speech is malformed.
static bool build_character_variant(Variant& v, int id) {
    v.lines.clear();
    v.lines.push_back(Text{"TO", "", v.where});
    const std::vector<std::string> segments = split_segments(v.speech);
    if (segments.size() > 3) {
        error_at(v.where, "id " + std::to_string(id) + ": " + std::to_string(segments.size()) +
                              " window lines; a character's line has 1 to 3 (\"/\" separates them)");
        return false;
    }
    bool ok = true;
    for (size_t k = 0; k < segments.size(); ++k) {
        const std::string& seg = segments[k];
        const std::string where = "id " + std::to_string(id) + ": window line " + std::to_string(k + 1);
        if (seg.empty()) {
            error_at(v.where, where + " is empty");
            ok = false;
            continue;
        }
        if (seg.find(open_bracket) != std::string::npos || seg.find(close_bracket) != std::string::npos) {
            error_at(v.where, where + " holds a bracket; write the speech without 「 」, the build adds them");
            ok = false;
        }
        if (starts_with(seg, wide_space)) {
            error_at(v.where, where + " starts with a full-width space; the build adds it");
            ok = false;
        }
        std::string line = (k == 0 ? open_bracket : wide_space) + seg;
        if (k + 1 == segments.size()) line += close_bracket;
        v.lines.push_back(Text{line, "", v.where});
    }
    return ok;
}

static void build_raw_variant(Variant& v) {
    v.lines.clear();
    for (const std::string& seg : split_segments(v.speech)) v.lines.push_back(Text{seg, "", v.where});
}

static void read_talk_file(const std::string& path) {
    std::vector<std::string> lines;
    if (!read_file_lines(path, lines)) return;
    Entry* entry = nullptr;
    int entry_id = -1;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Where w{path, int(n + 1)};
        const std::string& s = lines[n];
        if (is_skipped(s)) continue;
        int id = 0, v = 0;
        std::string text;
        if (parse_header(s, id, text)) {
            entry = nullptr;
            if (id >= talk_ids) {
                error_at(w, "line id " + std::to_string(id) + " is outside 0..296");
                continue;
            }
            if (kind_of(id) == NarrationEntry) {
                error_at(w, "id " + std::to_string(id) + " is narration or the human's own line: it belongs in the narration file");
                continue;
            }
            if (kind_of(id) == RuntimeEntry) {
                error_at(w, "id " + std::to_string(id) + " is composed at run time and holds no text");
                continue;
            }
            if (talk[id].present) {
                error_at(w, "id " + std::to_string(id) + " again (first at line " + std::to_string(talk[id].where.line) + ")");
                continue;
            }
            entry = &talk[id];
            entry_id = id;
            entry->present = true;
            entry->where = w;
            entry->description = text;
            entry->raw = text == "raw" || starts_with(text, "raw ");
            if (entry->raw != is_raw_id(id))
                error_at(w, entry->raw ? "only ids 12 and 14 are written raw"
                                       : "id " + std::to_string(id) + " must be marked raw: \"[" + std::to_string(id) + "] raw ...\"");
            continue;
        }
        if (parse_numbered(s, v, text)) {
            if (!entry) {
                error_at(w, "a variant line outside a valid \"[ID] description\" block");
                continue;
            }
            if (v >= speakers) {
                error_at(w, "id " + std::to_string(entry_id) + ": speaker variant " + std::to_string(v) + " is outside 0..11");
                continue;
            }
            Variant& var = entry->variants[v];
            if (var.written) {
                error_at(w, "id " + std::to_string(entry_id) + ": variant " + std::to_string(v) + " again (first at line " +
                                std::to_string(var.where.line) + ")");
                continue;
            }
            if (text.empty()) continue;  // an empty variant is one not written yet
            var.written = true;
            var.speech = text;
            var.where = w;
            continue;
        }
        error_at(w, "expected \"[ID] description\" or \"V: text\"");
    }
}

// Narration and system messages share one block format: "[ID] description", then "L: text" per line.
static void read_numbered_blocks(const std::string& path, bool narration) {
    std::vector<std::string> lines;
    if (!read_file_lines(path, lines)) return;
    Text* cells = nullptr;
    bool* seen = nullptr;
    static bool seen_talk[talk_ids][used_lines];
    static bool seen_message[message_ids][used_lines];
    int block_id = -1;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Where w{path, int(n + 1)};
        const std::string& s = lines[n];
        if (is_skipped(s)) continue;
        int id = 0, j = 0;
        std::string text;
        if (parse_header(s, id, text)) {
            cells = nullptr;
            if (narration) {
                if (id >= talk_ids || kind_of(id) != NarrationEntry) {
                    error_at(w, "id " + std::to_string(id) + " is not a narration entry" +
                                    (id < talk_ids && kind_of(id) == CharacterEntry ? " (characters' lines belong in the talk file)" : ""));
                    continue;
                }
                if (talk[id].present) {
                    error_at(w, "id " + std::to_string(id) + " again");
                    continue;
                }
                talk[id].present = true;
                talk[id].where = w;
                talk[id].description = text;
                talk[id].variants[0].written = true;
                talk[id].variants[0].where = w;
                talk[id].variants[0].lines.assign(used_lines, Text{});
                cells = talk[id].variants[0].lines.data();
                seen = seen_talk[id];
            } else {
                if (id >= message_ids) {
                    error_at(w, "system message " + std::to_string(id) + " is outside 0..56");
                    continue;
                }
                if (messages[id].present) {
                    error_at(w, "system message " + std::to_string(id) + " again");
                    continue;
                }
                messages[id].present = true;
                messages[id].where = w;
                messages[id].description = text;
                cells = messages[id].lines;
                seen = seen_message[id];
            }
            block_id = id;
            continue;
        }
        if (parse_numbered(s, j, text)) {
            if (!cells) {
                error_at(w, "a text line outside a valid \"[ID] description\" block");
                continue;
            }
            if (j >= used_lines) {
                error_at(w, "id " + std::to_string(block_id) + ": line " + std::to_string(j) + "; only lines 0..3 hold text");
                continue;
            }
            if (seen[j]) {
                error_at(w, "id " + std::to_string(block_id) + ": line " + std::to_string(j) + " again");
                continue;
            }
            seen[j] = true;
            cells[j] = Text{text, "", w};
            continue;
        }
        error_at(w, "expected \"[ID] description\" or \"L: text\"");
    }
    if (narration) {
        // Keep only the lines up to the last one given; a gap is checked with the shape.
        for (int id = 0; id < talk_ids; ++id) {
            if (kind_of(id) != NarrationEntry || !talk[id].present) continue;
            std::vector<Text>& l = talk[id].variants[0].lines;
            while (!l.empty() && l.back().utf8.empty()) l.pop_back();
        }
    }
}

static void read_roles_file(const std::string& path) {
    std::vector<std::string> lines;
    if (!read_file_lines(path, lines)) return;
    bool seen[role_cells] = {};
    for (size_t n = 0; n < lines.size(); ++n) {
        const Where w{path, int(n + 1)};
        if (is_skipped(lines[n])) continue;
        int r = 0;
        std::string text;
        if (!parse_numbered(lines[n], r, text)) {
            error_at(w, "expected \"R: name\"");
            continue;
        }
        if (r >= written_roles) {
            error_at(w, "role " + std::to_string(r) + ": only roles 0..6 have names (cells 7 and 8 stay empty)");
            continue;
        }
        if (seen[r]) {
            error_at(w, "role " + std::to_string(r) + " again");
            continue;
        }
        seen[r] = true;
        roles[r] = Text{text, "", w};
    }
    for (int r = 0; r < written_roles; ++r)
        if (!seen[r] || roles[r].utf8.empty()) error_at(Where{path, 0}, "role " + std::to_string(r) + " has no name");
}

// The windows' fixed words: "[B] description" blocks of "L: text" lines, B 0..31, L 0..31.
static void read_window_texts_file(const std::string& path) {
    std::vector<std::string> lines;
    if (!read_file_lines(path, lines)) return;
    WindowTexts* block = nullptr;
    bool seen[window_text_blocks][window_text_lines] = {};
    int block_id = -1;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Where w{path, int(n + 1)};
        const std::string& s = lines[n];
        if (is_skipped(s)) continue;
        int id = 0, j = 0;
        std::string text;
        if (parse_header(s, id, text)) {
            block = nullptr;
            if (id >= window_text_blocks) {
                error_at(w, "block " + std::to_string(id) + " is outside 0.." + std::to_string(window_text_blocks - 1));
                continue;
            }
            if (window_texts[id].present) {
                error_at(w, "block " + std::to_string(id) + " again");
                continue;
            }
            block = &window_texts[id];
            block->present = true;
            block->where = w;
            block->description = text;
            block_id = id;
            continue;
        }
        if (parse_numbered(s, j, text)) {
            if (!block) {
                error_at(w, "a text line outside a valid \"[B] description\" block");
                continue;
            }
            if (j >= window_text_lines || seen[block_id][j]) {
                error_at(w, "block " + std::to_string(block_id) + ": line " + std::to_string(j) +
                                (j >= window_text_lines ? " is outside 0..31" : " again"));
                continue;
            }
            seen[block_id][j] = true;
            block->lines[j] = Text{text, "", w};
            continue;
        }
        error_at(w, "expected \"[B] description\" or \"L: text\"");
    }
}

// ---------------------------------------------------------------------------------------------------
// The rules of each kind of entry

// Codes a character's variant holds once each besides its "TO" header.
static std::vector<std::string> character_codes(int id) {
    static const std::set<int> tx_ids = {23,  135, 138, 140, 141, 142, 143, 145, 146, 147, 148,
                                         150, 151, 152, 153, 273, 280, 288, 290};
    if (tx_ids.count(id)) return {"TX"};
    if (id == 12 || id == 14) return {"TX"};
    if (id == 259 || id == 261 || id == 271 || id == 277) return {"PX", "PU"};
    if (id >= 129 && id <= 134) return {"NL"};
    if (id == 98) return {"NU", "NR"};
    return {};
}

static std::vector<std::string> character_marked(int id) {
    if (id >= 32 && id <= 37) return {"占い師"};
    if (id >= 38 && id <= 46) return {"霊能者"};
    return {};
}

static std::vector<std::string> narration_codes(int id) {
    if (id == 11) return {"DD", "DS"};
    if (id == 17 || id == 18) return {"TX"};
    if (id == 197) return {"TZ"};
    return {};
}

static std::vector<std::string> message_codes(int id) {
    switch (id) {
    case 4: return {"CJ", "TX", "CR"};
    case 5:
    case 34: return {"CJ"};
    case 8:
    case 10: return {"TX", "CR"};
    case 7:
    case 9:
    case 15:
    case 16:
    case 18:
    case 19:
    case 20:
    case 22:
    case 24: return {"TX"};
    case 48: return {"EN"};
    case 49:
    case 50: return {"ED", "EJ"};
    case 51:
    case 52: return {"EJ"};
    default: return {};
    }
}

enum Shape { Bracketed, OpensQuote, ClosesQuote, Indented };

// Brackets and continuation spaces of lines [first, end): 「 opens the first, 　 the others, 」 closes
// the last, and no bracket stands anywhere else.
static void check_shape(const std::vector<Text>& lines, size_t first, Shape shape, const std::string& what) {
    for (size_t j = first; j < lines.size(); ++j) {
        const std::string& s = lines[j].utf8;
        const Where& w = lines[j].where;
        const bool opens = j == first && (shape == Bracketed || shape == OpensQuote);
        const bool closes = j + 1 == lines.size() && (shape == Bracketed || shape == ClosesQuote);
        std::string inner = s;
        if (opens) {
            if (!starts_with(s, open_bracket)) error_at(w, what + ": line " + std::to_string(j) + " must open with 「");
            else inner.erase(0, open_bracket.size());
        } else if (!starts_with(s, wide_space)) {
            error_at(w, what + ": line " + std::to_string(j) + " must start with a full-width space");
        }
        if (closes) {
            if (!ends_with(s, close_bracket)) error_at(w, what + ": line " + std::to_string(j) + " must end with 」");
            else inner.erase(inner.size() - close_bracket.size());
        }
        if (inner.find(open_bracket) != std::string::npos || inner.find(close_bracket) != std::string::npos)
            error_at(w, what + ": line " + std::to_string(j) + " has a bracket out of place");
    }
}

// Reads one line's codes and marked parts and, when its characters are all sound, converts it.
static LineParts check_text(Text& t, const std::string& what) {
    const size_t before = errors.size();
    LineParts parts = read_line_parts(t.utf8, t.where, what);
    if (errors.size() == before) convert_and_check(t, what);
    return parts;
}

static void check_character_variant(int id, int v) {
    Variant& var = talk[id].variants[v];
    const std::string what = "id " + std::to_string(id) + " variant " + std::to_string(v);
    if (talk[id].raw) build_raw_variant(var);
    else if (!build_character_variant(var, id)) return;
    if (var.lines.empty() || var.lines.size() > size_t(used_lines)) {
        error_at(var.where, what + ": " + std::to_string(var.lines.size()) + " lines; an entry holds 1 to 4");
        return;
    }
    std::vector<std::string> codes, marked;
    for (size_t j = 0; j < var.lines.size(); ++j) {
        LineParts p = check_text(var.lines[j], what + " line " + std::to_string(j));
        if (!talk[id].raw && j == 0) continue;  // the header the build wrote
        for (const std::string& c : p.codes) {
            if (c == "TO") error_at(var.where, what + ": \"TO\" belongs on the header line only");
            else codes.push_back(c);
        }
        marked.insert(marked.end(), p.marked.begin(), p.marked.end());
    }
    if (talk[id].raw) check_shape(var.lines, 0, Bracketed, what);
    std::vector<std::string> wanted = character_codes(id);
    if (id == 53 && std::count(codes.begin(), codes.end(), "TX") == 1) wanted = {"TX"};  // names the partner in some variants
    expect_codes(var.where, codes, wanted, what);
    expect_marked(var.where, marked, character_marked(id), what);
}

static void check_narration(int id) {
    Entry& e = talk[id];
    const std::string what = "id " + std::to_string(id);
    if (!e.present) {
        error_at(Where{narration_file, 0}, "narration entry " + std::to_string(id) + " is missing");
        return;
    }
    std::vector<Text>& lines = e.variants[0].lines;
    if (lines.empty()) {
        error_at(e.where, what + ": no text");
        return;
    }
    for (size_t j = 0; j < lines.size(); ++j)
        if (lines[j].utf8.empty()) error_at(e.where, what + ": line " + std::to_string(j) + " is empty; lines run on from line 0");
    size_t min_lines = 1, max_lines = used_lines;
    if (id == 8 || id == 10) min_lines = max_lines = 4;
    if (id == 9) min_lines = max_lines = 3;
    if (id >= 1 && id <= 7) min_lines = 3;
    if (narration_has_header(id)) min_lines = 2;
    if (lines.size() < min_lines || lines.size() > max_lines)
        error_at(e.where, what + ": " + std::to_string(lines.size()) + " lines, expected " + std::to_string(min_lines) +
                              (min_lines == max_lines ? "" : " to " + std::to_string(max_lines)));

    std::vector<std::string> codes, marked;
    for (size_t j = 0; j < lines.size(); ++j) {
        if (lines[j].utf8.empty()) continue;
        LineParts p = check_text(lines[j], what + " line " + std::to_string(j));
        for (const std::string& c : p.codes) {
            if (c == "TO") {
                if (!(narration_has_header(id) && j == 0 && lines[j].utf8 == "TO"))
                    error_at(lines[j].where, what + ": \"TO\" stands alone on line 0 of 24, 30, 51 and 52 only");
            } else {
                codes.push_back(c);
            }
        }
        marked.insert(marked.end(), p.marked.begin(), p.marked.end());
        if (j > 0 && !p.marked.empty() && id >= 1 && id <= 7)
            error_at(lines[j].where, what + ": the role announcement marks only the role name on line 0");
    }
    if (narration_has_header(id) && lines[0].utf8 != "TO") error_at(lines[0].where, what + ": line 0 must be \"TO\"");
    expect_codes(e.where, codes, narration_codes(id), what);

    if (id >= 1 && id <= 7) {
        const std::string role = roles[id - 1].utf8;
        expect_marked(e.where, marked, {role}, what);
        if (lines[0].utf8 != "「あなたの職業は{Y" + role + "}です。")
            error_at(lines[0].where, what + ": line 0 must read 「あなたの職業は{Y" + role + "}です。");
    } else if (id == 197) {
        expect_marked(e.where, marked, {"TZ"}, what);
    } else {
        expect_marked(e.where, marked, {}, what);
    }

    if (id == 192 || id == 195 || id == 197) check_shape(lines, 0, Indented, what);
    else if (id == 9) check_shape(lines, 0, OpensQuote, what);
    else if (id == 10) check_shape(lines, 0, ClosesQuote, what);
    else check_shape(lines, narration_has_header(id) ? 1 : 0, Bracketed, what);
}

static void check_message(int id) {
    Message& m = messages[id];
    const std::string what = "system message " + std::to_string(id);
    if (!m.present) {
        error_at(Where{messages_file, 0}, what + " is missing");
        return;
    }
    std::vector<std::string> codes;
    bool any = false;
    for (int j = 0; j < used_lines; ++j) {
        Text& t = m.lines[j];
        if (t.utf8.empty()) continue;
        any = true;
        LineParts p = check_text(t, what + " line " + std::to_string(j));
        for (const std::string& c : p.codes) codes.push_back(c);
    }
    if (!any) error_at(m.where, what + ": no text");
    expect_codes(m.where, codes, message_codes(id), what);
}

static void check_roles() {
    for (int r = 0; r < written_roles; ++r) {
        Text& t = roles[r];
        if (t.utf8.empty()) continue;
        LineParts p = check_text(t, "role " + std::to_string(r));
        if (!p.codes.empty() || !p.marked.empty()) error_at(t.where, "a role name holds no codes and no markup");
    }
    if (!roles[0].sjis.empty() && !roles[4].sjis.empty()) {
        longest_result_bytes = int(std::max(roles[0].sjis.size(), roles[4].sjis.size()));
        longest_claim_bytes = int(std::max(roles[1].sjis.size(), roles[2].sjis.size()));
        longest_role_bytes = 0;
        for (int r = 0; r < written_roles; ++r) longest_role_bytes = std::max(longest_role_bytes, int(roles[r].sjis.size()));
    }
}

// The windows compose their lines from these words, so a word holds no codes and no markup.
static void check_window_texts() {
    for (int b = 0; b < window_text_blocks; ++b) {
        for (int j = 0; j < window_text_lines; ++j) {
            Text& t = window_texts[b].lines[j];
            if (t.utf8.empty()) continue;
            const std::string what = "window text " + std::to_string(b) + " line " + std::to_string(j);
            LineParts p = check_text(t, what);
            if (!p.codes.empty() || !p.marked.empty()) error_at(t.where, what + ": a window word holds no codes and no markup");
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Checks across variants and tables

struct Missing {
    int variants = 0;
    int ids = 0;
    int first_id = -1;
    int first_variant = -1;
};

static Missing count_missing() {
    Missing m;
    for (int id = 0; id < talk_ids; ++id) {
        if (kind_of(id) != CharacterEntry) continue;
        int n = 0;
        for (int v = 0; v < speakers; ++v) {
            if (talk[id].variants[v].written) continue;
            if (m.first_id < 0) {
                m.first_id = id;
                m.first_variant = v;
            }
            ++n;
        }
        m.variants += n;
        m.ids += n > 0;
    }
    return m;
}

static void check_across_variants() {
    for (int id : {12, 14, 21}) {
        for (int v = 1; v < speakers; ++v) {
            const Variant& a = talk[id].variants[0];
            const Variant& b = talk[id].variants[v];
            if (a.written && b.written && a.speech != b.speech)
                error_at(b.where, "id " + std::to_string(id) + " variant " + std::to_string(v) +
                                      " differs from variant 0; the twelve variants are the same text");
        }
    }
    for (int v = 0; v < speakers; ++v) {
        const Variant& r = talk[21].variants[v];
        if (r.written && r.speech != "……") error_at(r.where, "id 21 is the silence \"……\" in every variant");
    }
    static const int copies[][2] = {{261, 259}, {277, 271}};
    for (const auto& c : copies) {
        for (int v = 0; v < speakers; ++v) {
            const Variant& copy = talk[c[0]].variants[v];
            const Variant& source = talk[c[1]].variants[v];
            if (copy.written && source.written && copy.speech != source.speech)
                error_at(copy.where, "id " + std::to_string(c[0]) + " variant " + std::to_string(v) +
                                         " must be word for word variant " + std::to_string(v) + " of " + std::to_string(c[1]));
        }
    }
}

// Twelve voices say each line their own way. Two variants of one id that read the same once the
// punctuation is set aside, or only a comma, a particle or an ending apart, sound like one voice; so do
// two that open with the same sentence, however far apart the rest of them runs; and a line that stops
// without a sentence-final mark reads as cut off. The fixed texts (12, 14 and the silence 21) are the
// same in every variant by design.

static bool is_unspoken_mark(uint32_t cp) {
    static const std::set<uint32_t> marks = {
        0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0x2026, 0x300C, 0x300D, 0x300E, 0x300F, 0xFF08, 0xFF09,
        '/',    0x3000, ' ',    0x30FB, 0xFF5E, 0x30FC, 0x2015, 0x2500, 0x266A,  // 、。，．！？…「」『』（）/　 ・～ー―─♪
        '!',    '?',    ',',    '.'};
    return marks.count(cp) > 0;
}

// The speech's code points without its punctuation, long marks and line breaks.
static std::vector<uint32_t> spoken_letters(const std::string& speech) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < speech.size();) {
        const int len = std::max(1, utf8_length(uint8_t(speech[i])));
        if (i + size_t(len) > speech.size()) break;
        const uint32_t cp = utf8_code_point(speech, i, len);
        if (!is_unspoken_mark(cp)) out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

static int edit_distance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = int(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Alike: at most two letters apart, or a fifth of the shorter line for long ones. A tenth let through
// pairs that differ only in a clause's ending over a whole sentence, and they read as one voice.
static bool read_alike(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int& distance) {
    const int limit = std::max(2, int(std::min(a.size(), b.size())) / 5);
    if (int(a.size()) - int(b.size()) > limit || int(b.size()) - int(a.size()) > limit) return false;
    distance = edit_distance(a, b);
    return distance <= limit;
}

// The speech up to its first 。！？ ("……" runs on, and so does the window break), without the colour
// markup.
static std::string first_sentence(const std::string& speech) {
    size_t end = speech.size();
    for (const char* mark : {"。", "！", "？", "!", "?"}) end = std::min(end, speech.find(mark));
    std::string s = speech.substr(0, end);
    for (size_t at; (at = s.find("{Y")) != std::string::npos;) s.erase(at, 2);
    s.erase(std::remove(s.begin(), s.end(), '}'), s.end());
    return s;
}

// A first sentence shorter than this many letters is a greeting or an interjection (おはよう。, ふむ。)
// that any two voices may share. Letters are counted as the alike rule reads them, punctuation, long
// marks, spaces and the window break aside; a code counts as its two letters, since it stands for a
// name or a number, a word of its own.
constexpr size_t shared_opening_letters = 6;

static bool ends_a_sentence(const std::string& speech) {
    for (const char* mark : {"。", "！", "？", "…"})
        if (ends_with(speech, mark)) return true;
    return false;
}

static void check_voices_apart() {
    for (int id = 0; id < talk_ids; ++id) {
        if (kind_of(id) != CharacterEntry || is_same_in_all(id)) continue;
        const Entry& e = talk[id];
        std::vector<uint32_t> letters[speakers];
        for (int v = 0; v < speakers; ++v) {
            const Variant& var = e.variants[v];
            if (!var.written) continue;
            letters[v] = spoken_letters(var.speech);
            if (!ends_a_sentence(var.speech))
                error_at(var.where, "id " + std::to_string(id) + " variant " + std::to_string(v) +
                                        " does not end with 。！？ or ……: " + var.speech);
        }
        for (int a = 0; a < speakers; ++a) {
            for (int b = a + 1; b < speakers; ++b) {
                const Variant &va = e.variants[a], &vb = e.variants[b];
                int distance = 0;
                if (!va.written || !vb.written || !read_alike(letters[a], letters[b], distance)) continue;
                error_at(vb.where, "id " + std::to_string(id) + " variants " + std::to_string(a) + " and " + std::to_string(b) +
                                       " read alike (distance " + std::to_string(distance) + "): " + va.speech + " | " + vb.speech);
            }
        }
        std::map<std::vector<uint32_t>, int> first_to_open_with;
        for (int v = 0; v < speakers; ++v) {
            const Variant& var = e.variants[v];
            if (!var.written) continue;
            const std::vector<uint32_t> opening = spoken_letters(first_sentence(var.speech));
            if (opening.size() < shared_opening_letters) continue;
            const auto [first, fresh] = first_to_open_with.emplace(opening, v);
            if (fresh) continue;
            const Variant& earlier = e.variants[first->second];
            error_at(var.where, "id " + std::to_string(id) + " variants " + std::to_string(first->second) + " and " +
                                    std::to_string(v) + " open with the same sentence (" + std::to_string(opening.size()) +
                                    " letters): " + earlier.speech + " | " + var.speech);
        }
    }
}

// How often each code occurs in the whole of the tables; the expansion routine's sizing rests on it.
static void check_code_totals(bool complete, const std::string& talk_path) {
    static const std::map<std::string, int> expected = {
        {"TO", 3220}, {"TX", 273}, {"NL", 72}, {"PX", 48}, {"PU", 48}, {"NU", 12}, {"NR", 12}, {"EJ", 4},
        {"CJ", 3},    {"CR", 3},   {"ED", 2},  {"DD", 1},  {"DS", 1},  {"TZ", 1},  {"EN", 1}};
    std::map<std::string, int> found;
    auto count_in = [&](const std::string& sjis) {
        for (size_t i : character_scan_codes(sjis)) ++found[sjis.substr(i, 2)];
    };
    for (int id = 0; id < talk_ids; ++id) {
        const int variants = id == 0 ? speakers : kind_of(id) == NarrationEntry ? 1 : speakers;
        for (int v = 0; v < variants; ++v)
            for (const Text& t : talk[id].variants[v].lines) count_in(t.sjis);
    }
    for (const Message& m : messages)
        for (const Text& t : m.lines) count_in(t.sjis);
    int tx53 = 0, written53 = 0;
    for (int v = 0; v < speakers; ++v) {
        if (!talk[53].variants[v].written) continue;
        ++written53;
        for (const Text& t : talk[53].variants[v].lines)
            if (t.utf8.find("TX") != std::string::npos) ++tx53;
    }
    if (tx53 > 7 || (written53 == speakers && tx53 != 7))
        error_at(talk[53].where, "id 53 names the partner with TX in " + std::to_string(tx53) +
                                     " variants; it does in exactly seven of the twelve");
    for (const auto& [code, n] : expected) {
        const int have = found.count(code) ? found[code] : 0;
        if (have > n || (complete && have != n))
            error_at(Where{talk_path, 0}, "the tables use \"" + code + "\" " + std::to_string(have) + " times, expected " +
                                              std::to_string(n));
    }
}

// ---------------------------------------------------------------------------------------------------
// The generated source

static std::string octal(const std::string& bytes) {
    std::string s;
    char buf[8];
    for (char c : bytes) {
        std::snprintf(buf, sizeof buf, "\\%03o", unsigned(uint8_t(c)));
        s += buf;
    }
    return s;
}

struct Pool {
    std::string source;
    std::map<std::string, uint32_t> offsets;
    uint32_t size = 0;

    uint32_t add(const std::string& sjis) {
        auto it = offsets.find(sjis);
        if (it != offsets.end()) return it->second;
        const uint32_t at = size;
        offsets[sjis] = at;
        source += "    \"" + octal(sjis) + "\\000\"\n";
        size += uint32_t(sjis.size() + 1);
        return at;
    }
};

static bool write_file_atomically(const std::string& path, const std::string& content) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << content;
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

static std::string generate_source() {
    Pool pool;
    pool.add("");  // offset 0: every empty cell
    std::ostringstream talk_table, message_table, role_table;
    for (int id = 0; id < talk_ids; ++id) {
        talk_table << "    {";
        for (int v = 0; v < speakers; ++v) {
            // Narration lives in variant 0 only, but the silent pause is in every speaker's variant.
            const int from = id == 0 ? 0 : v;
            const bool has = id == 0 || kind_of(id) == CharacterEntry || v == 0;
            const std::vector<Text>& lines = talk[id].variants[from].lines;
            talk_table << (v ? ", {" : "{");
            for (int j = 0; j < used_lines; ++j) {
                const uint32_t at = has && size_t(j) < lines.size() ? pool.add(lines[size_t(j)].sjis) : 0;
                talk_table << (j ? ", " : "") << at;
            }
            talk_table << "}";
        }
        talk_table << "},\n";
    }
    for (int id = 0; id < message_ids; ++id) {
        message_table << "    {";
        for (int j = 0; j < used_lines; ++j) message_table << (j ? ", " : "") << pool.add(messages[id].lines[j].sjis);
        message_table << "},\n";
    }
    for (int r = 0; r < role_cells; ++r) role_table << (r ? ", " : "") << pool.add(roles[r].sjis);
    std::ostringstream window_table;
    for (int b = 0; b < window_text_blocks; ++b) {
        window_table << "    {";
        for (int j = 0; j < window_text_lines; ++j) window_table << (j ? ", " : "") << pool.add(window_texts[b].lines[j].sjis);
        window_table << "},\n";
    }

    std::string s;
    s += "// Generated by tools/make_text_tables from the text sources under data/. Do not edit.\n";
    s += "// Code page 932 text; every byte is an octal escape.\n";
    s += "#include \"data/text_tables.hpp\"\n\n#include <cstdint>\n\n";
    s += "namespace {\n\n";
    s += "constexpr int written_variants = " + std::to_string(speakers) + ";\n";
    s += "constexpr int written_lines = " + std::to_string(used_lines) + ";\n\n";
    s += "// Every distinct line once, NUL-terminated; offset 0 is the empty text.\n";
    s += "const char text_pool[] =\n" + pool.source + "    \"\";\n\n";
    s += "const uint32_t talk_offsets[talk_line_count][written_variants][written_lines] = {\n" + talk_table.str() + "};\n\n";
    s += "const uint32_t message_offsets[system_message_count][written_lines] = {\n" + message_table.str() + "};\n\n";
    s += "const uint32_t role_offsets[role_name_count] = {" + role_table.str() + "};\n\n";
    s += "const uint32_t window_text_offsets[window_text_block_count][window_text_line_count] = {\n" +
         window_table.str() + "};\n\n";
    s += "}  // namespace\n\n";
    s += "const char* talk_line(int id, int variant, int line) {\n"
         "    if (id < 0 || id >= talk_line_count || variant < 0 || variant >= written_variants || line < 0 ||\n"
         "        line >= written_lines)\n"
         "        return text_pool;\n"
         "    return text_pool + talk_offsets[id][variant][line];\n"
         "}\n\n"
         "const char* system_message(int id, int line) {\n"
         "    if (id < 0 || id >= system_message_count || line < 0 || line >= written_lines) return text_pool;\n"
         "    return text_pool + message_offsets[id][line];\n"
         "}\n\n"
         "const char* role_name(int role) {\n"
         "    if (role < 0 || role >= role_name_count) return text_pool;\n"
         "    return text_pool + role_offsets[role];\n"
         "}\n\n"
         "const char* window_text(int block, int line) {\n"
         "    if (block < 0 || block >= window_text_block_count || line < 0 || line >= window_text_line_count)\n"
         "        return text_pool;\n"
         "    return text_pool + window_text_offsets[block][line];\n"
         "}\n";
    return s;
}

// ---------------------------------------------------------------------------------------------------
// The review sheet

static const char* const speaker_names[speakers] = {"テイラー",   "ヴィオリカ", "エリコ",   "リゲル",
                                                    "エドアルド", "ポーラ",     "プルミエール", "プランタン",
                                                    "プロスペリテ", "ブルック",   "アンヘリータ", "Ｂ・ホワイト"};

// Sample values as long as each code can get, so the counts are the worst case.
static std::string expand_sample(const std::string& utf8) {
    static const std::map<std::string, std::string> samples = {
        {"TO", "プロスペリテ（霊能者）"}, {"TX", "アンヘリータ"}, {"TZ", "アンヘリータ"}, {"PX", "プルミエール"},
        {"EN", "プルミエール"},       {"PU", "村人"},         {"CR", "人狼"},         {"CJ", "初日犠牲者"},
        {"EJ", "初日犠牲者"},         {"DD", "12"},           {"ED", "12"},           {"NL", "12"},
        {"DS", "夕方"},               {"NU", "３"},           {"NR", "２"}};
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        if (i + 1 < utf8.size() && samples.count(utf8.substr(i, 2))) {
            out += samples.at(utf8.substr(i, 2));
            i += 2;
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

static void review_line(std::string& out, const std::string& utf8) {
    const std::string shown = expand_sample(utf8);
    char sjis[512];
    utf8_to_sjis(shown.c_str(), sjis, sizeof sjis);
    int bytes = 0, columns = 0;
    for (size_t i = 0; sjis[i];) {
        const uint8_t c = uint8_t(sjis[i]);
        if (sjis_is_lead_byte(c)) {
            bytes += 2, columns += 1, i += 2;
        } else if (c == '{' && sjis[i + 1]) {
            bytes += 2, i += 2;
        } else {
            bytes += 1, columns += (c >= '0' && c <= '9') ? 1 : 0, i += 1;
        }
    }
    char counts[48];
    std::snprintf(counts, sizeof counts, "      %2d B %2d col%s | ", bytes, columns,
                  bytes > byte_limit || columns > column_limit ? " !" : "  ");
    out += counts + shown + "\n";
}

static std::string review_sheet() {
    std::string out;
    out += "Text tables, every variant expanded with the longest sample values:\n";
    out += "TO プロスペリテ（霊能者）, TX/TZ アンヘリータ, PX/EN プルミエール, PU 村人, CR 人狼, CJ/EJ 初日犠牲者,\n";
    out += "DD/ED/NL 12, DS 夕方, NU ３, NR ２. A window line holds " + std::to_string(column_limit) + " columns and " +
           std::to_string(byte_limit) + " bytes.\n\n";
    out += "==== talk_lines ====\n\n";
    for (int id = 0; id < talk_ids; ++id) {
        const Entry& e = talk[id];
        const Kind k = kind_of(id);
        out += "[" + std::to_string(id) + "] " +
               (k == RuntimeEntry ? std::string("(composed at run time: vote results)") : e.description) + "\n";
        if (k == RuntimeEntry) {
            out += "\n";
            continue;
        }
        const int variants = k == CharacterEntry ? speakers : 1;
        for (int v = 0; v < variants; ++v) {
            const Variant& var = e.variants[v];
            out += "  " + std::to_string(v) + " " + (k == CharacterEntry ? speaker_names[v] : "narrator / the human");
            out += id == 0 ? " (all twelve variants)" : "";
            if (!var.written) {
                out += "  (no text yet)\n";
                continue;
            }
            out += "\n";
            for (const Text& t : var.lines) review_line(out, t.utf8);
        }
        out += "\n";
    }
    out += "==== system_messages ====\n\n";
    for (int id = 0; id < message_ids; ++id) {
        out += "[" + std::to_string(id) + "] " + messages[id].description + "\n";
        for (int j = 0; j < used_lines; ++j) review_line(out, messages[id].lines[j].utf8);
        out += "\n";
    }
    out += "==== role_names ====\n\n";
    for (int r = 0; r < role_cells; ++r) {
        out += "  " + std::to_string(r);
        review_line(out, roles[r].utf8);
    }
    out += "\n==== window_texts ====\n\n";
    for (int b = 0; b < window_text_blocks; ++b) {
        if (!window_texts[b].present) continue;
        out += "[" + std::to_string(b) + "] " + window_texts[b].description + "\n";
        for (const Text& t : window_texts[b].lines)
            if (!t.utf8.empty()) review_line(out, t.utf8);
        out += "\n";
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// One voice's draft

static const char* const draft_usage = "make_text_tables --check-draft VOICE FILE";

static int check_draft(int voice, const std::string& path) {
    std::vector<std::string> lines;
    if (voice < 0 || voice >= speakers) {
        std::fprintf(stderr, "%s: VOICE is 0..11\n", draft_usage);
        return 2;
    }
    if (read_file_lines(path, lines)) {
        for (size_t n = 0; n < lines.size(); ++n) {
            const Where w{path, int(n + 1)};
            if (is_skipped(lines[n])) continue;
            int id = 0;
            std::string text;
            if (!parse_numbered(lines[n], id, text)) {
                error_at(w, "expected \"ID: speech/speech\"");
                continue;
            }
            if (id < talk_ids && is_same_in_all(id)) {
                error_at(w, "id " + std::to_string(id) + " is a fixed text, the same for every voice (12, 14, 21): leave it out");
                continue;
            }
            if (id >= talk_ids || kind_of(id) != CharacterEntry) {
                error_at(w, "id " + std::to_string(id) + " is not a character line (narration and vote tables are not voiced)");
                continue;
            }
            Variant& var = talk[id].variants[voice];
            if (var.written) {
                error_at(w, "id " + std::to_string(id) + " again (first at line " + std::to_string(var.where.line) + ")");
                continue;
            }
            if (text.empty()) continue;
            talk[id].present = true;
            talk[id].where = w;
            var.written = true;
            var.speech = text;
            var.where = w;
            check_character_variant(id, voice);
        }
    }
    check_across_variants();
    check_voices_apart();
    int missing = 0;
    for (int id = 0; id < talk_ids; ++id)
        if (kind_of(id) == CharacterEntry && !is_same_in_all(id) && !talk[id].variants[voice].written) ++missing;
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::printf("%s: voice %d: %zu problems, %d ids still to write\n", path.c_str(), voice, errors.size(), missing);
    return errors.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------

static void usage() {
    std::fprintf(stderr,
                 "usage: make_text_tables --talk F --narration F --messages F --roles F [--window-texts F]\n"
                 "                        [--allow-missing]\n"
                 "                        [--out tables.cpp] [--review review.txt]\n"
                 "       %s\n",
                 draft_usage);
}

int main(int argc, char** argv) {
    std::string talk_path, narration_path, messages_path, roles_path, window_texts_path, out_path, review_path;
    bool allow_missing = false;
    load_font_characters();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            into = argv[++i];
        };
        if (a == "--talk") value(talk_path);
        else if (a == "--narration") value(narration_path);
        else if (a == "--messages") value(messages_path);
        else if (a == "--roles") value(roles_path);
        else if (a == "--window-texts") value(window_texts_path);
        else if (a == "--out") value(out_path);
        else if (a == "--review") value(review_path);
        else if (a == "--allow-missing") allow_missing = true;
        else if (a == "--check-draft" && i + 2 < argc) {
            const std::string voice = argv[i + 1];
            if (voice.empty() || voice.size() > 2 || voice.find_first_not_of("0123456789") != std::string::npos) {
                usage();
                return 2;
            }
            return check_draft(std::atoi(voice.c_str()), argv[i + 2]);
        } else {
            usage();
            return 2;
        }
    }
    if (talk_path.empty() || narration_path.empty() || messages_path.empty() || roles_path.empty()) {
        usage();
        return 2;
    }

    narration_file = narration_path;
    messages_file = messages_path;
    read_roles_file(roles_path);
    read_talk_file(talk_path);
    read_numbered_blocks(narration_path, true);
    read_numbered_blocks(messages_path, false);
    if (!window_texts_path.empty()) read_window_texts_file(window_texts_path);

    check_roles();
    for (int id = 0; id < talk_ids; ++id) {
        if (kind_of(id) == NarrationEntry) check_narration(id);
        if (kind_of(id) != CharacterEntry) continue;
        for (int v = 0; v < speakers; ++v)
            if (talk[id].variants[v].written) check_character_variant(id, v);
    }
    for (int id = 0; id < message_ids; ++id) check_message(id);
    check_window_texts();
    check_across_variants();
    check_voices_apart();

    const Missing missing = count_missing();
    check_code_totals(missing.variants == 0, talk_path);
    std::string missing_note;
    if (missing.variants > 0) {
        char line[300];
        std::snprintf(line, sizeof line,
                      "%s: %d variants of %d character ids have no text yet (the first: id %d variant %d)%s",
                      talk_path.c_str(), missing.variants, missing.ids, missing.first_id, missing.first_variant,
                      allow_missing ? "; left empty while TEXT_ALLOW_MISSING is on" : "");
        if (allow_missing) missing_note = line;
        else errors.push_back(line);
    }

    if (!errors.empty()) {
        const size_t shown = std::min<size_t>(errors.size(), 300);
        for (size_t i = 0; i < shown; ++i) std::fprintf(stderr, "%s\n", errors[i].c_str());
        if (shown < errors.size()) std::fprintf(stderr, "... and %zu more\n", errors.size() - shown);
        if (!missing_note.empty()) std::fprintf(stderr, "%s\n", missing_note.c_str());
        std::fprintf(stderr, "make_text_tables: %zu errors; the text tables were not written\n", errors.size());
        return 1;
    }
    if (!missing_note.empty()) std::printf("%s\n", missing_note.c_str());
    if (!out_path.empty() && !write_file_atomically(out_path, generate_source())) {
        std::fprintf(stderr, "%s: cannot be written\n", out_path.c_str());
        return 1;
    }
    if (!review_path.empty() && !write_file_atomically(review_path, review_sheet())) {
        std::fprintf(stderr, "%s: cannot be written\n", review_path.c_str());
        return 1;
    }
    return 0;
}
