#pragma once
// The two-letter codes of the text tables. The window layer's scan (ui/placeholders.cpp) and the
// build's check of the tables (tools/make_text_tables.cpp) both read them from here, so a line the
// check lets through is a line the game expands.

// Besides "T" followed by any capital letter, the pairs the scan takes as a code.
inline constexpr char placeholder_pairs[][3] = {
    "JC",  // the speaker's claimed role
    "JU",  // the speaker's previous night target's side (villager or werewolf)
    "PU",  // the speaker's verdict on that target
    "PX",  // that target's name
    "CJ",  // a role name (z)
    "CR",  // a result (y)
    "DD",  // the day number
    "DS",  // the name of the phase
    "NU",  // the number of seer claims, one full-width digit
    "NR",  // the number of medium claims, one full-width digit
    "NL",  // the number of living players
    "EN",  // the speaker's name
    "ED",  // the day of the speaker's last row in the last game's record
    "EJ",  // the role of that row
};

// The scan's test on two bytes. "TX" is the first target's name, "TY" the second target's, "TZ" the
// execution target's, "TO" the speaker's name with its claimed role in brackets, any other "T" code
// the speaker's name.
constexpr bool is_placeholder_code(char a, char b) {
    if (a == 'T') return b >= 'A' && b <= 'Z';
    for (const char* c : placeholder_pairs) {
        if (a == c[0] && b == c[1]) return true;
    }
    return false;
}

// The codes a line of the tables may hold; any other pair of capitals is refused by the check.
inline constexpr char table_placeholder_codes[][3] = {
    "TO", "TX", "TZ", "PX", "PU", "NL", "NU", "NR", "CJ", "CR", "EN", "ED", "EJ", "DD", "DS",
};

constexpr bool is_table_placeholder_code(char a, char b) {
    for (const char* c : table_placeholder_codes) {
        if (a == c[0] && b == c[1]) return true;
    }
    return false;
}

constexpr bool every_table_code_is_scanned() {
    for (const char* c : table_placeholder_codes) {
        if (!is_placeholder_code(c[0], c[1])) return false;
    }
    return true;
}
static_assert(every_table_code_is_scanned(), "a code the tables may hold would be shown as two letters");
