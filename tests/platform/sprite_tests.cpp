/*
 * Checks how sprites are built, placed and drawn, and how text and boxes reach the headless
 * backend. set_sprite fills a sprite's four vertices and its sprite-sheet cell coordinates.
 * place_sprite_at moves the sprite by its anchor and must produce the same quad as build_quad
 * followed by every rotate_quad in the chain. The DrawTest cases open a frame and read the quads
 * and fills that the headless backend recorded; fill counts are checked only after end_frame.
 */
#include <cstring>
#include <string>

#include "tests/platform/headless_fixture.hpp"

TEST(SpriteTest, CellRectangleIsInsetOnTheLeftAndTop) {
    Sprite s{};
    // Cell 5 of a 2 x 2 grid is column 5 % 2 = 1 and row 5 / 2 = 2. That gives u from 0.5 to 1.0
    // and v from 1.0 to 1.5, with only the left and top edges moved in by 0.0001.
    set_sprite(s, {10, 20, 0}, {0, 0, 0}, {0, 0, 0}, 0, 64, 32, 2, 2, 5, 255, 255, 255, 255);
    EXPECT_NEAR(s.vertices[0].u, 0.5001f, 1e-6);
    EXPECT_NEAR(s.vertices[3].u, 1.0f, 1e-6);
    EXPECT_NEAR(s.vertices[0].v, 1.0001f, 1e-6);  // past the sheet: callers keep cells inside the grid
    EXPECT_NEAR(s.vertices[3].v, 1.5f, 1e-6);
    // Vertex 0 is the top-left corner at the position, and vertex 3 is the bottom-right corner at
    // position plus size (10 + 64, 20 + 32). Vertex 1 shares vertex 3's x and vertex 2 shares its
    // y.
    EXPECT_EQ(s.vertices[0].x, 10);
    EXPECT_EQ(s.vertices[0].y, 20);
    EXPECT_EQ(s.vertices[3].x, 74);
    EXPECT_EQ(s.vertices[3].y, 52);
    EXPECT_EQ(s.vertices[1].x, 74);
    EXPECT_EQ(s.vertices[2].y, 52);
}

TEST(SpriteTest, ZeroRowsOrColumnsCountAsOne) {
    Sprite s{};
    set_sprite(s, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 8, 8, 0, 0, 0, 255, 255, 255, 255);
    EXPECT_EQ(s.cols, 1);
    EXPECT_EQ(s.rows, 1);
    EXPECT_NEAR(s.vertices[3].u, 1.0f, 1e-6);
}

TEST(SpriteTest, PlaceAddsTheAnchorAndUsesTheExactCell) {
    Sprite s{};
    // A portrait: anchored so that its top-left is drawn 128 left of and 448 above the given point.
    set_sprite(s, {0, 0, 0}, {0, 0, 0}, {-128, -448, 0}, 0, 256, 512, 8, 2, 9, 255, 255, 255, 255);
    // The position becomes the point plus the anchor: 320 - 128 = 192 and 496 - 448 = 48. Cell 9
    // of an 8 x 2 grid is column 1 and row 1, with no 0.0001 inset, which a tolerance of 1e-6
    // would catch.
    place_sprite_at({320, 496, 0}, 0, s);
    EXPECT_EQ(s.pos[0], 192);
    EXPECT_EQ(s.pos[1], 48);
    EXPECT_EQ(s.vertices[0].x, 192);
    EXPECT_EQ(s.vertices[0].y, 48);
    EXPECT_EQ(s.vertices[3].x, 448);
    EXPECT_EQ(s.vertices[3].y, 560);
    EXPECT_NEAR(s.vertices[0].u, 0.125f, 1e-6);
    EXPECT_NEAR(s.vertices[3].u, 0.25f, 1e-6);
    EXPECT_NEAR(s.vertices[0].v, 0.5f, 1e-6);
    EXPECT_NEAR(s.vertices[3].v, 1.0f, 1e-6);
}

