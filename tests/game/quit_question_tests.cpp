// Escape's question over the real scenes on the headless layer, ticked as the program ticks them (through
// the pacing, which asks it): while it is open no scene runs, so nothing of the game moves, its sixteen
// window slots included; いいえ goes back to the scene as it was, はい ends the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenes/scenes.hpp"
#include "tests/game/whole_game.hpp"
#include "ui/quit_question.hpp"

class QuitQuestionScenesTest : public ::testing::Test {
protected:
    std::string old_dir;
    std::string dir = std::string(TEST_TMP_DIR) + "/quit_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();

    void SetUp() override {
        start_program();
        char cwd[1024];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_dir = cwd;
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        unlink("wav");
        ASSERT_EQ(symlink(MUSIC_DIR, "wav"), 0);
    }
    void TearDown() override {
        platform_hooks = PlatformHooks{nullptr, nullptr};
        release_resources();
        shutdown_platform();
        backend_set_resource_dir("resources/");
        unlink("wav");
        unlink("keyconfig.txt");
        EXPECT_EQ(chdir(old_dir.c_str()), 0);
        rmdir(dir.c_str());
    }

    // The program as it starts: its first tick is the Loading scene's.
    static void start_program() {
        release_resources();
        shutdown_platform();
        setup_headless_game_platform();
        ASSERT_EQ(init_audio(), 0);
        backend_set_resource_dir(RESOURCE_DIR);
        rapid_mode = 0;
    }

    // One tick as the program runs it, with these keys down; its status.
    static int32_t frame_tick(std::initializer_list<int> keys = {}) {
        for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
        for (int k : keys) input_set_key(k, true);
        headless_clock_ms += 17;
        return run_frame_tick();
    }
};

// Everything of the game a tick can move.
struct GameState {
    std::vector<unsigned char> bytes;
    static void add(std::vector<unsigned char>& to, const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        to.insert(to.end(), b, b + n);
    }
    static GameState now() {
        GameState s;
        add(s.bytes, message_windows, sizeof message_windows);
        add(s.bytes, players, sizeof players);
        add(s.bytes, fade_counters, sizeof fade_counters);
        add(s.bytes, &game_step, sizeof game_step);
        add(s.bytes, &start_countdown, sizeof start_countdown);
        add(s.bytes, &loading_step, sizeof loading_step);
        add(s.bytes, &current_scene, sizeof current_scene);
        add(s.bytes, &previous_scene, sizeof previous_scene);
        add(s.bytes, &rapid_mode, sizeof rapid_mode);
        return s;
    }
};

struct SceneCase {
    const char* name;
    std::function<bool()> arrive;  // brings the program to the moment Escape is pressed
    uint8_t scene;
};

static bool pretitle_fading_in() {
    for (int t = 0; t < 7; ++t) game_tick_with_keys({});
    for (int t = 0; t < 3; ++t) game_tick_with_keys({});
    return current_scene == PreTitle && fade_counters[FadeIn].active;
}

static bool title_menus_open() {
    for (int t = 0; t < 7; ++t) game_tick_with_keys({});
    if (!wait_for_menu(TitleMenu)) return false;
    press_and_let_go(KeySpace);
    return wait_for_menu(ModeMenu);
}

// A game under way, a line of talk half shown.
static bool game_line_being_shown() {
    for (int t = 0; t < 7; ++t) game_tick_with_keys({});
    if (!start_game_from_title(7, Arcade, 0)) return false;
    for (int t = 0; t < 2000; ++t) {
        const int slot = find_focused_window();
        if (slot >= 0 && message_windows[slot].role == TalkWindow && !message_windows[slot].text_complete &&
            message_windows[slot].revealed[0] > 4)
            return true;
        game_tick_with_keys({});
    }
    return false;
}

