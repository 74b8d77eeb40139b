// The portrait stage tick by tick: where newcomers enter, the slides, the colour effects and their
// lengths in normal and rapid mode, and when the stage holds the talk.
#include "tests/ui/ui_fixture.hpp"

// Drives the portrait stage through portrait_step_forward, portrait_appear and
// set_portrait_effect, then advances it one tick per animate_portraits call and reads positions,
// velocities and sprite colours straight from the shared players array. portraits_busy tells
// whether the stage still holds the talk. ticks_until_idle counts ticks until it stops, capped at
// 1000 so a stage that never settles fails on the count instead of hanging. Every test starts from
// twelve seated players and pins exact tick counts, so a change to any step size or effect length
// shows up here.
class StageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Only slots 0 to 11 are seated, so slots 12 and above have no player, as
        // TheHumanNobodyAndTheNarrator relies on.
        for (int i = 0; i < 12; ++i) seat(i, "ブルック");
    }
    static const Sprite& portrait(int slot) { return players[slot].portrait; }
    static float x(int slot) { return players[slot].stage_pos[0]; }
    // Ticks until the stage is idle (0 when it already is).
    static int ticks_until_idle() {
        int n = 0;
        while (portraits_busy() && n < 1000) {
            animate_portraits();
            ++n;
        }
        return n;
    }
    // One grey level covers all three channels: colour_is(4, 255, 95) is an opaque portrait dimmed
    // to 95 in red, green and blue.
    static bool colour_is(int slot, int a, int v) {
        const Sprite& s = portrait(slot);
        return s.alpha == a && s.red == v && s.green == v && s.blue == v;
    }
};

TEST_F(StageTest, TheFirstSpeakerFadesInAndTheSecondPushesItAside) {
    // With nothing shown, the first entry stands at x 320 with its foot at y 496, is marked shown
    // by user_flag, and fades in from alpha 0 at full colour.
    portrait_step_forward(4);
    EXPECT_EQ(x(4), 320);
    EXPECT_EQ(players[4].stage_pos[1], 496);
    EXPECT_EQ(portrait(4).user_flag, 1);
    EXPECT_TRUE(colour_is(4, 0, 255));
    EXPECT_EQ(ticks_until_idle(), 16);
    EXPECT_TRUE(colour_is(4, 255, 255));

    // The second entry takes 384, one step of 64 right of the first, and the first is sent to 256
    // at 8 a tick, so it arrives after 8 ticks.
    portrait_step_forward(7);
    EXPECT_EQ(x(7), 384);
    EXPECT_EQ(players[4].stage_target[0], 256);
    EXPECT_EQ(players[4].stage_velocity[0], -8);
    int slide = 0, dim = 0;
    // Each counter keeps the first tick its condition held, and 0 means not yet.
    for (int t = 1; t <= 20; ++t) {
        animate_portraits();
        if (!slide && players[4].stage_velocity[0] == 0) slide = t;
        if (!dim && players[4].portrait_effect == EffectIdle) dim = t;
    }
    EXPECT_EQ(slide, 9);  // reaching 256 exactly does not stop it: the next tick overshoots and snaps back
    EXPECT_EQ(dim, 10);
    EXPECT_EQ(x(4), 256);
    EXPECT_TRUE(colour_is(4, 255, 95));
    EXPECT_TRUE(colour_is(7, 255, 255));
}

TEST_F(StageTest, NewcomersEnterFurtherRightTheMoreAreShown) {
    const float want[7] = {320, 384, 448, 512, 576, 576, 640};
    for (int n = 0; n < 7; ++n) {
        portrait_step_forward(n + 1);
        EXPECT_EQ(x(n + 1), want[n]) << n << " shown before";
        EXPECT_EQ(count_shown_portraits(), n + 1);
        ticks_until_idle();
    }
}

TEST_F(StageTest, ASpeakerOnStageBrightensAndTheOthersDim) {
    portrait_step_forward(2);
    ticks_until_idle();
    portrait_step_forward(3);
    ticks_until_idle();
    ASSERT_TRUE(colour_is(2, 255, 95));
    const float before = x(2);
    // A speaker already on stage is not entered again: it gets Brighten and the others get Dim,
    // and both finish in 10 ticks.
    portrait_step_forward(2);
    EXPECT_EQ(players[2].portrait_effect, EffectBrighten);
    EXPECT_EQ(players[3].portrait_effect, EffectDim);
    EXPECT_EQ(ticks_until_idle(), 10);
    EXPECT_TRUE(colour_is(2, 255, 255));
    EXPECT_TRUE(colour_is(3, 255, 95));
    EXPECT_EQ(x(2), before);  // nobody moves
}

