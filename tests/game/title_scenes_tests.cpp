// The Loading, PreTitle and Title scenes on the headless layer, from the program's first tick: the
// loading steps behind their bar, the fades, the title menus and the countdown to the mode chosen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <functional>
#include <string>

#include "platform/encoding.hpp"
#include "platform/files.hpp"
#include "platform/sound.hpp"
#include "scenes/scenes.hpp"
#include "tests/game/whole_game.hpp"
#include "ui/title_menus.hpp"

static std::string sj(const char* utf8) {
    char out[256];
    EXPECT_TRUE(utf8_to_sjis(utf8, out, sizeof out)) << utf8;
    return out;
}

// Each test runs in its own working directory (the game reads wav/ and writes keyconfig.txt there),
// with the built bitmaps and effects as the resource folder.
class TitleScenesTest : public ::testing::Test {
protected:
    std::string old_dir;
    std::string dir = std::string(TEST_TMP_DIR) + "/scenes_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();

    void SetUp() override {
        setup_headless_game_platform();
        ASSERT_EQ(init_audio(), 0);
        backend_set_resource_dir(RESOURCE_DIR);
        rapid_mode = 0;
        debug_display = 0;
        char cwd[1024];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_dir = cwd;
        clear_dir();
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_EQ(symlink(MUSIC_DIR, "wav"), 0);
    }
    void TearDown() override {
        joystick_enabled = 0;
        headless_joystick_present = false;
        release_resources();
        shutdown_platform();
        backend_set_resource_dir("resources/");
        EXPECT_EQ(chdir(old_dir.c_str()), 0);
        clear_dir();
    }
    // Removes the test's folder and what the test put in it (files and links only).
    void clear_dir() const {
        for (const char* sub : {"/res", ""}) {
            const std::string d = dir + sub;
            if (DIR* h = opendir(d.c_str())) {
                while (dirent* e = readdir(h))
                    if (e->d_name[0] != '.') unlink((d + "/" + e->d_name).c_str());
                closedir(h);
            }
            rmdir(d.c_str());
        }
    }
    // A resource folder with every built resource but the one named.
    void resources_without(const char* missing) const {
        const std::string res = dir + "/res";
        mkdir(res.c_str(), 0755);
        DIR* h = opendir(RESOURCE_DIR);
        ASSERT_NE(h, nullptr);
        while (dirent* e = readdir(h)) {
            if (e->d_name[0] == '.' || std::strcmp(e->d_name, missing) == 0) continue;
            symlink((std::string(RESOURCE_DIR) + e->d_name).c_str(), (res + "/" + e->d_name).c_str());
        }
        closedir(h);
        backend_set_resource_dir((res + "/").c_str());
    }

    static void tick(std::initializer_list<int> keys = {}) { game_tick_with_keys(keys); }
    // Ticks until the condition holds after a tick; the number of ticks taken, or -1.
    static int ticks_until(const std::function<bool()>& done, int max_ticks = 400) {
        for (int t = 1; t <= max_ticks; ++t) {
            tick();
            if (done()) return t;
        }
        return -1;
    }
    static int theme_playing() { return backend_playing_instances(sound_segments[TitleTheme]); }
    static int open_count() {
        int n = 0;
        for (const MessageWindow& w : message_windows) n += w.in_use;
        return n;
    }
    static void finished_game() {
        last_game_result.winner = WinnerWerewolves;
        last_game_result.player[0] = 5;
        last_game_result.day[0] = 0;
        last_game_result.cause[0] = Attacked;
        last_game_result.role[0] = FirstVictim;
    }

