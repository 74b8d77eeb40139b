/*
 * These tests cover two things: a running 16-bit counter, and the screen fades built on the same
 * stepping. counter_start arms a counter only when it is not already running. counter_step adds
 * the step each call and returns 1 on the call after the value reaches or passes the limit,
 * stopping the counter. The fade tests call fade_init, fade_setup and fade_start in that order,
 * then step a slot. Both slots move the one shared fade_overlay.alpha, clamped to 0..255. The last
 * test draws that overlay on the headless backend and reads the quad it logs.
 */
#include <vector>

#include "tests/platform/headless_fixture.hpp"

// The second start is ignored: the value stays at 5 + 1 = 6.
TEST(FrameCounterTest, StartDoesNotTouchARunningCounter) {
    FrameCounter c{};
    counter_start(c, 5);
    counter_step(c, 1, 100);
    counter_start(c, 0);
    EXPECT_EQ(c.value, 6);
    EXPECT_EQ(c.active, 1);
}

// Traces: {0,1,2,3} reaches 2 on call 2 and ends on call 3. {0,16,255,17} passes 255 with 256 on
// call 16 and ends on call 17. {240,1,240,1} and {300,16,255,1} start at or past the limit and end
// at once. {0,-4,-10,4} counts down through -4, -8 and -12, ending on call 4.
TEST(FrameCounterTest, EndsOnTheCallAfterReachingTheLimit) {
    struct Case {
        int16_t start, step, limit;
        int ending_call;
    } cases[] = {
        {0, 1, 2, 3},      {0, 1, 20, 21},   {0, 16, 255, 17}, {0, 128, 255, 3},
        {0, 32, 255, 9},   {0, 8, 255, 33},  {0, 2, 255, 129}, {240, 1, 240, 1},
        {300, 16, 255, 1}, {10, -1, 0, 11},  {0, -4, -10, 4},
    };
    for (const Case& c : cases) {
        FrameCounter counter{};
        counter_start(counter, c.start);
        int call = 0;
        int result = 0;
        // The cap of 1000 calls stops the loop if a counter never ends.
        while (result == 0 && call < 1000) {
            result = counter_step(counter, c.step, c.limit);
            ++call;
        }
        EXPECT_EQ(call, c.ending_call) << c.start << " by " << c.step << " to " << c.limit;
        EXPECT_EQ(counter.active, 0);
        EXPECT_EQ(counter_step(counter, c.step, c.limit), 0);  // a stopped counter does nothing
    }
}

// With a zero step no direction is known, so being at the limit does not end the counter, unlike
// {240,1,240,1} above.
TEST(FrameCounterTest, StepZeroNeverEndsEvenAtTheLimit) {
    FrameCounter c{};
    counter_start(c, 20);
    EXPECT_EQ(counter_step(c, 0, 20), 0);
    EXPECT_EQ(c.active, 1);
}

TEST(FrameCounterTest, InRangeWhileRunning) {
    FrameCounter c{};
    counter_start(c, 0);
    for (int call = 1; call <= 21; ++call) {
        EXPECT_EQ(counter_in_range(c, 0, 20), 1) << call;
        // Call 21 is the one after 20 is reached; only then does counter_in_range turn 0.
        EXPECT_EQ(counter_step(c, 1, 20), call == 21 ? 1 : 0);
    }
    EXPECT_EQ(counter_in_range(c, 0, 20), 0);
}

TEST(FrameCounterTest, ValueWrapsAtSixteenBits) {
    // Short of a limit near the top, an addition wraps to negative values and the counter runs on.
    FrameCounter c{};
    counter_start(c, 32760);
    // 32760 + 10 = 32770 wraps to 32770 - 65536 = -32766, which is below the limit, so the counter
    // keeps running.
    EXPECT_EQ(counter_step(c, 10, 32767), 0);
    EXPECT_EQ(c.value, -32766);
    EXPECT_EQ(counter_step(c, 10, 32767), 0);
    EXPECT_EQ(c.value, -32756);
    EXPECT_EQ(c.active, 1);
}

// Resets every fade and sets the slot to colour 0 at start_alpha. It then steps until fade_step
// ends or 300 calls pass, recording the alpha after each call. ending_call stays 0 if the fade
// never ends.
static std::vector<int> run_fade(int slot, int direction, int16_t step, int16_t start_alpha, int* ending_call) {
    fade_init();
    fade_setup(slot, 0, start_alpha);
    fade_start(slot);
    std::vector<int> alphas;
    *ending_call = 0;
    for (int call = 1; call <= 300 && *ending_call == 0; ++call) {
        if (fade_step(slot, direction, step)) *ending_call = call;
        alphas.push_back(fade_overlay.alpha);
    }
    return alphas;
}