TEST_F(StageTest, TheVictimComesInFromBlackAndLeavesThroughBlack) {
    talk_queue_push(12, 5, 5, -1, 255, 0, 0);
    portrait_step_forward(5);
    EXPECT_EQ(players[5].darkened, 1);
    EXPECT_TRUE(colour_is(5, 0, 0));
    int alpha_full = 0, colour_full = 0;
    for (int t = 1; t <= 60; ++t) {
        animate_portraits();
        if (!alpha_full && portrait(5).alpha == 255) alpha_full = t;
        if (!colour_full && portrait(5).red == 255) colour_full = t;
        if (t < 47) {
            EXPECT_TRUE(portraits_busy()) << t;
        }
    }
    EXPECT_EQ(alpha_full, 16);
    EXPECT_EQ(colour_full, 47);
    EXPECT_FALSE(portraits_busy());

    talk_queue_clear();
    portrait_step_forward(6);  // an ordinary line: an ordinary entry
    EXPECT_EQ(players[6].darkened, 0);
    ticks_until_idle();
    portraits_fade_out_all();
    EXPECT_EQ(players[5].portrait_effect, EffectLeaveDark);
    EXPECT_EQ(players[6].portrait_effect, EffectLeave);
    // Dark first (95 down to 0 at 8 a tick: 12 ticks), then the fade (16 ticks).
    int black = 0;
    int ticks = 0;
    while (portraits_busy() && ticks < 200) {
        animate_portraits();
        ++ticks;
        // When the colour reaches 0, the alpha has already dropped by 16, so the first fade tick
        // overlaps the last dark tick and the total is 12 + 15, not 12 + 16.
        if (!black && portrait(5).red == 0) {
            black = ticks;
            EXPECT_EQ(portrait(5).alpha, 255 - 16);
        }
    }
    EXPECT_EQ(black, 12);
    EXPECT_EQ(ticks, 12 + 15);
    EXPECT_EQ(portrait(5).user_flag, 0);
    EXPECT_EQ(portrait(6).user_flag, 0);
    EXPECT_EQ(count_shown_portraits(), 0);
}

TEST_F(StageTest, TheHumanNobodyAndTheNarrator) {
    portrait_step_forward(3);
    ticks_until_idle();
    // Slot 0, slots out of range and the empty slot 14 add no portrait and start no effect, and
    // neither does a player with in_game 0.
    for (int slot : {0, -1, 16, 255, 12 + 2}) portrait_step_forward(slot);  // 14: no player in that slot
    EXPECT_EQ(count_shown_portraits(), 1);
    EXPECT_FALSE(portraits_busy());
    players[9].in_game = 0;
    portrait_step_forward(9);
    EXPECT_EQ(count_shown_portraits(), 1);

    portrait_step_forward(narrator);  // only dims
    EXPECT_EQ(players[3].portrait_effect, EffectDim);
    EXPECT_EQ(players[3].stage_velocity[0], 0);
    EXPECT_EQ(ticks_until_idle(), 10);
    EXPECT_EQ(count_shown_portraits(), 1);
}

TEST_F(StageTest, DimLiftsAColourBelowItsLevelAtOnce) {
    talk_queue_push(14, 5, 5, -1, 255, 0, 0);
    portrait_step_forward(5);
    for (int t = 0; t < 20; ++t) animate_portraits();  // alpha full, colour at 40
    ASSERT_LT(portrait(5).red, 95);
    // Dim does not count down from below its level: one tick sets the colour to 95 and the effect
    // to Idle.
    set_portrait_effect(5, EffectDim);
    animate_portraits();
    EXPECT_TRUE(colour_is(5, 255, 95));
    EXPECT_EQ(players[5].portrait_effect, EffectIdle);
}

TEST_F(StageTest, RapidModeShortensSlidesAndEffects) {
    // In rapid mode the slide runs at 16 a tick, so the 64 pixels take 4 ticks and the velocity
    // drops to 0 on tick 5, the same overshoot tick as in normal mode.
    rapid_mode = 1;
    portrait_step_forward(1);
    EXPECT_EQ(ticks_until_idle(), 2);  // Enter: 128 then 255
    portrait_step_forward(2);
    EXPECT_EQ(players[1].stage_velocity[0], -16);
    int slide = 0;
    for (int t = 1; t <= 10 && !slide; ++t) {
        animate_portraits();
        if (players[1].stage_velocity[0] == 0) slide = t;
    }
    EXPECT_EQ(slide, 5);
    EXPECT_EQ(x(1), 256);
}

