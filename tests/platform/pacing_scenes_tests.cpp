#include "tests/platform/headless_fixture.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/message_window.hpp"
#include "ui/quit_question.hpp"

using PacingTest = HeadlessTest;

// A resource folder holding only bitmap 101, one for each test (ctest runs the tests in parallel).
static void use_fill_texture_fixture() {
    const std::string dir = std::string(TEST_TMP_DIR) + "/res_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    mkdir(dir.c_str(), 0755);
    backend_set_resource_dir(dir.c_str());
    std::FILE* f = std::fopen((dir + "101.bmp").c_str(), "wb");
    const unsigned char bmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24};
    std::fwrite(bmp, 1, sizeof bmp, f);
    std::fclose(f);
}

struct PacingCase {
    const char* name;
    uint32_t last_tick, remainder, now;
    bool ticks;
    uint32_t remainder_after;
};

TEST_F(PacingTest, ThreeUnitsPerMillisecondFiftyPerTick) {
    const PacingCase cases[] = {
        {"10 ms after a tick: 30 units, no tick", 1000, 0, 1010, false, 0},
        {"17 ms: 51 units, a tick, 1 carried", 1000, 0, 1017, true, 1},
        {"16 ms with 2 carried: exactly 50", 1000, 2, 1016, true, 0},
        {"100 ms stall with 20 carried: one tick, surplus dropped", 1000, 20, 1100, true, 20},
        {"clock wraps past 2^32", 0xFFFFFFF0u, 0, 0x00000001u, true, 1},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        last_tick_time = c.last_tick;
        tick_remainder = c.remainder;
        const int before = scene_log.ticks[Loading];
        headless_clock_ms = c.now;
        EXPECT_EQ(run_frame_tick(), 0);
        EXPECT_EQ(scene_log.ticks[Loading] - before, c.ticks ? 1 : 0);
        if (c.ticks) {
            EXPECT_EQ(tick_remainder, c.remainder_after);
            EXPECT_EQ(last_tick_time, c.now);
        } else {
            EXPECT_EQ(tick_remainder, c.remainder);  // nothing stored when no tick is due
            EXPECT_EQ(last_tick_time, c.last_tick);
        }
    }
}

TEST_F(PacingTest, FirstCallTicksAtOnceAndEntersLoading) {
    headless_clock_ms = 5000;
    EXPECT_EQ(run_frame_tick(), 0);
    EXPECT_EQ(scene_log.ticks[Loading], 1);
    EXPECT_EQ(scene_log.enters[Loading], 1);
    EXPECT_EQ(scene_log.leaves[Loading], 0);
}

TEST_F(PacingTest, SixtyTicksASecond) {
    int ran = 0;
    for (uint32_t t = 1; t <= 10000; ++t) {
        headless_clock_ms = t;
        const int before = scene_log.ticks[Loading];
        run_frame_tick();
        ran += scene_log.ticks[Loading] - before;
    }
    EXPECT_EQ(ran, 600);
}

TEST_F(PacingTest, IdleWaitEndsWhenTheNextTickIsDue) {
    headless_clock_ms = 1000;
    run_frame_tick();
    for (uint32_t t = 1000; t < 1100; ++t) {
        const uint32_t wait = ms_until_next_tick(t);
        const uint32_t units = (t - last_tick_time) * 3 + tick_remainder;
        if (units >= 50) {
            EXPECT_EQ(wait, 0u) << t;
        } else {
            // Waking after the wait finds a tick due, and not a millisecond later than needed.
            EXPECT_GE((t + wait - last_tick_time) * 3 + tick_remainder, 50u) << t;
            EXPECT_LT((t + wait - 1 - last_tick_time) * 3 + tick_remainder, 50u) << t;
        }
        if (units >= 50) {
            headless_clock_ms = t;
            run_frame_tick();
        }
    }
}

using SceneRulesTest = HeadlessTest;

TEST_F(SceneRulesTest, SwitchRunsLeaveThenEnterOnTheNextTick) {
    tick_at(17);
    scene_log.request = Title;
    tick_at(34);
    EXPECT_EQ(scene_log.leaves[Loading], 1);
    EXPECT_EQ(scene_log.enters[Title], 0);
    tick_at(51);
    EXPECT_EQ(scene_log.enters[Title], 1);
    EXPECT_EQ(scene_log.ticks[Title], 1);
    tick_at(68);
    EXPECT_EQ(scene_log.enters[Title], 1);
}

