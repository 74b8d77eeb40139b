// Drawing the windows, and the per-frame state that runs with it: fades, guards and the typewriter.
#include "tests/ui/ui_fixture.hpp"

// Adds to the shared UI fixture only a helper that builds a talk window with fixed text, so the
// typewriter tests start from known byte counts.
class WindowDrawTest : public UiTest {
protected:
    // A talk window whose text is exactly the given lines.
    static MessageWindow& talk_with(std::initializer_list<std::string> lines) {
        open_talk(20, 2);
        MessageWindow& w = message_windows[find_window(TalkWindow, 0)];
        // Every row is cleared first so rows past the given lines are empty; the typewriter tests
        // rely on those empty rows completing at once.
        std::memset(w.text, 0, sizeof w.text);
        int j = 0;
        // Lines fill consecutive rows from row 0, each cut by copy_window_line at a character
        // boundary within the row size.
        for (const std::string& l : lines) copy_window_line(w.text[j++], l.c_str());
        return w;
    }
};

TEST_F(WindowDrawTest, BodyThenEightFramePiecesAroundIt) {
    open_system(1);
    draw();
    // Nine quads at least: the body and eight frame pieces. Text glyphs follow them in the log.
    ASSERT_GE(headless_quad_count, 9);
    const LoggedQuad& body = headless_quads[0];
    EXPECT_EQ(body.texture, nullptr);
    EXPECT_EQ(body.x, 64);
    EXPECT_EQ(body.y, 336);
    EXPECT_EQ(body.w, 512);
    EXPECT_EQ(body.h, 128);
    // This is the colour of a window without focus: alpha 223 over 73, 110, 112. The focused
    // colour is checked in TheFocusedWindowsBodyIsOpaque.
    EXPECT_EQ(body.argb, argb(223, 73, 110, 112));
    struct Piece {
        int cell;
        float x, y, w, h;
    };
    // The order is top, bottom, left and right edges, then the corners top-left, top-right,
    // bottom-left and bottom-right. For the 64,336 512x128 window the top edge starts at 64 + 32 =
    // 96 and is 512 - 2 * 32 = 448 wide. The right column is at 64 + 512 - 32 = 544, and the
    // bottom row at 336 + 128 - 32 = 432.
    const Piece want[8] = {
        {1, 96, 336, 448, 32}, {6, 96, 432, 448, 32}, {3, 64, 368, 32, 64}, {4, 544, 368, 32, 64},
        {0, 64, 336, 32, 32},  {2, 544, 336, 32, 32}, {5, 64, 432, 32, 32}, {7, 544, 432, 32, 32},
    };
    for (int i = 0; i < 8; ++i) {
        const LoggedQuad& q = headless_quads[1 + i];
        SCOPED_TRACE(i);
        EXPECT_EQ(q.texture, window_frame_sheet.texture);
        // The left texture coordinate times 8 gives the frame cell, since the sheet holds eight
        // cells across; cell 7 has u0 = 0.875.
        EXPECT_EQ(int(q.u0 * 8), want[i].cell);
        EXPECT_EQ(q.x, want[i].x);
        EXPECT_EQ(q.y, want[i].y);
        EXPECT_EQ(q.w, want[i].w);
        EXPECT_EQ(q.h, want[i].h);
        // Frame pieces are white, modulated only by the window's alpha.
        EXPECT_EQ(q.argb, argb(223, 255, 255, 255));
    }
    // The frame sprite is left as setting it to the last piece and drawing that would leave it.
    int slot = 0;
    while (slot < window_count - 1 && !message_windows[slot].in_use) ++slot;
    // The scan stops at the last slot, so the index stays in range even when no slot is in use.
    const Sprite& f = message_windows[slot].frame_sprite;
    Sprite want_sprite = f;
    // This builds the state the bottom-right corner piece leaves: its position, its 32x32 size and
    // cell 7 of an 8x1 sheet.
    set_sprite(want_sprite, {544, 432, 0}, {0, 0, 0}, {0, 0, 0}, 0, 32, 32, 8, 1, 7, 223, 255, 255, 255);
    // The vertex colours are set to the packed colour the pieces were drawn with, so the byte
    // comparison below covers the whole vertex array.
    for (SpriteVertex& v : want_sprite.vertices) v.colour = argb(223, 255, 255, 255);
    EXPECT_EQ(std::memcmp(f.vertices, want_sprite.vertices, sizeof f.vertices), 0);
    EXPECT_EQ(f.cell, 7);
    EXPECT_EQ(f.pos[0], 544);
    EXPECT_EQ(f.pos[1], 432);
    // The first line's text starts at the text origin.
    const auto g = glyphs(9);
    ASSERT_FALSE(g.empty());
    // The text origin is the window origin plus 16 on each axis: 64 + 16 = 80 and 336 + 16 = 352.
    EXPECT_EQ(g[0].x, 80);
    EXPECT_EQ(g[0].y, 352);
}