// Alpha falls by 16 per call: 255 - 16 = 239 after call 1, and 255 - 16 x 15 = 15 after call 15.
TEST(FadeTest, FadeInBySixteen) {
    int ending = 0;
    const std::vector<int> alphas = run_fade(FadeIn, 0, 16, 255, &ending);
    EXPECT_EQ(ending, 17);
    ASSERT_EQ(alphas.size(), 17u);
    EXPECT_EQ(alphas[0], 239);
    EXPECT_EQ(alphas[14], 15);
    EXPECT_EQ(alphas[15], 0);  // clamped from -1
    EXPECT_EQ(alphas[16], 0);
}

// 0 + 128 = 128, then 256 is clamped to 255. The fade ends on call 3, as in the counter case
// {0,128,255,3}.
TEST(FadeTest, FadeOutBy128) {
    int ending = 0;
    const std::vector<int> alphas = run_fade(FadeOut, 1, 128, 0, &ending);
    EXPECT_EQ(ending, 3);
    EXPECT_EQ(alphas, (std::vector<int>{128, 255, 255}));
}

// Counts match the counter cases from 0 to 255 for the same step, whatever the starting alpha.
TEST(FadeTest, LengthDependsOnlyOnTheStep) {
    struct Case {
        int16_t step;
        int calls;
    } cases[] = {{16, 17}, {128, 3}, {32, 9}, {8, 33}, {2, 129}};
    for (const Case& c : cases) {
        int from_covered = 0, from_half = 0;
        run_fade(FadeIn, 0, c.step, 255, &from_covered);
        run_fade(FadeIn, 0, c.step, 100, &from_half);
        EXPECT_EQ(from_covered, c.calls) << c.step;
        EXPECT_EQ(from_half, c.calls) << c.step;
    }
}

// Colour 1 paints the overlay white; colour 7 matches no colour.
TEST(FadeTest, SetupStopsARunningFade) {
    fade_init();
    fade_setup(FadeIn, 0, 255);
    fade_start(FadeIn);
    fade_step(FadeIn, 0, 16);
    fade_setup(FadeIn, 1, 200);
    EXPECT_EQ(fade_counters[FadeIn].active, 0);
    EXPECT_EQ(fade_step(FadeIn, 0, 16), 0);
    EXPECT_EQ(fade_overlay.alpha, 200);
    EXPECT_EQ(fade_overlay.red, 255);  // white now
    fade_setup(FadeIn, 7, 10);         // an unknown colour leaves the overlay alone
    EXPECT_EQ(fade_overlay.alpha, 200);
}

// The counts, 17 for step 16 and 33 for step 8, are the same as when each slot runs alone.
TEST(FadeTest, BothSlotsMoveTheOneAlphaEachEndingOnItsOwnCount) {
    fade_init();
    fade_setup(FadeIn, 0, 128);
    fade_start(FadeIn);
    fade_setup(FadeOut, 0, 128);
    fade_start(FadeOut);
    int in_end = 0, out_end = 0;
    for (int call = 1; call <= 40; ++call) {
        if (fade_step(FadeIn, 0, 16)) in_end = call;
        if (fade_step(FadeOut, 1, 8)) out_end = call;
    }
    EXPECT_EQ(in_end, 17);
    EXPECT_EQ(out_end, 33);
}

class FadeDrawTest : public HeadlessTest {};

// begin_frame must come before fade_draw so the quad is logged within a frame. Blend 0 is the
// normal blend the test name names.
TEST_F(FadeDrawTest, OverlayCoversTheScreenInNormalBlend) {
    fade_setup(FadeOut, 1, 77);
    begin_frame(96, 96, 96);
    fade_draw();
    ASSERT_EQ(headless_quad_count, 1);
    const LoggedQuad& q = headless_quads[0];
    EXPECT_EQ(q.texture, nullptr);
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 0);
    EXPECT_GE(q.w, 640);
    EXPECT_GE(q.h, 480);
    EXPECT_EQ(q.argb, argb(77, 255, 255, 255));
    EXPECT_EQ(q.blend, 0);
    end_frame();
}
