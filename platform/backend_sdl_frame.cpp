#include "platform/backend_sdl_frame.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// a * b / 255, rounded.
static inline uint32_t mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

static inline uint32_t blend_pixel(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a, int mode) {
    uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
    if (mode == 1) {
        dr = std::min(255u, dr + mul255(r, a));
        dg = std::min(255u, dg + mul255(g, a));
        db = std::min(255u, db + mul255(b, a));
    } else if (mode == 2) {
        dr -= std::min(dr, mul255(r, a));
        dg -= std::min(dg, mul255(g, a));
        db -= std::min(db, mul255(b, a));
    } else if (a == 255) {
        dr = r;
        dg = g;
        db = b;
    } else {
        const uint32_t ia = 255 - a;
        dr = mul255(r, a) + mul255(dr, ia);
        dg = mul255(g, a) + mul255(dg, ia);
        db = mul255(b, a) + mul255(db, ia);
    }
    return 0xFF000000u | dr << 16 | dg << 8 | db;
}

// Cuts a destination rectangle to the frame's clip rectangle; shifts the source origin to match.
static bool clip(const SDL_Surface* frame, SDL_Rect& dst, int* sx, int* sy) {
    const SDL_Rect& c = frame->clip_rect;
    const int x0 = std::max(dst.x, c.x), y0 = std::max(dst.y, c.y);
    const int x1 = std::min(dst.x + dst.w, c.x + c.w), y1 = std::min(dst.y + dst.h, c.y + c.h);
    if (x1 <= x0 || y1 <= y0) return false;
    if (sx) *sx += x0 - dst.x;
    if (sy) *sy += y0 - dst.y;
    dst = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

// a * b / 255, rounded, in 16 bits: a and b are 0..255, so nothing overflows.
static inline uint16_t mul255_16(uint16_t a, uint16_t b) {
    const uint16_t t = uint16_t(a * b + 128);
    return uint16_t((t + (t >> 8)) >> 8);
}

// One texel onto the frame in normal blending: the texel tinted, then blended by its tinted alpha.
static inline uint32_t blend_normal(uint32_t q, uint32_t p, uint16_t tint_a, uint16_t tint_r, uint16_t tint_g,
                                    uint16_t tint_b) {
    const uint16_t a = mul255_16(uint16_t(p >> 24), tint_a);
    const uint16_t ia = uint16_t(255 - a);
    const uint16_t r = uint16_t(mul255_16(mul255_16(uint16_t((p >> 16) & 255), tint_r), a) + mul255_16(uint16_t((q >> 16) & 255), ia));
    const uint16_t g = uint16_t(mul255_16(mul255_16(uint16_t((p >> 8) & 255), tint_g), a) + mul255_16(uint16_t((q >> 8) & 255), ia));
    const uint16_t b = uint16_t(mul255_16(mul255_16(uint16_t(p & 255), tint_b), a) + mul255_16(uint16_t(q & 255), ia));
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

#if defined(__SSE2__)
// The same for eight 16-bit channels, two texels: a * b / 255 rounded, lane by lane.
static inline __m128i mul255_x8(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two texels (B, G, R, A lanes each) onto two frame pixels, exactly as blend_normal.
static inline __m128i blend_two(__m128i src, __m128i dst, __m128i tint) {
    const __m128i tinted = mul255_x8(src, tint);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, 0xFF), 0xFF);  // each texel's A in its 4 lanes
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(mul255_x8(tinted, alpha), mul255_x8(dst, inverse));
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define FRAME_AVX2 1
// The same eight texels at a time, on processors that have AVX2 (chosen when the program runs, so the
// program still runs on any x86-64). The 256-bit unpacks and packs work within 128-bit halves, and undo
// each other, so the texel order comes out as it went in. Returns how many texels it did.
__attribute__((target("avx2"))) static inline __m256i mul255_x16(__m256i a, __m256i b) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) static inline __m256i blend_four(__m256i src, __m256i dst, __m256i tint) {
    const __m256i tinted = mul255_x16(src, tint);
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(tinted, 0xFF), 0xFF);
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    return _mm256_add_epi16(mul255_x16(tinted, alpha), mul255_x16(dst, inverse));
}