TEST_F(WindowDrawTest, AFadeInTakes28FramesAndHoldsTheGuardsMeanwhile) {
    open_message_window(SystemMessageWindow, 1, 0, 0, -1, -1, -1, 0, 0, 0, 1);
    const MessageWindow& w = message_windows[0];
    for (int frame = 1; frame <= 28; ++frame) {
        draw();
        // Shifting by 24 keeps the alpha byte. Each draw uses the alpha from before that frame's
        // step of 8, so frame 28 draws 216 and then steps to 224, which is held at 223.
        EXPECT_EQ(headless_quads[0].argb >> 24, uint32_t(8 * (frame - 1))) << frame;  // drawn with the old alpha
        // The open guard does not move while the window is still fading.
        EXPECT_EQ(w.open_guard.value, 0) << frame;
    }
    EXPECT_EQ(w.alpha, 223);
    EXPECT_EQ(w.fade, 0);
    // The fade flag is already 0, so this frame lets the guard advance.
    draw();  // frame 29: the guards move
    EXPECT_EQ(w.open_guard.value, 1);
}

TEST_F(WindowDrawTest, TheLastFrameOfAFadeOutDrawsItsTextClear) {
    open_system(1);
    draw();
    close_windows_of_role(SystemMessageWindow, 1);
    // open_system(1) starts at full alpha, so after 27 steps of 8 the alpha is 223 - 216 = 7 and
    // the slot is still in use.
    for (int frame = 1; frame < 28; ++frame) draw();
    EXPECT_TRUE(message_windows[0].in_use);
    draw();
    EXPECT_FALSE(message_windows[0].in_use);
    // The 28th frame draws the body and frame at 7 before the step. The step takes the alpha to 0
    // and frees the slot.
    EXPECT_EQ(headless_quads[0].argb >> 24, 7u);  // body and frame at the old alpha
    const auto g = glyphs(9);
    ASSERT_FALSE(g.empty());
    // The text is drawn after the step, so it is already at alpha 0.
    EXPECT_EQ(g[0].argb >> 24, 0u);  // the text at the new one
}

TEST_F(WindowDrawTest, TheTypewriterShowsAByteAFrameAndLineByLine) {
    MessageWindow& w = talk_with({std::string(sj("あいうえおかきくけこ")), sj("さ")});  // 20 bytes, then 2
    for (int frame = 1; frame <= 20; ++frame) {
        draw();
        EXPECT_EQ(w.line_done[0], 0) << frame;
        // The glyph count is the bytes revealed before the frame, rounded up to whole characters.
        // Frame 2 draws with 1 byte revealed and shows one glyph; frame 4 draws with 3 and shows
        // two.
        EXPECT_EQ(glyphs(9).size(), size_t(frame / 2)) << frame;  // revealed was frame - 1 when drawn
    }
    draw();  // 21st: line 0 completes, and line 1 starts in the same frame with nothing shown yet
    EXPECT_EQ(w.line_done[0], 1);
    EXPECT_EQ(w.revealed[0], 20.0f);
    EXPECT_EQ(w.revealed[1], 1.0f);
    EXPECT_EQ(glyphs(9).size(), 10u);
    draw();  // 22nd: line 1 shows its character
    EXPECT_EQ(glyphs(9).size(), 11u);
    EXPECT_EQ(w.text_complete, 0);
    draw();  // 23rd: line 1 completes, and every empty line after it in the same frame
    EXPECT_EQ(w.text_complete, 1);
    EXPECT_TRUE(w.complete_guard.active);
    // Row 31 stands for the empty rows far past the text.
    EXPECT_EQ(w.line_done[31], 1);
}

// The colour of the body quad of a window: the one quad that covers the window exactly.
static uint32_t body_colour(const MessageWindow& w) {
    // headless_quad_count can pass the log's capacity, so the loop stops at whichever is smaller.
    for (int i = 0; i < headless_quad_count && i < quad_log_capacity; ++i) {
        const LoggedQuad& q = headless_quads[i];
        // Only the body matches the window rectangle exactly; frame pieces and glyphs are smaller.
        if (q.x == w.pos[0] && q.y == w.pos[1] && q.w == w.size[0] && q.h == w.size[1]) return q.argb;
    }
    // 0 is an alpha-0 colour that no expected value has, so a missing body fails the comparison.
    return 0;
}