TEST_F(SceneRulesTest, SettingTheCurrentSceneRunsNoHooks) {
    tick_at(17);
    scene_log.request = Loading;
    tick_at(34);
    tick_at(51);
    EXPECT_EQ(scene_log.enters[Loading], 1);
    EXPECT_EQ(scene_log.leaves[Loading], 0);
}

TEST_F(SceneRulesTest, OnlyTheLastSetSceneOfATickCounts) {
    tick_at(17);
    set_scene(Title);
    set_scene(Game);
    tick_at(34);
    EXPECT_EQ(scene_log.ticks[Title], 0);
    EXPECT_EQ(scene_log.enters[Game], 1);
}

TEST_F(SceneRulesTest, ExitEndsTheLoopAndStaysForever) {
    tick_at(17);
    set_scene(Exit);
    headless_clock_ms = 34;
    EXPECT_LT(run_frame_tick(), 0);
    EXPECT_EQ(previous_scene, Exit);
    // Once Exit is entered every scene is "left" and none is "entered" again.
    current_scene = Title;
    EXPECT_EQ(scene_entered(), 0);
    EXPECT_EQ(scene_left(Title), 1);
    EXPECT_EQ(scene_left(Loading), 1);
    // A second Exit tick before the loop ends finds nothing left to release.
    current_scene = Exit;
    const int destroyed = headless_counts.textures_destroyed;
    EXPECT_LT(exit_update(), 0);
    EXPECT_EQ(headless_counts.textures_destroyed, destroyed);
}

TEST_F(SceneRulesTest, ExitReleasesTheSceneResourcesOnce) {
    ASSERT_EQ(backend_load_texture("/nonexistent"), nullptr);
    tick_at(17);
    use_fill_texture_fixture();
    ASSERT_EQ(load_texture_resource(101, &glyph_sheet_word1.texture), 0);
    ASSERT_EQ(load_texture_resource(101, &kanji_font_sheet.texture), 0);
    set_scene(Exit);
    headless_clock_ms = 34;
    EXPECT_LT(run_frame_tick(), 0);
    EXPECT_EQ(glyph_sheet_word1.texture, nullptr);
    EXPECT_EQ(kanji_font_sheet.texture, nullptr);
    EXPECT_EQ(headless_counts.textures_destroyed, 2);
}

// Escape's question is drawn in the game's own windows: it can open once the window font's sheets
// and the frame sheet are there (any bitmap stands for them on the headless layer).
class QuitQuestionTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        use_fill_texture_fixture();
        for (Sprite* s : {&kana_font_sheet, &kanji_font_sheet, &window_frame_sheet})
            ASSERT_EQ(load_texture_resource(101, &s->texture), 0);
        set_scene(Title);
        tick_with_keys({});
        ASSERT_EQ(scene_log.ticks[Title], 1);
    }
    // Presses Escape (let go of first, so that it is a fresh press): the question opens in that tick.
    void open_question() {
        tick_with_keys({});
        const int before = scene_log.ticks[Title];
        tick_with_keys({KeyEscape});
        ASSERT_EQ(quit_question_open, 1);
        ASSERT_EQ(scene_log.ticks[Title], before);
    }
};

TEST_F(QuitQuestionTest, OpensOnEscapeWithThePromptAndTheCursorOnNo) {
    const int held_before = headless_counts.frames_held;
    open_question();
    EXPECT_EQ(headless_counts.frames_held, held_before + 1);  // the picture under it kept once
    EXPECT_EQ(quit_question_cursor, QuitItemNo);
    const MessageWindow& q = quit_question_window();
    EXPECT_STREQ(q.text[0], "\x8am\x94""F");                                      // 確認
    EXPECT_STREQ(q.text[1], "\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H");  // 終了しますか？
    const MessageWindow& m = quit_question_menu();
    EXPECT_STREQ(m.text[0], "\x82\xcd\x82\xa2");              // はい
    EXPECT_STREQ(m.text[1], "\x82\xa2\x82\xa2\x82\xa6");      // いいえ
    EXPECT_EQ(m.cursor, 1);
}

