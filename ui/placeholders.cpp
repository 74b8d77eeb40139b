#include "ui/placeholders.hpp"

#include <cstdio>
#include <cstring>

#include "data/placeholder_codes.hpp"
#include "data/text_tables.hpp"
#include "game/players.hpp"
#include "game/records.hpp"
#include "game/village_clock.hpp"
#include "platform/encoding.hpp"
#include "ui/message_window.hpp"

// A rebuilt line; anything past its end is dropped (the line is cut to its cell afterwards anyway).
struct LineBuilder {
    char text[256];
    int length;
};

static void put(LineBuilder& b, const char* s, int n) {
    for (int i = 0; i < n && s[i] != '\0' && b.length < int(sizeof b.text) - 1; ++i) b.text[b.length++] = s[i];
    b.text[b.length] = '\0';
}

static void put(LineBuilder& b, const char* s) { put(b, s, int(sizeof b.text)); }

// Wide enough for any int32 plus one: the days shown are the stored day + 1.
static void put_number(LineBuilder& b, int64_t v) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
    put(b, digits);
}

// A slot from outside the table (nobody, -1) names nobody.
static const char* name_of(int slot) { return is_player_slot(slot) ? players[slot].name : ""; }

// The target of the speaker's own ability in the night before today; -1 on day 0 or for nobody.
static int previous_night_target(int speaker) {
    if (!is_player_slot(speaker) || current_day < 1 || current_day > 16) return -1;
    const int t = players[speaker].last_night_target[current_day - 1];
    return is_player_slot(t) ? t : -1;
}

static const char* full_width_digit(int n) {
    static const char* const digits[6] = {"\x82\x4f", "\x82\x50", "\x82\x51", "\x82\x52", "\x82\x53", "\x82\x54"};
    return n >= 0 && n <= 5 ? digits[n] : "";  // ０..５
}

static const char* phase_name(int phase) {
    switch (phase) {
    case Morning: return "\x92\xa9";          // 朝
    case Daytime: return "\x92\x8b";          // 昼
    case Evening: return "\x97\x5b\x95\xfb";  // 夕方
    case Night: return "\x96\xe9";            // 夜
    default: return "\x89\xc9";               // 暇
    }
}

static void put_value(LineBuilder& b, char a, char c, int speaker, int x, int y, int z) {
    const int night_target = (a == 'J' && c == 'U') || a == 'P' ? previous_night_target(speaker) : -1;
    if (a == 'T') {
        if (c == 'X') {
            put(b, name_of(x));
        } else if (c == 'Y') {
            put(b, name_of(y));
        } else if (c == 'Z') {
            put(b, name_of(execution_target));
        } else {
            put(b, name_of(speaker));
            if (c == 'O' && is_player_slot(speaker) && players[speaker].claimed_role != -1) {
                put(b, "\x81\x69");  // （
                put(b, role_name(players[speaker].claimed_role));
                put(b, "\x81\x6a");  // ）
            }
        }
        return;
    }
    switch (a << 8 | c) {
    case 'J' << 8 | 'C':
        if (is_player_slot(speaker) && players[speaker].claimed_role != -1) put(b, role_name(players[speaker].claimed_role));
        break;
    case 'J' << 8 | 'U':
        if (night_target >= 0) put(b, role_name(players[night_target].role == Werewolf ? Werewolf : Villager));
        break;
    case 'P' << 8 | 'X':
        if (night_target >= 0) put(b, name_of(night_target));
        break;
    case 'P' << 8 | 'U':
        if (night_target >= 0)
            put(b, role_name(players[speaker].verdicts[night_target] == VerdictHuman ? Villager : Werewolf));
        break;
    case 'C' << 8 | 'J': put(b, role_name(z)); break;
    case 'C' << 8 | 'R': put(b, role_name(y > 0 ? Werewolf : Villager)); break;
    case 'D' << 8 | 'D': put_number(b, int64_t(current_day) + 1); break;
    case 'D' << 8 | 'S': put(b, phase_name(game_phase)); break;
    case 'N' << 8 | 'U': put(b, full_width_digit(count_seer_claims())); break;
    case 'N' << 8 | 'R': put(b, full_width_digit(count_medium_claims())); break;
    case 'N' << 8 | 'L': put_number(b, count_living_players()); break;
    case 'E' << 8 | 'N': put(b, name_of(speaker)); break;
    case 'E' << 8 | 'D':
    case 'E' << 8 | 'J': {
        // The last row of the speaker's wins; a free row, or one with a field out of range, is no one's.
        int row = -1;
        for (int k = 0; k < 16; ++k) {
            if (death_row_in_use(death_log, k) && death_log.player[k] == speaker) row = k;
        }
        if (row < 0) break;
        if (c == 'D') {
            put_number(b, int64_t(death_log.day[row]) + 1);
        } else {
            put(b, role_name(death_log.role[row]));
        }
        break;
    }
    default: break;
    }
}

static int char_length(const char* s) {
    return sjis_is_lead_byte(uint8_t(s[0])) && s[1] != '\0' ? 2 : 1;
}

void expand_placeholders(char* line, int speaker, int x, int y, int z) {
    if (line[0] == '\0') return;  // nothing to expand: most lines of a window are empty
    // Every put ends the text it builds, so only the empty start needs setting.
    LineBuilder out;
    out.text[0] = '\0';
    out.length = 0;
    int r = 0;
    // Character by character: the second byte of a double-byte character never starts a code (狼 is
    // 0x98 0x54, and 0x54 is "T").
    while (line[r] != '\0') {
        const int n = char_length(line + r);
        if (n == 1 && line[r + 1] != '\0' && is_placeholder_code(line[r], line[r + 1])) {
            put_value(out, line[r], line[r + 1], speaker, x, y, z);
            r += 2;
            if (line[r] == '\0') break;
            // The character right after a code is taken over as it stands.
            const int next = char_length(line + r);
            put(out, line + r, next);
            r += next;
            continue;
        }
        put(out, line + r, n);
        r += n;
    }
    copy_window_line(line, out.text);
}