TEST_F(QuitQuestionScenesTest, InEverySceneTheGameWaitsWhileItIsOpenAndGoesOnAfterNo) {
    const SceneCase cases[] = {
        {"the pre-title screen fading in", pretitle_fading_in, PreTitle},
        {"the title's menus", title_menus_open, Title},
        {"a line of talk being typed", game_line_being_shown, Game},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        start_program();
        ASSERT_TRUE(c.arrive());
        ASSERT_EQ(current_scene, c.scene);
        frame_tick();
        ASSERT_EQ(frame_tick({KeyEscape}), 0);
        ASSERT_EQ(quit_question_open, 1);
        const GameState before = GameState::now();
        const int scene_frames = headless_counts.clears;
        // Keys the scene would act on (Skip confirms lines, Left and Right turn pages) reach only the
        // question, which takes none of them.
        for (int t = 0; t < 60; ++t) ASSERT_EQ(frame_tick(t % 2 ? std::initializer_list<int>{KeyCtrl, KeyLeft}
                                                                : std::initializer_list<int>{KeyCtrl, KeyRight}),
                                               0);
        EXPECT_EQ(headless_counts.clears, scene_frames);
        EXPECT_TRUE(GameState::now().bytes == before.bytes) << "the game moved under the question";
        frame_tick();
        frame_tick({KeyEscape});
        EXPECT_EQ(quit_question_open, 0);
        EXPECT_TRUE(GameState::now().bytes == before.bytes);
        frame_tick();
        EXPECT_EQ(headless_counts.clears, scene_frames + 1);  // the scene draws again
        EXPECT_EQ(current_scene, c.scene);
    }
}

TEST_F(QuitQuestionScenesTest, EscapeOnTheFirstTickAsksOnceTheFontIsThere) {
    ASSERT_EQ(current_scene, Loading);
    ASSERT_EQ(frame_tick({KeyEscape}), 0);  // the Loading scene's first tick loads the sheets
    EXPECT_EQ(quit_question_open, 0);
    EXPECT_EQ(loading_step, 1);
    ASSERT_EQ(frame_tick({KeyEscape}), 0);
    EXPECT_EQ(quit_question_open, 1);
    EXPECT_EQ(loading_step, 1);  // Loading waits too
    frame_tick({KeyEscape, KeyUp});
    ASSERT_EQ(quit_question_cursor, QuitItemYes);
    frame_tick();
    EXPECT_LT(frame_tick({KeySpace}), 0);  // はい: the Exit scene ran, the loop ends
    EXPECT_EQ(current_scene, Exit);
}

// The whole program on the headless layer, with keys pressed by tick number.
struct Script {
    int tick;
    std::vector<int> keys;
    bool close;  // the window's close box
};
static std::vector<Script> script;
static int script_tick = 0;

static bool scripted_keys() {
    ++script_tick;
    for (const Script& s : script) {
        if (s.tick != script_tick) continue;
        for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
        for (int k : s.keys) input_set_key(k, true);
        if (s.close) headless_close_requested = true;
    }
    if (script_tick > 3000) headless_close_requested = true;  // a script that went wrong still ends
    return true;
}

TEST_F(QuitQuestionScenesTest, TheProgramEndsWithStatusZeroOnYesOrTheCloseBoxAndNotOnNo) {
    struct Case {
        const char* name;
        std::vector<Script> steps;
        uint8_t scene_at_end;
        int ticks_at_end;  // the tick at which the loop ended
    } cases[] = {
        {"はい", {{60, {KeyEscape}, false}, {61, {}, false}, {62, {KeyUp}, false}, {63, {}, false},
                  {64, {KeySpace}, false}},
         Exit, 64},
        {"the close box with the question open", {{60, {KeyEscape}, false}, {70, {}, true}}, PreTitle, 70},
        {"いいえ, and the game goes on to the title menu", {{60, {KeyEscape}, false}, {61, {}, false},
                                                      {62, {KeySpace}, false}, {63, {}, false}, {400, {}, true}},
         PreTitle, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless_reset();
        backend_set_resource_dir(RESOURCE_DIR);
        for (int k = 0; k < input_key_count; ++k) input_set_key(k, false);
        script = c.steps;
        script_tick = 0;
        platform_hooks.window_active = scripted_keys;
        headless_clock_ms = 1;
        EXPECT_EQ(app_main(), 0);
        platform_hooks.window_active = nullptr;
        EXPECT_EQ(script_tick, c.ticks_at_end);
        EXPECT_EQ(current_scene, c.scene_at_end);
        EXPECT_FALSE(backend_window_exists());
        EXPECT_EQ(headless_counts.textures_loaded, headless_counts.textures_destroyed);
        if (c.scene_at_end == PreTitle && c.ticks_at_end == 400) {
            EXPECT_EQ(focused_menu_kind(), TitleMenu);
        }
    }
}
