// The software frame's blending: the four- and eight-texel paths must give exactly what the one-by-one
// path gives, for every kind of group (transparent, opaque, mixed) and tint.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/backend_sdl_frame.hpp"
#include "platform/random.hpp"

static SDL_Surface* surface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888); }

static uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

TEST(SoftwareFrameTest, BlendingFourAtATimeMatchesOneByOne) {
    constexpr int w = 29;  // seven groups of four and a tail
    SDL_Surface* src = surface(w, 1);
    SDL_Surface* whole = surface(64, 1);
    SDL_Surface* single = surface(64, 1);
    game_srand(7);
    const uint32_t tints[] = {0xFFFFFFFFu, 0xFF5E5E5Eu, 0x80FFFFFFu, 0xC0FB3F7Fu, 0x01FFFFFFu};
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < w; ++i) {
            // Runs of transparent and opaque texels, as the sheets have them, and some in between.
            const int kind = (i / 4 + round) % 3;
            const uint32_t alpha = kind == 0 ? 0u : kind == 1 ? 255u : uint32_t(game_rand() & 255);
            row(src, 0)[i] = alpha << 24 | uint32_t(game_rand() & 0xFFFF) << 8 | uint32_t(game_rand() & 255);
        }
        for (int x = 0; x < 64; ++x) row(whole, 0)[x] = row(single, 0)[x] = 0xFF000000u | uint32_t(game_rand()) << 9 | uint32_t(game_rand());
        const uint32_t tint = tints[round % 5];
        frame_blit(whole, src, SDL_Rect{0, 0, w, 1}, 3, 0, tint, 0);
        for (int i = 0; i < w; ++i) frame_blit(single, src, SDL_Rect{i, 0, 1, 1}, 3 + i, 0, tint, 0);
        for (int x = 0; x < 64; ++x) ASSERT_EQ(row(whole, 0)[x], row(single, 0)[x]) << "round " << round << " x " << x;
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(single);
}

TEST(SoftwareFrameTest, BlendResults) {
    SDL_Surface* src = surface(4, 1);
    SDL_Surface* frame = surface(4, 1);
    const struct {
        uint32_t texel, dst, tint, expected;
    } cases[] = {
        {0x00FFFFFFu, 0xFF102030u, 0xFFFFFFFFu, 0xFF102030u},  // transparent: the frame stays
        {0xFF808080u, 0xFF102030u, 0xFFFFFFFFu, 0xFF808080u},  // opaque: the texel
        {0xFFFFFFFFu, 0xFF000000u, 0xFF5E5E5Eu, 0xFF5E5E5Eu},  // a dimmed white texel
        {0xFFFF0000u, 0xFF0000FFu, 0x80FFFFFFu, 0xFF80007Fu},  // half alpha from the tint
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {  // a group of four, so the four-texel path is taken
            row(src, 0)[i] = c.texel;
            row(frame, 0)[i] = c.dst;
        }
        frame_blit(frame, src, SDL_Rect{0, 0, 4, 1}, 0, 0, c.tint, 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(row(frame, 0)[i], c.expected) << std::hex << c.texel << " " << c.tint;
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(frame);
}

TEST(SoftwareFrameTest, BlitsAreClippedToTheFrame) {
    SDL_Surface* src = surface(8, 8);
    SDL_Surface* frame = surface(16, 16);
    SDL_FillRect(src, nullptr, 0xFFFFFFFFu);
    SDL_FillRect(frame, nullptr, 0xFF000000u);
    frame_blit(frame, src, SDL_Rect{0, 0, 8, 8}, -4, 12, 0xFFFFFFFFu, 0);  // off the left and the bottom
    int lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) lit += row(frame, y)[x] == 0xFFFFFFFFu;
    EXPECT_EQ(lit, 4 * 4);
    frame_fill(frame, SDL_Rect{10, -5, 100, 8}, 0xFF00FF00u, 0);
    EXPECT_EQ(row(frame, 2)[15], 0xFF00FF00u);
    EXPECT_EQ(row(frame, 3)[15], 0xFF000000u);
    SDL_FreeSurface(src);
    SDL_FreeSurface(frame);
}