__attribute__((target("avx2"))) static int blend_row_avx2(uint32_t* d, const uint32_t* s, int n, uint32_t ma, uint32_t mr,
                                                           uint32_t mg, uint32_t mb) {
    const __m256i tint = _mm256_setr_epi16(short(mb), short(mg), short(mr), short(ma), short(mb), short(mg), short(mr), short(ma),
                                           short(mb), short(mg), short(mr), short(ma), short(mb), short(mg), short(mr), short(ma));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha_mask = _mm256_set1_epi32(int(0xFF000000u));
    const bool opaque_tint = ma == 255;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i src_alpha = _mm256_and_si256(src, alpha_mask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(src_alpha, zero)) == -1) continue;
        if (opaque_tint && _mm256_movemask_epi8(_mm256_cmpeq_epi32(src_alpha, alpha_mask)) == -1) {
            const __m256i low = mul255_x16(_mm256_unpacklo_epi8(src, zero), tint);
            const __m256i high = mul255_x16(_mm256_unpackhi_epi8(src, zero), tint);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(_mm256_packus_epi16(low, high), alpha_mask));
            continue;
        }
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i low = blend_four(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero), tint);
        const __m256i high = blend_four(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero), tint);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(_mm256_packus_epi16(low, high), alpha_mask));
    }
    return i;
}

static const bool have_avx2 = __builtin_cpu_supports("avx2");
#endif

// One row of texels onto the frame in normal blending, four at a time where SSE2 is there (this loop is
// most of a frame's time on the software renderer). An opaque texel under an opaque tint is the tinted
// texel, which is what the blend gives too.
static void blend_row(uint32_t* d, const uint32_t* s, int n, uint32_t ma, uint32_t mr, uint32_t mg, uint32_t mb) {
    const uint16_t tint_a = uint16_t(ma), tint_r = uint16_t(mr), tint_g = uint16_t(mg), tint_b = uint16_t(mb);
    int i = 0;
#if defined(__SSE2__)
    const __m128i tint = _mm_setr_epi16(short(mb), short(mg), short(mr), short(ma), short(mb), short(mg), short(mr), short(ma));
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alpha_mask = _mm_set1_epi32(int(0xFF000000u));
    const bool opaque_tint = ma == 255;
#if defined(FRAME_AVX2)
    if (have_avx2 && n >= 8) i = blend_row_avx2(d, s, n, ma, mr, mg, mb);
#endif
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Texels come in runs, transparent around a figure and opaque inside it: four of a kind take
        // the short ways.
        const __m128i src_alpha = _mm_and_si128(src, alpha_mask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src_alpha, zero)) == 0xFFFF) continue;
        if (opaque_tint && _mm_movemask_epi8(_mm_cmpeq_epi32(src_alpha, alpha_mask)) == 0xFFFF) {
            const __m128i low = mul255_x8(_mm_unpacklo_epi8(src, zero), tint);
            const __m128i high = mul255_x8(_mm_unpackhi_epi8(src, zero), tint);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i low = blend_two(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), tint);
        const __m128i high = blend_two(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), tint);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; i < n; ++i) d[i] = blend_normal(d[i], s[i], tint_a, tint_r, tint_g, tint_b);
}

// The additive and subtractive modes, which the game never uses, texel by texel.
static void mode_row(uint32_t* d, const uint32_t* s, int n, uint32_t ma, uint32_t mr, uint32_t mg, uint32_t mb, int mode) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = s[i];
        const uint32_t a = mul255(p >> 24, ma);
        if (a == 0) continue;
        d[i] = blend_pixel(d[i], mul255((p >> 16) & 255, mr), mul255((p >> 8) & 255, mg), mul255(p & 255, mb), a, mode);
    }
}

void frame_blit(SDL_Surface* frame, const SDL_Surface* src, SDL_Rect src_rect, int x, int y, uint32_t argb, int blend) {
    SDL_Rect dst = {x, y, src_rect.w, src_rect.h};
    int sx = src_rect.x, sy = src_rect.y;
    if (!clip(frame, dst, &sx, &sy)) return;
    const uint32_t ma = argb >> 24, mr = (argb >> 16) & 255, mg = (argb >> 8) & 255, mb = argb & 255;
    for (int row = 0; row < dst.h; ++row) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                              (sy + row) * src->pitch) + sx;
        uint32_t* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + (dst.y + row) * frame->pitch) + dst.x;
        if (blend == 1 || blend == 2) {
            mode_row(d, s, dst.w, ma, mr, mg, mb, blend);
        } else {
            blend_row(d, s, dst.w, ma, mr, mg, mb);
        }
    }
}