    // The first seven ticks of the program: Loading hands over to the PreTitle.
    static void load() {
        for (int t = 0; t < 7; ++t) tick();
        ASSERT_EQ(current_scene, PreTitle);
    }
    // From the start of the program to the pre-title menu, then the item chosen. A last game is put
    // on record after the loading, which starts the records afresh.
    static void to_title_menu_item(int item, bool last_game = false) {
        load();
        if (last_game) finished_game();
        ASSERT_TRUE(wait_for_menu(TitleMenu));
        for (int k = 0; k < item; ++k) press_and_let_go(KeyDown);
        press_and_let_go(KeySpace);
    }
    static void to_mode_menu() {
        to_title_menu_item(0);
        ASSERT_TRUE(wait_for_menu(ModeMenu));
    }
    // On the mode menu: the item, and for free play the role; then the yes/no prompt focused.
    static void ask_for_mode(int item, int role = 0) {
        ASSERT_TRUE(choose_line(ModeMenu, item));
        if (item == 1) {
            ASSERT_TRUE(choose_line(RoleMenu, role));
        }
        ASSERT_TRUE(wait_for_menu(YesNo));
    }
};

// ---- Loading ----------------------------------------------------------------------------------------

TEST_F(TitleScenesTest, LoadingTakesSevenTicksBehindAGrowingBar) {
    for (int t = 1; t <= 7; ++t) {
        SCOPED_TRACE(t);
        tick();
        EXPECT_EQ(loading_step, t);
        EXPECT_EQ(current_scene, t < 7 ? Loading : PreTitle);
        int bars = 0;
        for (int f = 0; f < headless_fill_count; ++f) {
            const LoggedFill& b = headless_fills[f];
            if (b.y != 448) continue;
            ++bars;
            EXPECT_EQ(b.x, 0);
            EXPECT_EQ(b.w, 106 * t);
            EXPECT_EQ(b.h, 16);
            EXPECT_EQ(b.argb, 0xFFFFFFFFu);
        }
        EXPECT_EQ(bars, 1);
        EXPECT_EQ(std::string(headless_last_text), sj(t == 6 ? "読み込み中...完了" : "読み込み中..."));
        EXPECT_EQ(headless_counts.presents, t);
    }
    EXPECT_EQ(headless_counts.messages_shown, 0);
    for (Texture* t : {spare_drawbox_texture, glyph_sheet_word1.texture, glyph_sheet_word2.texture, window_frame_sheet.texture,
                       kana_font_sheet.texture, kanji_font_sheet.texture, portrait_texture, backdrop_sprite.texture,
                       logo_sprite.texture})
        EXPECT_NE(t, nullptr);
    for (int id = 0; id < sound_count; ++id) EXPECT_NE(sound_segments[id], nullptr) << id;
    EXPECT_EQ(access("keyconfig.txt", F_OK), 0);  // read, then written at once

    tick();  // the eighth tick enters the PreTitle
    EXPECT_EQ(current_scene, PreTitle);
    EXPECT_TRUE(fade_counters[FadeIn].active);
    EXPECT_EQ(loading_step, 7);
}