TEST_F(StageTest, EffectLengthsFromTheirStartColours) {
    struct Case {
        int effect;
        int16_t alpha, colour;  // start, set by hand unless the effect sets it
        int ticks;
        bool busy;  // holds the talk while it runs
    };
    // busy is read right after set_portrait_effect, and only EnterSlow leaves it false. LeaveDark
    // darkens 255 at 8 a tick for 32 ticks, then fades.
    const Case cases[] = {
        {EffectEnter, 0, 255, 16, true},     {EffectEnterSlow, 0, 255, 32, false}, {EffectEnterDark, 0, 0, 47, true},
        {EffectLeave, 255, 255, 16, true},   {EffectBrighten, 255, 95, 10, true},  {EffectDim, 255, 255, 10, true},
        {EffectLeaveDark, 255, 255, 32 + 15, true},  // the fade starts on the tick the colour reaches black
    };
    for (const Case& c : cases) {
        PlayerState& p = players[8];
        p.portrait.user_flag = 1;
        set_sprite_colour(p.portrait, c.alpha, c.colour, c.colour, c.colour);
        set_portrait_effect(8, c.effect);
        EXPECT_EQ(portraits_busy(), c.busy ? 1 : 0) << c.effect;
        int n = 0;
        while (p.portrait_effect != EffectIdle && n < 200) {
            animate_portraits();
            ++n;
        }
        EXPECT_EQ(n, c.ticks) << "effect " << c.effect;
        p.portrait.user_flag = 0;
    }
}

TEST_F(StageTest, TheCastCardsOfTheEnding) {
    // portrait_appear enters slowly at 320 with its foot at 480, 16 above a normal entry, and does
    // not slide the others.
    portrait_appear(4);
    EXPECT_EQ(x(4), 320);
    EXPECT_EQ(players[4].stage_pos[1], 480);
    EXPECT_EQ(players[4].portrait_effect, EffectEnterSlow);
    EXPECT_FALSE(portraits_busy());  // a slow entry never holds the talk
    portrait_appear(6);
    EXPECT_EQ(x(4), 320);  // the others stay where they are
    const int16_t alpha = portrait(4).alpha;
    portrait_appear(4);  // already shown: nothing
    EXPECT_EQ(portrait(4).alpha, alpha);
    for (int slot : {0, narrator}) portrait_appear(slot);
    EXPECT_EQ(count_shown_portraits(), 2);
}

TEST_F(StageTest, PortraitsAreDrawnFromTheirFootAndBackdropCellsClamp) {
    portrait_step_forward(10);
    ticks_until_idle();
    headless_quad_count = 0;
    draw_portraits();
    ASSERT_EQ(headless_quad_count, 1);
    const LoggedQuad& q = headless_quads[0];
    // The quad is centred on x and rises 448 from the foot: 320 - 128 and 496 - 448 for the 256 by
    // 512 portrait.
    EXPECT_EQ(q.x, 320 - 128);
    EXPECT_EQ(q.y, 496 - 448);
    EXPECT_EQ(q.w, 256);
    EXPECT_EQ(q.h, 512);
    // The sheet is 8 cells by 2: u0 gives the column and v0 the row, so slot 10 is row 1, column
    // 2. The 0.01 guards against a float just below a whole step.
    EXPECT_EQ(int(q.u0 * 8 + 0.01f) + 8 * int(q.v0 * 2 + 0.01f), 10);
    EXPECT_EQ(q.argb, argb(255, 255, 255, 255));

    setup_backdrop();
    struct Case {
        int in, out;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{7, 3}}) {
        set_backdrop_cell(c.in);
        EXPECT_EQ(backdrop_cell, c.out) << c.in;
    }
    set_backdrop_cell(2);
    headless_quad_count = 0;
    draw_backdrop();
    ASSERT_EQ(headless_quad_count, 1);
    EXPECT_EQ(headless_quads[0].x, -16);
    EXPECT_EQ(headless_quads[0].y, -96);
    EXPECT_EQ(headless_quads[0].w, 768);
    // The backdrop sheet is 2 by 2, so cell 2 is the left cell of the second row.
    EXPECT_EQ(int(headless_quads[0].u0 * 2) + 2 * int(headless_quads[0].v0 * 2), 2);
}
