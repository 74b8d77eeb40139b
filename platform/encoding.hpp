#pragma once
// Code page 932 (Shift-JIS) text, the game's one text encoding, and its conversion to the UTF-8 that SDL
// wants. iconv's "CP932" is used throughout: its "SHIFT_JIS" refuses characters the game's font has.

#include <cstddef>
#include <cstdint>

// Lead bytes of a double-byte character in code page 932; a byte-range test, no locale involved.
constexpr bool sjis_is_lead_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Converts a NUL-terminated text; the result is always NUL-terminated and cut at a character boundary
// when out is too small. Returns false when the input could not be converted (out then holds what
// converted before the fault).
bool sjis_to_utf8(const char* sjis, char* out, size_t out_size);
bool utf8_to_sjis(const char* utf8, char* out, size_t out_size);

// Length of text cut to at most max_bytes without splitting a double-byte character; a lone lead byte
// at the end is left out too.
size_t sjis_clip_length(const char* text, size_t max_bytes);