// The saved key configuration is read after the enter hook has reset the map, and written again at
// once: a file larger than the bound, not as the game writes it, gives way to one that is.
TEST_F(TitleScenesTest, LoadingReadsTheSavedKeyConfigurationAndRewritesIt) {
    const std::string saved = "0004\r\n0400";
    for (const std::string& text : {saved, saved + std::string(player_file_limit, ' ') + "0709"}) {
        SCOPED_TRACE(text.size());
        TearDown();
        SetUp();
        std::FILE* f = std::fopen("keyconfig.txt", "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        joystick_button_map[7] = 3;  // left from before: the enter hook resets it
        load();
        EXPECT_EQ(joystick_button_map[0], 4);
        EXPECT_EQ(joystick_button_map[4], 0);
        EXPECT_EQ(joystick_button_map[7], 7);
        struct stat st;
        ASSERT_EQ(stat("keyconfig.txt", &st), 0);
        EXPECT_EQ(st.st_size, 94);
    }
}

// A resource that cannot be loaded: its box, the rest of the tick as usual, the Exit scene next.
TEST_F(TitleScenesTest, AMissingResourceEndsTheProgramAfterItsTick) {
    struct Case {
        const char* missing;  // from the resource folder; "wav" is the music folder
        int tick;
        const char* message;  // text / caption
    };
    const Case cases[] = {
        {"101.bmp", 1, "テクスチャの読み込みに失敗 / char"},  {"104.bmp", 1, "テクスチャの読み込みに失敗 / word1"},
        {"105.bmp", 1, "テクスチャの読み込みに失敗 / word2"}, {"272.bmp", 1, "テクスチャの読み込みに失敗 / bgar"},
        {"273.bmp", 1, "テクスチャの読み込みに失敗 / bgar"},  {"286.bmp", 1, "テクスチャの読み込みに失敗 / ti"},
        {"wav", 2, "sodund / sound"},                         {"282.wav", 2, "sound / sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        TearDown();
        SetUp();
        if (std::strcmp(c.missing, "wav") == 0)
            unlink("wav");
        else
            resources_without(c.missing);
        for (int t = 1; t <= c.tick; ++t) tick();
        EXPECT_EQ(headless_counts.messages_shown, 1);
        EXPECT_EQ(std::string(headless_last_message), sj(c.message));
        EXPECT_EQ(current_scene, Exit);
        EXPECT_EQ(loading_step, c.tick);                  // the tick finished its step
        EXPECT_EQ(headless_counts.presents, c.tick);      // and drew its frame
        if (c.tick == 1) {  // loading goes on with the next texture
            EXPECT_EQ(glyph_sheet_word2.texture != nullptr, std::strcmp(c.missing, "105.bmp") != 0);
            EXPECT_EQ(kanji_font_sheet.texture != nullptr, std::strcmp(c.missing, "273.bmp") != 0);
        }
        EXPECT_LT(scene_table[current_scene](), 0);       // the next tick ends the program
    }
}

// Escape once the sheets are loaded, then はい on the quit question: an orderly quit.
static int quit_script_tick = 0;
static bool answer_yes_to_the_quit_question() {
    const int t = ++quit_script_tick;
    input_set_key(KeyEscape, t == 20);
    input_set_key(KeyUp, t == 22);
    input_set_key(KeySpace, t == 24);
    return true;
}

// Whoever started the game must see a start that ended on a missing resource: status 1 for each kind,
// where an orderly quit gives 0.
TEST_F(TitleScenesTest, AStartEndingOnAMissingResourceExitsWithStatusOne) {
    struct Case {
        const char* what;
        const char* missing;  // from the resource folder; "wav" is the music folder, "font" the font
        int status;
    };
    const Case cases[] = {
        {"a font sheet", "273.bmp", 1},   {"the portrait sheet", "287.bmp", 1}, {"the backdrop sheet", "286.bmp", 1},
        {"a sound effect", "130.wav", 1}, {"a spare effect", "284.wav", 1},     {"the music", "wav", 1},
        {"the font", "font", 1},          {"nothing: Escape answered yes", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (std::strcmp(c.missing, "wav") == 0)
            unlink("wav");
        else if (std::strcmp(c.missing, "font") == 0)
            headless_font_present = false;
        else if (c.missing[0] != '\0')
            resources_without(c.missing);
        if (c.status == 0) {
            quit_script_tick = 0;
            platform_hooks.window_active = answer_yes_to_the_quit_question;
        }
        EXPECT_EQ(app_main(), c.status);
        platform_hooks.window_active = nullptr;
        EXPECT_EQ(headless_counts.messages_shown, c.status);
        EXPECT_FALSE(backend_window_exists());
        if (c.status == 0) {
            EXPECT_EQ(quit_script_tick, 24);  // ended by the answer, in its tick
        }
    }
}

// What saves cut short left beside the three files goes at start, before they are read (a start a
// minute and a half after they were left).
static time_t ninety_seconds_on() { return std::time(nullptr) + 90; }

TEST_F(TitleScenesTest, TheStartRemovesLeftoverTemporaryFiles) {
    set_records_folder((dir + "/").c_str());
    const std::string own = std::to_string(long(::getpid()));
    const std::string gone = "2147483647";  // no process has this id
    const std::string leftovers[] = {"keyconfig.txt." + gone + ".tmp", "result.txt." + own + ".tmp",
                                     "ending.txt." + gone + ".tmp"};
    for (const std::string& name : leftovers) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("half a save", f);
        std::fclose(f);
    }
    time_t (*const clock)() = sweep_clock;
    sweep_clock = ninety_seconds_on;
    load();
    sweep_clock = clock;
    for (const std::string& name : leftovers) EXPECT_NE(access(name.c_str(), F_OK), 0) << name;
    EXPECT_EQ(access("result.txt", F_OK), 0);
    EXPECT_EQ(access("keyconfig.txt", F_OK), 0);
}

// ---- PreTitle ---------------------------------------------------------------------------------------

TEST_F(TitleScenesTest, ThePreTitleFadesInThenPlaysTheThemeAndOpensTheTitleMenu) {
    struct Case {
        int rapid;
        int fade_ticks;
    };
    for (const Case c : {Case{0, 17}, Case{1, 3}}) {
        SCOPED_TRACE(c.rapid);
        TearDown();
        SetUp();
        load();
        rapid_mode = uint8_t(c.rapid);
        std::memcpy(name_entry, "\x83\x41", 2);
        name_entry_length = 2;
        ending_requested = 1;
        for (int t = 1; t < c.fade_ticks; ++t) {
            tick();
            ASSERT_EQ(open_count(), 0) << t;
            ASSERT_EQ(theme_playing(), 0) << t;
        }
        EXPECT_EQ(name_entry[0], 0);  // the entry hook cleared what was left
        EXPECT_EQ(name_entry_length, 0);
        EXPECT_EQ(ending_requested, 0);
        tick();
        EXPECT_EQ(theme_playing(), 1);
        EXPECT_EQ(focused_menu_kind(), TitleMenu);
        EXPECT_EQ(message_windows[find_focused_window()].cursor, 0);
        EXPECT_EQ(open_count(), 1);
        EXPECT_FALSE(fade_counters[FadeIn].active);
        EXPECT_EQ(fade_overlay.alpha, 0);
    }
}

// The pre-title screen shows the title backdrop, under the logo, from its first frame on.
TEST_F(TitleScenesTest, ThePreTitleDrawsTheTitleBackdropUnderTheLogo) {
    load();
    tick();
    int backdrop = -1, logo = -1;
    for (int q = 0; q < headless_quad_count; ++q) {
        if (headless_quads[q].texture == backdrop_sprite.texture && backdrop < 0) backdrop = q;
        if (headless_quads[q].texture == logo_sprite.texture && logo < 0) logo = q;
    }
    ASSERT_GE(backdrop, 0);
    ASSERT_GT(logo, backdrop);
    EXPECT_NEAR(headless_quads[backdrop].u0, 0.5f, 0.01f);  // cell 3 of the 2 x 2 sheet
    EXPECT_NEAR(headless_quads[backdrop].v0, 0.5f, 0.01f);
    const LoggedQuad& last = headless_quads[headless_quad_count - 1];
    EXPECT_EQ(last.texture, nullptr);  // the fade overlay last
    EXPECT_EQ(last.w, 1024);
}

// "スタート" fades out into the Title with the theme still playing; the Title fades in and shows the
// last game's page (when there is one), the mode menu and the welcome, in that order.
TEST_F(TitleScenesTest, StartLeadsToTheTitleWhichOpensItsMenusAfterTheFadeIn) {
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last);
        TearDown();
        SetUp();
        to_title_menu_item(0, last);  // ends with one tick of the fade-out
        ASSERT_EQ(current_scene, PreTitle);
        EXPECT_EQ(open_count(), 0);
        EXPECT_EQ(ticks_until([] { return current_scene == Title; }), 15);  // the fade's 17th step
        EXPECT_EQ(theme_playing(), 1);
        EXPECT_EQ(ticks_until([] { return open_count() > 0; }), 17);
        EXPECT_EQ(theme_playing(), 1);
        int slot = 0;
        if (last) {
            EXPECT_EQ(message_windows[slot].role, RecordsWindow);
            EXPECT_EQ(std::string(message_windows[slot].text[0]), sj("前回の結果"));
            EXPECT_EQ(message_windows[slot].has_focus, 0);
            ++slot;
        }
        EXPECT_EQ(message_windows[slot].role, MenuWindow);
        EXPECT_EQ(message_windows[slot].kind, ModeMenu);
        EXPECT_EQ(message_windows[slot].has_focus, 1);
        ++slot;
        EXPECT_EQ(message_windows[slot].role, SystemMessageWindow);
        EXPECT_EQ(message_windows[slot].subject, 25);
        EXPECT_EQ(open_count(), slot + 1);
    }
}

