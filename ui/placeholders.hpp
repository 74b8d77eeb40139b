#pragma once
// The two-letter codes of the dialogue lines and system messages ("TX", "TO", "NL" ...), replaced by
// names, roles, counts and the day when a window is built.

// Fills the codes of one line in place. line is a 64-byte cell; the result is cut to 63 bytes at a
// character boundary. speaker and x are player slots, y a player slot ("TY") or a result ("CR": above 0
// a werewolf), z a role ("CJ").
void expand_placeholders(char* line, int speaker, int x, int y, int z);