void frame_fill(SDL_Surface* frame, SDL_Rect rect, uint32_t argb, int blend) {
    if (!clip(frame, rect, nullptr, nullptr)) return;
    const uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    if (a == 0) return;
    for (int row = 0; row < rect.h; ++row) {
        uint32_t* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + (rect.y + row) * frame->pitch) + rect.x;
        if (a == 255 && blend == 0) {
            std::fill(d, d + rect.w, 0xFF000000u | r << 16 | g << 8 | b);
            continue;
        }
        for (int i = 0; i < rect.w; ++i) d[i] = blend_pixel(d[i], r, g, b, a, blend);
    }
}

void frame_blit_stretched(SDL_Surface* frame, const SDL_Surface* src, SDL_Rect src_rect, SDL_Rect dst_rect, uint32_t argb,
                          int blend) {
    if (src_rect.w <= 0 || src_rect.h <= 0) return;
    SDL_Rect dst = dst_rect;
    if (!clip(frame, dst, nullptr, nullptr)) return;
    const uint32_t ma = argb >> 24, mr = (argb >> 16) & 255, mg = (argb >> 8) & 255, mb = argb & 255;
    // The texel whose centre is nearest each pixel's centre; a row is gathered first and then blended
    // as a plain row, four texels at a time.
    uint32_t gathered[1024];
    for (int row = 0; row < dst.h; ++row) {
        const int64_t dy = dst.y + row - dst_rect.y;
        const int sy = src_rect.y + int((2 * dy + 1) * src_rect.h / (2 * int64_t(dst_rect.h)));
        const uint32_t* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch);
        uint32_t* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + (dst.y + row) * frame->pitch) + dst.x;
        for (int x0 = 0; x0 < dst.w; x0 += 1024) {
            const int n = std::min(1024, dst.w - x0);
            for (int i = 0; i < n; ++i) {
                const int64_t dx = dst.x + x0 + i - dst_rect.x;
                gathered[i] = s[src_rect.x + int((2 * dx + 1) * src_rect.w / (2 * int64_t(dst_rect.w)))];
            }
            if (blend == 1 || blend == 2) {
                mode_row(d + x0, gathered, n, ma, mr, mg, mb, blend);
            } else {
                blend_row(d + x0, gathered, n, ma, mr, mg, mb);
            }
        }
    }
}

void frame_scale(SDL_Surface* target, SDL_Rect dst_rect, const SDL_Surface* frame) {
    SDL_Rect dst = dst_rect;
    if (frame->w <= 0 || frame->h <= 0 || !clip(target, dst, nullptr, nullptr)) return;
    // Which frame column each column of the rectangle shows: worked out again only when the size changes.
    static std::vector<int> columns;
    static int columns_for[3] = {-1, -1, -1};  // frame width, rectangle width, first column
    if (columns_for[0] != frame->w || columns_for[1] != dst_rect.w || columns_for[2] != dst.x - dst_rect.x ||
        int(columns.size()) != dst.w) {
        columns.resize(size_t(dst.w));
        for (int i = 0; i < dst.w; ++i) {
            const int64_t dx = dst.x + i - dst_rect.x;
            columns[size_t(i)] = int((2 * dx + 1) * frame->w / (2 * int64_t(dst_rect.w)));
        }
        columns_for[0] = frame->w;
        columns_for[1] = dst_rect.w;
        columns_for[2] = dst.x - dst_rect.x;
    }
    const int* column = columns.data();
    const uint32_t* previous = nullptr;
    int previous_sy = -1;
    for (int row = 0; row < dst.h; ++row) {
        const int64_t dy = dst.y + row - dst_rect.y;
        const int sy = int((2 * dy + 1) * frame->h / (2 * int64_t(dst_rect.h)));
        uint32_t* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + (dst.y + row) * target->pitch) + dst.x;
        // A frame row shown on several rows of the window is gathered once and copied.
        if (sy == previous_sy) {
            std::memcpy(d, previous, size_t(dst.w) * 4);
            continue;
        }
        const uint32_t* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) + sy * frame->pitch);
        for (int i = 0; i < dst.w; ++i) d[i] = s[column[i]];
        previous = d;
        previous_sy = sy;
    }
}