TEST_F(TitleScenesTest, TheLastGameItemLeadsToTheEndingWithTheSoundsStopped) {
    to_title_menu_item(3, true);
    EXPECT_EQ(ticks_until([] { return current_scene != PreTitle; }), 15);
    EXPECT_EQ(current_scene, Ending);
    EXPECT_EQ(theme_playing(), 0);
}

// From the program's first tick through the title, a whole game with a human werewolf (whose nights
// have a piece of their own) and the Ending, back to the title menu: each of the four pieces is heard,
// and at no tick do two play at once.
TEST_F(TitleScenesTest, EveryPieceIsHeardAndNeverTwoAtOnceFromTheTitleThroughAGameAndItsEnding) {
    game_srand(5);
    to_mode_menu();
    ask_for_mode(1, Werewolf);
    ASSERT_TRUE(choose_line(YesNo, 0));
    GameWatch w;
    for (int t = 0; t < 600 && current_scene == Title; ++t) {
        tick();
        ++w.ticks;
        watch_music(w);
    }
    ASSERT_EQ(current_scene, Game);
    play_game_to_its_end(w, 5);
    ASSERT_TRUE(w.finished) << w.ticks;
    // The Ending cut short with Cancel, pressed every other tick, then the pre-title's fade-in.
    for (int t = 0; t < 8000 && focused_menu_kind() != TitleMenu; ++t) {
        tick(current_scene == Ending && t % 2 == 0 ? std::initializer_list<int>{KeyShift} : std::initializer_list<int>{});
        ++w.ticks;
        watch_music(w);
    }
    ASSERT_EQ(focused_menu_kind(), TitleMenu);
    for (const std::string& f : w.faults) ADD_FAILURE() << f;
    for (int id = TitleTheme; id <= EndingTheme; ++id) EXPECT_TRUE(w.music_heard[id]) << "piece " << id;
    EXPECT_EQ(theme_playing(), 1);  // the title theme again, and nothing else
    for (int id = WerewolfTheme; id <= EndingTheme; ++id) EXPECT_EQ(backend_playing_instances(sound_segments[id]), 0) << id;
}