TEST_F(WindowDrawTest, TheFocusedWindowsBodyIsOpaque) {
    open_menu(CommandMenu);
    // The second argument 0 opens the yes/no menu without focus, so the command menu in slot 0
    // keeps it.
    open_menu(YesNo, 0);
    draw();
    // The focused body is fully opaque and uses its own colour, 56, 128, 132.
    EXPECT_EQ(body_colour(message_windows[0]), argb(255, 56, 128, 132));
    EXPECT_EQ(body_colour(message_windows[1]), argb(223, 73, 110, 112));
    focus_window(1);
    draw();
    EXPECT_EQ(body_colour(message_windows[0]), argb(223, 73, 110, 112));
    EXPECT_EQ(body_colour(message_windows[1]), argb(255, 56, 128, 132));
}

TEST_F(WindowDrawTest, LineStylesFollowTheirClassAndTheCursor) {
    // One menu and one system message, eight lines each, one per class; the menu's cursor on line 2.
    static const uint32_t style_rgb[17] = {0xFBFBFF, 0xFF5F5F, 0x5FFF5F, 0x3F3FFF, 0xFFFF3F, 0xFF3FBF,
                                           0x3FBFFF, 0x3F3F3F, 0x9F9F9F, 0x9F3F3F, 0x3F9F3F, 0x3F3F9F,
                                           0x9F9F3F, 0x9F3F5F, 0x3F5F9F, 0xFF7FBF, 0xBF5F7F};
    // These give the style index by line class for the line under a menu's cursor. For example,
    // class 0 under the cursor gives style 9, 0x9F3F3F.
    const int menu_cursor[8] = {9, 1, 9, 1, 1, 9, 1, 9};
    // These give the style index for menu lines off the cursor; class 0 gives style 7.
    const int menu_other[8] = {7, 0, 8, 4, 6, 14, 15, 16};
    // System message lines ignore the cursor. They differ from menu_other only for classes 0 and
    // 2.
    const int plain[8] = {8, 0, 0, 4, 6, 14, 15, 16};
    for (int cursor_class = 0; cursor_class < 8; ++cursor_class) {
        for (int role : {MenuWindow, SystemMessageWindow}) {
            close_all_windows();
            if (role == MenuWindow) {
                // The third argument puts the cursor on line cursor_class, so each class is seen
                // both under and off the cursor.
                open_menu(TopicMenu, 0, cursor_class);
            } else {
                open_system(1);
            }
            MessageWindow& w = message_windows[0];
            std::memset(w.text, 0, sizeof w.text);
            for (int j = 0; j < 8; ++j) {
                copy_window_line(w.text[j], sj("あ").c_str());
                // Line j gets class j, so each of classes 0 to 7 appears exactly once.
                w.line_colour_class[j] = j;
            }
            draw();
            const auto g = glyphs(9);
            // There is one character per line, so there are eight glyphs in line order.
            ASSERT_EQ(g.size(), 8u);
            for (int j = 0; j < 8; ++j) {
                const int want = role != MenuWindow ? plain[j] : j == cursor_class ? menu_cursor[j] : menu_other[j];
                // Masking drops the alpha byte and compares only the RGB of the style.
                EXPECT_EQ(g[j].argb & 0xFFFFFF, style_rgb[want]) << "role " << role << " line " << j;
            }
        }
    }
}

TEST_F(WindowDrawTest, NameEntryAndKeyConfigurationLinesHaveTheirOwnStyles) {
    struct Case {
        int kind;
        int focus;
        int step;  // key configuration state, -1 idle
        int cursor_class;
        uint32_t on_cursor, elsewhere;
    };
    const Case cases[] = {
        {NamePreview, 1, -1, LineNormal, 0xFF5F5F, 0xFF5F5F},
        {NameOk, 0, -1, LineNormal, 0xFBFBFF, 0xFBFBFF},
        {KeyConfig, 1, -1, LineHighlighted, 0xFBFBFF, 0xFBFBFF},
        {KeyConfig, 1, 1, LineHighlighted, 0xFF5F5F, 0xFFFF3F},
        {KeyConfig, 1, 1, LineNormal, 0xFF5F5F, 0xFBFBFF},
        {KeyConfig, 1, 2, LineHighlighted, 0x3FBFFF, 0xFBFBFF},
        {KeyConfig, 1, 3, LineHighlighted, 0xFF5F5F, 0xFFFF3F},
        {KeyConfig, 1, 3, LineNormal, 0xFFFF3F, 0xFBFBFF},
    };
    for (const Case& c : cases) {
        close_all_windows();
        // The step counter is reset on every case, so an idle case does not inherit the previous
        // case's step.
        counter_reset(key_config_step);
        if (c.step >= 0) {
            counter_start(key_config_step, 0);
            // counter_start begins the step at 0, so the wanted step is written over it.
            key_config_step.value = int16_t(c.step);
        }
        open_menu(c.kind, c.focus, 0);
        MessageWindow& w = message_windows[0];
        std::memset(w.text, 0, sizeof w.text);
        for (int j = 0; j < 2; ++j) {
            copy_window_line(w.text[j], sj("あ").c_str());
            // Both lines share one class, so only the cursor position, the kind and the step
            // change the result. For example, key configuration at step 1 with a highlighted class
            // gives 0xFF5F5F under the cursor and 0xFFFF3F elsewhere.
            w.line_colour_class[j] = c.cursor_class;
        }
        draw();
        const auto g = glyphs(9);
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(g[0].argb & 0xFFFFFF, c.on_cursor) << "kind " << c.kind << " step " << c.step;
        EXPECT_EQ(g[1].argb & 0xFFFFFF, c.elsewhere) << "kind " << c.kind << " step " << c.step;
    }
}