TEST_F(QuitQuestionTest, TheSceneWaitsWhileTheQuestionIsOpenAndItsPictureStaysBeneath) {
    open_question();
    const int title_ticks = scene_log.ticks[Title];
    const int clears = headless_counts.clears;
    const int begun = headless_counts.held_frames_begun;
    for (int t = 0; t < 30; ++t) {
        tick_with_keys(t % 2 ? std::initializer_list<int>{KeyLeft} : std::initializer_list<int>{KeyRight});
        // Each tick draws the question over the kept picture, the dimming quad first.
        ASSERT_GT(headless_quad_count, 0);
        EXPECT_EQ(headless_quads[0].texture, nullptr);
        EXPECT_EQ(headless_quads[0].w, 640);
        EXPECT_EQ(headless_quads[0].h, 480);
    }
    EXPECT_EQ(scene_log.ticks[Title], title_ticks);
    EXPECT_EQ(headless_counts.clears, clears);  // no scene frame was drawn
    EXPECT_EQ(headless_counts.held_frames_begun, begun + 30);
    EXPECT_EQ(headless_counts.presents, clears + headless_counts.held_frames_begun);
    EXPECT_EQ(quit_question_open, 1);
}

TEST_F(QuitQuestionTest, EveryWayOfAnsweringNoLeavesTheSceneAsItWas) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> keys;  // one entry a tick, after the question opened
    } cases[] = {
        {"Decide on the default answer", {{KeySpace}}},
        {"Cancel", {{KeyShift}}},
        {"Escape pressed again", {{}, {KeyEscape}}},
        {"up and down again, then Decide", {{KeyUp}, {}, {KeyDown}, {}, {KeySpace}}},
        {"down twice wraps to no", {{KeyDown}, {}, {KeyDown}, {}, {KeySpace}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_question();
        const int title_ticks = scene_log.ticks[Title];
        for (size_t i = 0; i < c.keys.size(); ++i) {
            for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
            for (int k : c.keys[i]) input_set_key(k, true);
            EXPECT_TRUE(tick_at(headless_clock_ms + 17));
        }
        EXPECT_EQ(quit_question_open, 0);
        EXPECT_EQ(current_scene, Title);
        EXPECT_EQ(scene_log.ticks[Title], title_ticks);  // the answering tick is the question's too
        EXPECT_EQ(headless_quad_count, 0);               // that tick shows the kept picture alone
        tick_with_keys({});
        EXPECT_EQ(scene_log.ticks[Title], title_ticks + 1);  // and the scene goes on from the next
        EXPECT_EQ(scene_log.leaves[Title], 0);
    }
}

TEST_F(QuitQuestionTest, YesRunsTheExitSceneInTheAnsweringTick) {
    open_question();
    tick_with_keys({KeyUp});
    EXPECT_EQ(quit_question_cursor, QuitItemYes);
    tick_with_keys({});
    const int title_ticks = scene_log.ticks[Title];
    input_set_key(KeySpace, true);
    headless_clock_ms += 17;
    EXPECT_LT(run_frame_tick(), 0);
    EXPECT_EQ(current_scene, Exit);
    EXPECT_EQ(quit_question_open, 0);
    EXPECT_EQ(scene_log.ticks[Title], title_ticks);  // title_update did not run again
    EXPECT_EQ(scene_log.leaves[Title], 0);           // and its leave hook never runs
}

TEST_F(QuitQuestionTest, OnePressAsksOnce) {
    // Escape held after answering no with it does not ask again; a fresh press does.
    open_question();
    tick_with_keys({});
    tick_with_keys({KeyEscape});
    ASSERT_EQ(quit_question_open, 0);
    for (int t = 0; t < 5; ++t) tick_with_keys({KeyEscape});
    EXPECT_EQ(quit_question_open, 0);
    tick_with_keys({});
    tick_with_keys({KeyEscape});
    EXPECT_EQ(quit_question_open, 1);
}

TEST_F(QuitQuestionTest, EscapeBeforeTheFontIsLoadedAsksOnceItIs) {
    release_texture(kanji_font_sheet.texture);
    tick_with_keys({});
    const int title_ticks = scene_log.ticks[Title];
    tick_with_keys({KeyEscape});
    tick_with_keys({});
    EXPECT_EQ(quit_question_open, 0);
    EXPECT_EQ(scene_log.ticks[Title], title_ticks + 2);  // the game goes on meanwhile
    ASSERT_EQ(load_texture_resource(101, &kanji_font_sheet.texture), 0);
    tick_with_keys({});
    EXPECT_EQ(quit_question_open, 1);
    EXPECT_EQ(scene_log.ticks[Title], title_ticks + 2);
}

TEST_F(QuitQuestionTest, NothingIsAskedOnceTheProgramIsEnding) {
    tick_with_keys({});
    set_scene(Exit);
    input_set_key(KeyEscape, true);
    headless_clock_ms += 17;
    EXPECT_LT(run_frame_tick(), 0);
    EXPECT_EQ(quit_question_open, 0);
}

TEST_F(QuitQuestionTest, AnInactiveWindowAnswersNothing) {
    open_question();
    headless_window_active = false;
    tick_with_keys({KeySpace});
    tick_with_keys({KeyEscape});
    EXPECT_EQ(quit_question_open, 1);
    headless_window_active = true;
}

TEST_F(SceneRulesTest, AnInactiveWindowPressesNothing) {
    // A press seen on the last active tick must not repeat while the window is away.
    input_set_key(KeySpace, true);
    tick_at(17);
    ASSERT_EQ(button_state(Decide), 1);
    headless_window_active = false;
    for (uint32_t t = 34; t <= 85; t += 17) {
        tick_at(t);
        EXPECT_EQ(buttons_now, 0);
        EXPECT_EQ(buttons_prev, 0);
        EXPECT_EQ(button_state(Decide), 0);
    }
    headless_window_active = true;
    tick_at(102);
    EXPECT_EQ(button_state(Decide), 1);  // still held when the window comes back: a fresh press
}

TEST_F(SceneRulesTest, AMissingTextureShowsItsCaptionAndEndsThroughExit) {
    backend_set_resource_dir("/nonexistent/");
    tick_at(17);
    Texture* t = nullptr;
    EXPECT_LT(load_texture_resource(286, &t), 0);
    EXPECT_EQ(t, nullptr);
    report_texture_failure("ti");
    EXPECT_EQ(headless_counts.messages_shown, 1);
    EXPECT_STREQ(headless_last_message,
                 "\x83""e\x83N\x83X\x83`\x83\x83\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s / ti");
    EXPECT_EQ(current_scene, Exit);
    headless_clock_ms = 34;
    EXPECT_LT(run_frame_tick(), 0);
}

// The whole program on the headless layer: start-up, the loop, Escape answered yes, orderly exit.
class AppTest : public ::testing::Test {};

TEST_F(AppTest, StartsRunsAndEndsThroughExit) {
    // Only the fill texture is there: the Loading scene cannot load its sheets and ends the program
    // through the Exit scene, with a box for the sheet, as a start that failed.
    headless_reset();
    use_fill_texture_fixture();
    headless_clock_ms = 1;
    EXPECT_EQ(app_main(), 1);
    EXPECT_GT(headless_counts.messages_shown, 0);
    EXPECT_FALSE(backend_window_exists());
    EXPECT_EQ(drawbox_texture, nullptr);
    EXPECT_EQ(headless_counts.textures_loaded, headless_counts.textures_destroyed);
}

// A start that cannot go on shows its message box and ends with a failure status, before any frame.
TEST_F(AppTest, AMissingOrDamagedFillTextureOrFontEndsTheStartAsAFailure) {
    const char* drawbox_missing =
        "drawbox\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81""B / drawbox";
    const char* font_missing = "\x83t\x83H\x83\x93\x83g\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s / ipag.ttf";
    struct Case {
        const char* name;
        void (*arrange)();
        const char* message;
    } cases[] = {
        {"no resources", [] { backend_set_resource_dir("/nonexistent/"); }, drawbox_missing},
        // 54 bytes that claim 30000 x 30000 pixels: refused before anything decodes them.
        {"a header claiming a huge picture", [] {
             use_fill_texture_fixture();
             const std::string path = std::string(backend_resource_dir()) + "101.bmp";
             unsigned char bmp[54] = {'B', 'M', 54, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                      0x30, 0x75, 0, 0, 0x30, 0x75, 0, 0, 1, 0, 24};
             std::FILE* f = std::fopen(path.c_str(), "wb");
             std::fwrite(bmp, 1, sizeof bmp, f);
             std::fclose(f);
         }, drawbox_missing},
        {"no font", [] {
             use_fill_texture_fixture();
             headless_font_present = false;
         }, font_missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        c.arrange();
        EXPECT_EQ(app_main(), 1);
        EXPECT_EQ(headless_counts.messages_shown, 1);
        EXPECT_STREQ(headless_last_message, c.message);
        // Its line for stderr, which the box also shows where the desktop has no Japanese font.
        EXPECT_NE(headless_last_message_line[0], '\0');
        for (const char* p = headless_last_message_line; *p; ++p) EXPECT_LT(uint8_t(*p), 0x80) << headless_last_message_line;
        EXPECT_EQ(headless_counts.presents, 0);
        EXPECT_FALSE(backend_window_exists());
    }
}