// The key configuration screen through the controller: after Decide moves to button 0, button 0
// decides, and the end item writes the file.
TEST_F(TitleScenesTest, AReassignedControllerButtonActsOnTheNextTick) {
    joystick_enabled = 1;
    headless_joystick_present = true;
    auto pad = [](int button) {
        headless_joystick.buttons[button] = 0x80;
        tick();
        headless_joystick.buttons[button] = 0;
        tick();
    };
    to_title_menu_item(2);
    ASSERT_EQ(focused_menu_kind(), KeyConfig);
    pad(4);  // the controller's button 4 decides: "決定" waits for its new button
    ASSERT_EQ(key_config_step.value, 2);
    pad(0);
    EXPECT_EQ(joystick_button_map[4], 0);
    EXPECT_EQ(joystick_button_map[0], 4);
    tick();
    pad(9);  // any key after "設定しました。"
    ASSERT_EQ(key_config_step.value, 1);
    press_and_let_go(KeyDown);
    press_and_let_go(KeyDown);
    press_and_let_go(KeyDown);
    pad(4);  // button 4 now moves the cursor left: nothing on this list
    EXPECT_EQ(focused_menu_kind(), KeyConfig);
    pad(0);  // button 0 decides "コンフィグ終了"
    EXPECT_EQ(focused_menu_kind(), TitleMenu);
    std::FILE* f = std::fopen("keyconfig.txt", "rb");
    ASSERT_NE(f, nullptr);
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, 12, f), size_t(12));
    std::fclose(f);
    EXPECT_STREQ(text, "0004\r\n0101\r\n");
}