TEST_F(WindowDrawTest, AWindowCompletedWhileHiddenShowsAllOfItsTextOnceShownAgain) {
    MessageWindow& w = talk_with({sj("あいうえお"), sj("かきく")});
    draw();
    // Opening a system message hides the talk window. The next draw completes the hidden window's
    // text at once instead of typing it.
    open_system(1);
    draw();
    EXPECT_EQ(w.text_complete, 1);
    EXPECT_TRUE(w.complete_guard.active);
    for (int j = 0; j < window_line_count; ++j) {
        // Every row is fully revealed. Empty rows reach strlen 0 and are marked done as well.
        EXPECT_EQ(w.revealed[j], float(std::strlen(w.text[j]))) << j;
        EXPECT_EQ(w.line_done[j], 1) << j;
    }
    // Only the system message was drawn: body, frame and its text.
    const int system_quads = headless_quad_count;
    // Closing every system message shows the talk window again.
    close_windows_of_role(SystemMessageWindow, 0);
    draw();
    // There are 5 + 3 glyphs: both lines whole on the first frame back.
    EXPECT_EQ(glyphs(9).size(), 8u);  // both lines whole
    EXPECT_GT(system_quads, 9);
}

TEST_F(WindowDrawTest, ACharacterDataWindowDrawsItsPortraitUnderTheBody) {
    open_message_window(CharacterDataWindow, 7, 0, 0, -1, -1, -1, 0, 0, 0, 0);
    const MessageWindow& w = message_windows[0];
    draw();
    // The portrait is the first quad, so the body is drawn over it.
    const LoggedQuad& p = headless_quads[0];
    EXPECT_EQ(p.texture, portrait_sheet.texture);
    EXPECT_EQ(p.x, w.pos[0] + 64);
    EXPECT_EQ(p.y, w.pos[1] + 32);
    EXPECT_EQ(p.w, 128);
    EXPECT_EQ(p.h, 256);
    // The sheet is eight cells across and two down. Subject 7 is column 7 of row 0: 7 + 8 * 0.
    EXPECT_EQ(int(p.u0 * 8) + 8 * int(p.v0 * 2), 7);
    EXPECT_EQ(headless_quads[1].texture, nullptr);  // then the body
}

TEST_F(WindowDrawTest, LinesPastTheClassTableAndUnknownClassesDrawAsNormal) {
    // The third argument puts the cursor on row 20.
    open_menu(CommandMenu, 1, 20);
    MessageWindow& w = message_windows[0];
    std::memset(w.text, 0, sizeof w.text);
    copy_window_line(w.text[3], sj("あ").c_str());
    copy_window_line(w.text[20], sj("い").c_str());
    copy_window_line(w.text[21], sj("う").c_str());
    w.line_colour_class[3] = 9;  // not a class
    draw();
    const auto g = glyphs(9);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].argb & 0xFFFFFF, 0xFBFBFFu);  // line 3: Normal, off the cursor
    EXPECT_EQ(g[1].argb & 0xFFFFFF, 0xFF5F5Fu);  // line 20: Normal under the cursor
    // Row 21 falls past the class table and draws as Normal off the cursor.
    EXPECT_EQ(g[2].argb & 0xFFFFFF, 0xFBFBFFu);
    // Lines are 22 pixels apart below the 16-pixel text inset: row 20 sits at pos + 16 + 440.
    EXPECT_EQ(g[1].y, w.pos[1] + 16 + 20 * 22);
}
