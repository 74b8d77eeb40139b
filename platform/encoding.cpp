/*
 * Converts NUL-terminated text between code page 932 and UTF-8 through iconv, one descriptor per
 * call, and measures how much of a code page 932 text fits a byte limit without splitting a
 * character.
 */
#include "platform/encoding.hpp"

#include <cerrno>
#include <cstring>
#include <iconv.h>

static bool convert(const char* from, const char* to, const char* in, char* out, size_t out_size) {
    if (out_size == 0) return false;
    out[0] = '\0';
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return false;
    char* src = const_cast<char*>(in);
    size_t src_left = std::strlen(in);
    char* dst = out;
    // One byte is held back for the terminator written after the loop.
    size_t dst_left = out_size - 1;
    bool ok = true;
    while (src_left > 0) {
        // Any error other than E2BIG, such as an invalid sequence, ends the conversion with false.
        if (iconv(cd, &src, &src_left, &dst, &dst_left) == size_t(-1)) {
            // E2BIG: out is full; iconv never writes half a character, so the cut is clean.
            ok = errno == E2BIG ? true : false;
            break;
        }
    }
    iconv_close(cd);
    *dst = '\0';
    return ok;
}

bool sjis_to_utf8(const char* sjis, char* out, size_t out_size) { return convert("CP932", "UTF-8", sjis, out, out_size); }

bool utf8_to_sjis(const char* utf8, char* out, size_t out_size) { return convert("UTF-8", "CP932", utf8, out, out_size); }

size_t sjis_clip_length(const char* text, size_t max_bytes) {
    size_t i = 0;
    while (text[i] != '\0') {
        const bool lead = sjis_is_lead_byte(uint8_t(text[i]));
        if (lead && text[i + 1] == '\0') break;  // a lead byte with nothing after it (a hand-edited name)
        const size_t step = lead ? 2 : 1;
        // With "A" and then a double-byte character and max_bytes 2, "A" takes i to 1 and the
        // character would end at 3, so 1 is returned.
        if (i + step > max_bytes) break;
        i += step;
    }
    return i;
}