// ---- Title: the countdown -------------------------------------------------------------------------

// A mode confirmed and left alone: the fade-out starts on the 21st tick after the confirmation and
// takes its first step at once; the mode's scene follows 16 ticks later (2 in rapid mode).
TEST_F(TitleScenesTest, AConfirmedModeWaitsTwentyOneTicksThenFadesOut) {
    struct Case {
        const char* what;
        int item, role, rapid;
        int scene, mode;
    };
    const Case cases[] = {
        {"arcade", 0, 0, 0, Game, Arcade},
        {"free play as hunter", 1, Hunter, 0, Game, FreePlay},
        {"authority, rapid", 2, 0, 1, Game, Authority},
        {"back to the title", 4, 0, 0, PreTitle, ModeBackToTitle},
        {"quit, rapid", 5, 0, 1, Exit, ModeQuit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        to_mode_menu();
        rapid_mode = uint8_t(c.rapid);
        ask_for_mode(c.item, c.role);
        tick({KeySpace});  // はい
        ASSERT_TRUE(start_countdown.active);
        EXPECT_EQ(game_mode, c.mode);
        for (int t = 1; t <= 20; ++t) {
            tick();
            ASSERT_FALSE(fade_counters[FadeOut].active) << t;
        }
        tick();  // the 21st
        EXPECT_FALSE(start_countdown.active);
        EXPECT_TRUE(fade_counters[FadeOut].active);
        EXPECT_EQ(fade_overlay.alpha, c.rapid ? 128 : 16);
        EXPECT_EQ(open_count(), 0);
        const int fade = c.rapid ? 2 : 16;
        for (int t = 1; t < fade; ++t) {
            tick();
            ASSERT_EQ(current_scene, Title) << t;
        }
        EXPECT_EQ(theme_playing(), 1);
        tick();
        EXPECT_EQ(current_scene, c.scene);
        EXPECT_EQ(theme_playing(), 0);
        if (c.item == 1) {
            EXPECT_EQ(chosen_role, c.role);
        }
    }
}

// Cancel within the countdown takes the choice back: the mode menu returns with the notice.
TEST_F(TitleScenesTest, CancelTenTicksIntoTheCountdownReturnsToTheModeMenu) {
    to_mode_menu();
    ask_for_mode(0);
    tick({KeySpace});
    ASSERT_TRUE(start_countdown.active);
    for (int t = 1; t < 10; ++t) tick();
    tick({KeyShift});
    EXPECT_FALSE(start_countdown.active);
    EXPECT_EQ(focused_menu_kind(), ModeMenu);
    EXPECT_EQ(message_windows[find_focused_window()].cursor, 0);
    int messages = 0, subject = -1;
    for (const MessageWindow& w : message_windows)
        if (w.in_use && w.role == SystemMessageWindow) ++messages, subject = w.subject;
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(subject, 39);
    EXPECT_EQ(open_count(), 2);
    EXPECT_EQ(game_mode, Arcade);  // nothing else changes
    EXPECT_EQ(theme_playing(), 1);
    for (int t = 0; t < 60; ++t) tick();
    EXPECT_EQ(current_scene, Title);
    EXPECT_FALSE(fade_counters[FadeOut].active);

    // and a mode may be chosen again
    ask_for_mode(2);
    tick({KeySpace});
    EXPECT_EQ(ticks_until([] { return current_scene != Title; }), 37);
    EXPECT_EQ(current_scene, Game);
    EXPECT_EQ(game_mode, Authority);
}

// While the countdown runs the windows get no input: Shift is the only key that counts.
TEST_F(TitleScenesTest, TheCountdownTakesNoOtherKeys) {
    to_mode_menu();
    ask_for_mode(4);
    tick({KeySpace});
    for (int t = 1; t <= 20; ++t) tick({t % 2 ? KeyDown : KeySpace});
    EXPECT_EQ(open_count(), 0);
    EXPECT_EQ(ticks_until([] { return current_scene != Title; }), 17);
    EXPECT_EQ(current_scene, PreTitle);
}
