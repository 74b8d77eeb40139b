#include <gtest/gtest.h>

#include <cstring>

#include "platform/encoding.hpp"

TEST(EncodingTest, ClipNeverSplitsOrStrandsALeadByte) {
    struct Case {
        const char* text;
        size_t max, expected;
    } cases[] = {
        {"abc", 2, 2},
        {"\x82\xa0\x82\xa2", 3, 2},   // あい cut inside い
        {"\x82\xa0\x82\xa2", 4, 4},
        {"a\x82\xa0", 2, 1},
        {"ab\x82", 10, 2},            // a lone lead byte at the end is left out
        {"\x82", 10, 0},
        {"", 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sjis_clip_length(c.text, c.max), c.expected) << c.max;
}

TEST(EncodingTest, RoundTripThroughCp932) {
    // ～ and － are in the font and only CP932 (not SHIFT_JIS) maps them both ways.
    const char* utf8 = "あ～－人狼";
    char sjis[64];
    char back[64];
    ASSERT_TRUE(utf8_to_sjis(utf8, sjis, sizeof sjis));
    EXPECT_STREQ(sjis, "\x82\xa0\x81\x60\x81\x7c\x90\x6c\x98\x54");
    ASSERT_TRUE(sjis_to_utf8(sjis, back, sizeof back));
    EXPECT_STREQ(back, utf8);
}

TEST(EncodingTest, ConversionIsCutAtACharacterWhenTheBufferIsFull) {
    char out[5];
    sjis_to_utf8("\x82\xa0\x82\xa2", out, sizeof out);  // two 3-byte characters, room for one
    EXPECT_STREQ(out, "あ");
    EXPECT_EQ(out[3], '\0');
}