// Placing a sprite is build_quad, then its own turn, each parent's and the given one, in that order:
// whatever shortcut placing takes, its quad must match that chain bit for bit, fractions, negative
// zeros and parents included.
TEST(SpriteTest, PlaceMatchesTheFullChainOfTurnsBitForBit) {
    // Each case holds the sprite's anchor and offset, the point to place it at, its own angle, the
    // first parent's angle, the placing angle, and how many of the two parents take part.
    struct Case {
        Vec3 anchor, offset, position;
        int32_t angle, parent_angle;
        int16_t place_angle;
        int parents;
    } cases[] = {
        {{-128, -448, 0}, {0, 0, 0}, {320.75f, 496.5f, 0}, 0, 0, 0, 0},
        {{0.25f, -0.0f, 0}, {-3.5f, 7.25f, 0}, {-0.0f, -12.6f, 0}, 0, 0, 0, 0},
        {{-0.4f, 0.6f, 0}, {0.3f, -0.7f, 0}, {-5.5f, 3.3f, 0}, 0, 0, 0, 2},
        {{1.5f, 2.5f, 0}, {0, 0, 0}, {10.1f, 20.9f, 0}, 0, 90, 0, 1},   // a turned parent
        {{1.5f, 2.5f, 0}, {4, 4, 0}, {10.1f, 20.9f, 0}, 30, 0, 0, 0},   // a turned sprite
        {{0, 0, 0}, {0, 0, 0}, {7.7f, -7.7f, 0}, 0, 0, 45, 0},          // a turned placing
        {{-0.75f, -0.3f, 0}, {0.75f, 0.3f, 0}, {0.5f, 0.1f, 0}, 0, 0, 0, 0},  // fractions either side of 0
        {{0, 0, 0}, {0.5f, 0, 0}, {3e9f, -5e8f, 0}, 0, 0, 0, 1},        // whole already: past 2^23
    };
    for (const Case& c : cases) {
        Sprite parent_a{}, parent_b{};
        set_sprite(parent_a, {2.5f, -1.25f, 0}, {0.5f, 0.5f, 0}, {0, 0, 0}, c.parent_angle, 8, 8, 1, 1, 0, 255, 255,
                   255, 255);
        set_sprite(parent_b, {-0.75f, 3.1f, 0}, {0, -0.0f, 0}, {0, 0, 0}, 0, 8, 8, 1, 1, 0, 255, 255, 255, 255);
        // The parent list ends at the first null, so with one parent only parent_a is turned
        // through.
        Sprite* parents[3] = {&parent_a, c.parents > 1 ? &parent_b : nullptr, nullptr};
        Sprite s{};
        // Cell 11 of an 8 x 2 grid is column 3 and row 1, which is why the expected quad uses u
        // 3/8 and v 1/2, with cells 1/8 wide and 1/2 high.
        set_sprite(s, {0, 0, 0}, c.offset, c.anchor, c.angle, 37, 19, 8, 2, 11, 255, 255, 255, 255);
        // The copy is taken before placing, so the expected chain starts from the sprite as
        // set_sprite left it.
        Sprite want = s;
        place_sprite_at(c.position, c.place_angle, s, c.parents > 0 ? parents : nullptr);

        const Vec3 pos{want.anchor[0] + c.position.x, want.anchor[1] + c.position.y, want.anchor[2] + c.position.z};
        build_quad(want.vertices, pos.x, pos.y, 37, 19, 3 / 8.0f, 1 / 2.0f, 1 / 8.0f, 1 / 2.0f);
        rotate_quad(want.vertices, c.angle, pos, c.offset);
        for (int i = 0; i < c.parents; ++i) {
            const Sprite& p = *parents[i];
            rotate_quad(want.vertices, p.angle, {p.pos[0], p.pos[1], p.pos[2]}, {p.offset[0], p.offset[1], p.offset[2]});
        }
        // The placing turn goes last, about the given point itself with no offset.
        rotate_quad(want.vertices, c.place_angle, c.position, {0, 0, 0});
        // memcmp compares bits, so a -0.0 where the chain gives +0.0 counts as a mismatch.
        EXPECT_EQ(std::memcmp(s.vertices, want.vertices, sizeof s.vertices), 0)
            << "at " << c.position.x << ", " << c.position.y << " with " << c.parents << " parents";
    }
}

class DrawTest : public HeadlessTest {
protected:
    // Each test begins inside an open frame, so its draws are recorded straight away.
    void SetUp() override {
        HeadlessTest::SetUp();
        begin_frame(0, 0, 0);
    }
    static int fills_after_end_frame() {
        end_frame();
        return headless_fill_count;
    }
};

TEST_F(DrawTest, SpriteColourAndBlendReachTheQuad) {
    Sprite s{};
    // The colour arguments come alpha first, and only their low bytes are kept: 0x1FF gives alpha
    // 0xFF and 0x102 gives red 0x02.
    set_sprite(s, {5, 6, 0}, {0, 0, 0}, {0, 0, 0}, 0, 30, 40, 1, 1, 0, 0x1FF, 0x102, 3, 4);
    draw_sprite(s, 1);
    ASSERT_EQ(headless_quad_count, 1);
    EXPECT_EQ(headless_quads[0].argb, 0xFF020304u);  // the low 8 bits of each component
    EXPECT_EQ(headless_quads[0].blend, 1);
    EXPECT_EQ(headless_quads[0].w, 30);
    EXPECT_EQ(headless_quads[0].h, 40);
    draw_sprite_tinted(s, 0, 0x80FFFFFFu);
    EXPECT_EQ(headless_quads[1].argb, 0x80FFFFFFu);
}

TEST_F(DrawTest, BoxStylesAndLines) {
    // One fill covers x1 - x0 by y1 - y0, and four more make the outline.
    draw_box(10, 20, 50, 60, 0, 128, 1, 2, 3, 2, 1);
    end_frame();
    ASSERT_EQ(headless_fill_count, 5);
    EXPECT_EQ(headless_fills[0].x, 10);
    EXPECT_EQ(headless_fills[0].w, 40);
    EXPECT_EQ(headless_fills[0].h, 40);
    EXPECT_EQ(headless_fills[0].argb, argb(128, 1, 2, 3));  // a half-transparent fill
    for (int i = 1; i < 5; ++i) EXPECT_EQ(headless_fills[i].argb >> 24, 255u);  // with an opaque outline
    // The outline's rows and columns reach x1 and y1 inclusive.
    EXPECT_EQ(headless_fills[1].w, 41);
    EXPECT_EQ(headless_fills[4].x, 50);
    EXPECT_EQ(headless_fills[4].h, 41);

    // A new frame starts the fill count again, so the next check sees 4 fills rather than 9.
    begin_frame(0, 0, 0);
    draw_box(0, 0, 9, 9, 0, 77, 0, 0, 0, 0, 1);  // outline only, in its own alpha
    end_frame();
    ASSERT_EQ(headless_fill_count, 4);
    EXPECT_EQ(headless_fills[0].argb >> 24, 77u);

    begin_frame(0, 0, 0);
    draw_hline(10, 10, 5, 0, 255, 255, 255, 255, 3);  // one t x t square
    draw_hline(10, 9, 5, 0, 255, 255, 255, 255, 1);   // backwards: nothing
    end_frame();
    ASSERT_EQ(headless_fill_count, 1);
    EXPECT_EQ(headless_fills[0].w, 3);
    EXPECT_EQ(headless_fills[0].h, 3);
}

TEST_F(DrawTest, LabelledNumberIsBounded) {
    // The text is the label, a colon, and then the number. An empty label leaves out the colon as
    // well.
    draw_labelled_number(0, 0, 42, "FPS", argb(255, 255, 255, 255));
    end_frame();
    EXPECT_STREQ(headless_last_text, "FPS:42");
    begin_frame(0, 0, 0);
    draw_labelled_number(0, 0, -7, "", argb(255, 255, 255, 255));
    end_frame();
    EXPECT_STREQ(headless_last_text, "-7");
    begin_frame(0, 0, 0);
    const std::string long_label(100, 'x');
    draw_labelled_number(0, 0, 12345, long_label.c_str(), argb(255, 255, 255, 255));
    end_frame();
    // However long the label, the text stops at 31 characters.
    EXPECT_EQ(std::strlen(headless_last_text), 31u);
}

TEST_F(DrawTest, GlyphTextCellsAndCounts) {
    struct Case {
        const char* text;
        float max_chars;
        int quads;
    } cases[] = {
        {"[rapid mode]", 100.0f, 11},  // the space draws nothing
        {"abcdefghij", 3.7f, 3},
        {"abcdefghij", 12.0f, 10},
        {"abcdefghij", -1.0f, 10},
        {"abcdefghij", 0.0f, 0},
        {"aXb", -1.0f, 2},             // no cell for X: an empty column
    };
    for (const Case& c : cases) {
        begin_frame(0, 0, 0);
        draw_glyph_text(540, 0, c.text, 0, 14, 8, 255, 255, 255, 95, c.max_chars);
        EXPECT_EQ(headless_quad_count, c.quads) << c.text << " " << c.max_chars;
        end_frame();
    }
    begin_frame(0, 0, 0);
    draw_glyph_text(100, 7, "aXb", 1, 16, 9, 255, 255, 255, 255, -1.0f);
    ASSERT_EQ(headless_quad_count, 2);
    EXPECT_EQ(headless_quads[0].x, 100);
    // Each character moves the pen 9 to the right, so 'b', the third character, starts at 100 + 2
    // * 9 while its quad stays 16 wide.
    EXPECT_EQ(headless_quads[1].x, 118);  // b keeps its third column
    EXPECT_EQ(headless_quads[1].w, 16);
    // The sheet has 8 columns, and the left edge is moved in by 0.0001, the same inset set_sprite
    // uses.
    EXPECT_NEAR(headless_quads[1].u0, 1.0f / 8 + 0.0001f, 1e-6);  // cell 1
}

TEST(GlyphTextTest, CellTable) {
    const std::pair<char, int> cells[] = {{'a', 0},  {'z', 25}, {'+', 26}, {':', 31}, {'0', 32}, {'9', 41},
                                          {'C', 48}, {'[', 49}, {'$', 53}, {'&', 54}, {'~', 58}, {'|', 59},
                                          {'L', 60}, {'R', 61}, {' ', -1}, {'A', -1}, {'{', -1}};
    // Lowercase letters come first, then punctuation, then digits. Only some uppercase letters
    // have a cell, and every other character gives -1.
    for (auto [c, cell] : cells) EXPECT_EQ(glyph_text_cell(c), cell) << c;
}

TEST_F(DrawTest, GlyphTextCopiesAtMost63Characters) {
    const std::string text(200, 'a');
    draw_glyph_text(0, 0, text.c_str(), 0, 14, 8, 255, 255, 255, 255, -1.0f);
    // The text is copied into a bounded buffer, so only its first 63 characters are drawn.
    EXPECT_EQ(headless_quad_count, 63);
}
