#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/files.hpp"
#include "tests/bytes_read.hpp"
#include "tests/platform/headless_fixture.hpp"

class InputTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        joystick_enabled = 1;
        headless_joystick_present = true;
        headless_joystick = JoystickState{};
        headless_joystick.hat = -1;
        find_joystick();
    }
    static void tick_with_controller(const JoystickState& js) {
        headless_joystick = js;
        tick_with_keys({});
    }
    static JoystickState pad() {
        JoystickState js{};
        js.hat = -1;
        return js;
    }
};

TEST_F(InputTest, PressHoldReleaseEdges) {
    const int expected[] = {1, 3, 3, 2, 0};
    const bool space[] = {true, true, true, false, false};
    for (int i = 0; i < 5; ++i) {
        tick_with_keys(space[i] ? std::initializer_list<int>{KeySpace} : std::initializer_list<int>{});
        EXPECT_EQ(button_state(Decide), expected[i]) << "tick " << i;
    }
}

// A key that goes down and up again between two ticks: one press, then its release, and no more.
TEST_F(InputTest, ATapBetweenTwoTicksIsOnePress) {
    struct Case {
        const char* name;
        int key;
        bool escape;
    } cases[] = {
        {"Space", KeySpace, false},
        {"Escape", KeyEscape, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tick_at(headless_clock_ms + 17);
        input_set_key(c.key, true);
        input_set_key(c.key, false);
        poll_input();
        EXPECT_EQ(c.escape ? int(escape_pressed()) : button_state(Decide), 1);
        poll_input();
        EXPECT_EQ(c.escape ? int(escape_pressed()) : button_state(Decide), c.escape ? 0 : 2);
        poll_input();
        EXPECT_EQ(c.escape ? int(escape_pressed()) : button_state(Decide), 0);
    }
}

TEST_F(InputTest, ATapWhileTheWindowIsAwayIsNotKept) {
    headless_window_active = false;
    input_set_key(KeySpace, true);
    input_set_key(KeySpace, false);
    tick_at(17);
    headless_window_active = true;
    tick_at(34);
    EXPECT_EQ(button_state(Decide), 0);
}

TEST_F(InputTest, AMaskAnswersForAnyOfItsBits) {
    tick_with_keys({KeyLeft});
    tick_with_keys({KeyRight});
    EXPECT_EQ(button_state(Left | Right), 3);
    EXPECT_EQ(button_state(Left), 2);
    EXPECT_EQ(button_state(Right), 1);
}

TEST_F(InputTest, KeyboardTableProducesItsBits) {
    const int bit_of_key[] = {Left, Up, Right, Down, Decide, Skip, Cancel, 1 << 7, 1 << 8, 1 << 9, 1 << 10,
                              1 << 11, 1 << 12, 1 << 13, 1 << 14};
    for (int key = 0; key < 15; ++key) {
        tick_with_keys({key});
        EXPECT_EQ(buttons_now, bit_of_key[key]) << "key " << key;
    }
}

TEST_F(InputTest, KeyboardAndControllerShareOneBit) {
    JoystickState js = pad();
    js.buttons[4] = 0x80;
    headless_joystick = js;
    tick_with_keys({KeySpace});
    EXPECT_EQ(buttons_now, Decide);
    tick_with_keys({});  // controller alone: still held
    EXPECT_EQ(button_state(Decide), 3);
}

TEST_F(InputTest, AxisThresholds) {
    struct Case {
        int x, y;
        int32_t bits;
    } cases[] = {
        {-900, 0, 0}, {-901, 0, Left}, {900, 0, 0}, {901, 0, Right},
        {0, -900, 0}, {0, -901, Up},   {0, 900, 0}, {0, 1000, Down},
        {-1000, 1000, Left | Down},
    };
    for (const Case& c : cases) {
        JoystickState js = pad();
        js.x = c.x;
        js.y = c.y;
        tick_with_controller(js);
        EXPECT_EQ(buttons_now, c.bits) << c.x << "," << c.y;
    }
}

TEST_F(InputTest, OnlyThePureHatDirectionsCount) {
    struct Case {
        int hat;
        int32_t bits;
    } cases[] = {{-1, 0}, {0, Up}, {4500, 0}, {9000, Right}, {13500, 0}, {18000, Down}, {22500, 0}, {27000, Left}, {31500, 0}};
    for (const Case& c : cases) {
        JoystickState js = pad();
        js.hat = c.hat;
        tick_with_controller(js);
        EXPECT_EQ(buttons_now, c.bits) << "hat " << c.hat;
    }
}

TEST_F(InputTest, AxisAndHatTogetherGiveOneLeft) {
    JoystickState js = pad();
    js.x = -950;
    js.hat = 27000;
    tick_with_controller(js);
    EXPECT_EQ(buttons_now, Left);
}

TEST_F(InputTest, ControllerButtonsGoThroughTheMap) {
    JoystickState js = pad();
    js.buttons[6] = 0x80;
    tick_with_controller(js);
    EXPECT_EQ(buttons_now, Cancel);
    js = pad();
    js.buttons[7] = 0x80;
    tick_with_controller(js);
    EXPECT_EQ(buttons_now, 1 << 7);
    js = pad();
    js.buttons[15] = 0x80;  // never read
    tick_with_controller(js);
    EXPECT_EQ(buttons_now, 0);

    joystick_button_map[4] = 6;
    joystick_button_map[6] = 4;
    js = pad();
    js.buttons[6] = 0x80;
    tick_with_controller(js);
    EXPECT_EQ(buttons_now, Decide);
    js = pad();
    js.buttons[4] = 0x80;
    tick_with_controller(js);
    EXPECT_EQ(buttons_now, Cancel);
}

TEST_F(InputTest, AnUnreadableControllerGivesNoInputButTheKeyboardStillWorks) {
    JoystickState js = pad();
    js.buttons[4] = 0x80;
    headless_joystick_readable = false;
    headless_joystick = js;
    tick_with_keys({KeyShift});
    EXPECT_EQ(buttons_now, Cancel);
}

TEST_F(InputTest, NoControllerAttachedMeansKeyboardAlone) {
    release_direct_input();
    headless_joystick_present = false;
    joystick_enabled = 1;
    EXPECT_EQ(find_joystick(), 0);  // not a failure
    EXPECT_LT(setup_joystick(), 0);
}

// --- keyconfig.txt ---

class KeyConfigTest : public HeadlessTest {
protected:
    void TearDown() override {
        read_file_bytes = ::read;
        bytes_before_failure = -1;
        HeadlessTest::TearDown();
    }
    // One file per test: ctest runs the tests in parallel.
    std::string path = std::string(TEST_TMP_DIR) + "/keyconfig_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    void write_file(const std::string& text) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::string read_file() {
        std::string s;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return "<missing>";
        int c;
        while ((c = std::fgetc(f)) != EOF) s += char(c);
        std::fclose(f);
        return s;
    }
};

TEST_F(KeyConfigTest, IdentityMapIsWrittenInItsExactForm) {
    ASSERT_TRUE(save_key_config_to(path.c_str()));
    const std::string text = read_file();
    EXPECT_EQ(text.size(), 94u);
    EXPECT_EQ(text.substr(0, 14), "0000\r\n0101\r\n02");
    EXPECT_EQ(text.substr(text.size() - 6), "\r\n1515");
}

TEST_F(KeyConfigTest, RoundTripKeepsAChangedMap) {
    joystick_button_map[4] = 6;
    joystick_button_map[6] = 4;
    ASSERT_TRUE(save_key_config_to(path.c_str()));
    reset_key_mapping();
    load_key_config_from(path.c_str());
    EXPECT_EQ(joystick_button_map[4], 6);
    EXPECT_EQ(joystick_button_map[6], 4);
    EXPECT_EQ(joystick_button_map[5], 5);
    EXPECT_EQ(read_file().substr(24, 10), "0406\r\n0505");
}

TEST_F(KeyConfigTest, WordsAreReadByTheirFirstFourCharacters) {
    struct Case {
        const char* file;
        int entry, value;  // the entry that changes, or -1 when the map must stay the identity
    } cases[] = {
        {"0007", 0, 7},
        {"  0312\n", 3, 12},
        {"0003trailing-characters-of-any-length-are-harmless", 0, 3},
        {"9999", -1, 0},
        {"0120", -1, 0},
        {"-101", -1, 0},
        {"15", 15, 0},     // a short word: its missing parts read as empty, that is 0
        {"7", 7, 0},
        {"1x09", 1, 9},    // a part stops at its first non-digit
        {"", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        reset_key_mapping();
        write_file(c.file);
        load_key_config_from(path.c_str());
        for (int i = 0; i < 16; ++i) EXPECT_EQ(joystick_button_map[i], i == c.entry ? c.value : i) << "entry " << i;
    }
}

TEST_F(KeyConfigTest, AMissingFileIsCreatedEmptyAndKeepsTheMap) {
    std::remove(path.c_str());
    joystick_button_map[2] = 9;
    load_key_config_from(path.c_str());
    EXPECT_EQ(joystick_button_map[2], 9);
    EXPECT_EQ(read_file(), "");
}

TEST_F(KeyConfigTest, LaterWordsOverrideEarlierOnes) {
    write_file("0007\r\n0008\r\n0102");
    load_key_config_from(path.c_str());
    EXPECT_EQ(joystick_button_map[0], 8);
    EXPECT_EQ(joystick_button_map[1], 2);
}

// A file larger than the bound is not as the game writes it: only the words wholly within the bound
// count (one cut by it could name another entry), the other entries keep the identity, and nothing past
// the bound is read. The gigabytes are sparse: they cost no disk, and the word past them is not read.
TEST_F(KeyConfigTest, AFileLargerThanTheBoundIsReadOnlyToIt) {
    const size_t bound = player_file_limit;
    struct Case {
        const char* name;
        std::string start;  // the file's first bytes
        off_t tail_at;      // where " 0309" is written after them, making the file larger than the bound
        std::vector<std::pair<int, int>> changed;  // the entries read; the rest stay the identity
    };
    const Case cases[] = {
        {"a good start padded past the bound", "0004\r\n0400" + std::string(bound, ' '), 0, {{0, 4}, {4, 0}}},
        {"a word that ends at the bound", std::string(bound - 4, ' ') + "0102", 0, {{1, 2}}},
        {"a word cut by the bound", std::string(bound - 2, ' ') + "0102", 0, {}},
        {"a word past 2 GiB of NUL characters", "0007 ", (off_t(1) << 31) + 5, {{0, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path.c_str());
        write_file(c.start);
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const off_t tail_at = c.tail_at > 0 ? c.tail_at : off_t(c.start.size());
        ASSERT_EQ(::pwrite(fd, " 0309", 5, tail_at), 5);
        ::close(fd);
        reset_key_mapping();
        const long long taken = bytes_read_by([&] { load_key_config_from(path.c_str()); });
        EXPECT_EQ(taken, (long long)(bound) + 1);  // the bound, and one byte to tell a larger file
        for (int i = 0; i < 16; ++i) {
            int expected = i;
            for (const auto& [entry, value] : c.changed)
                if (entry == i) expected = value;
            EXPECT_EQ(joystick_button_map[i], expected) << "entry " << i;
        }
    }
    std::remove(path.c_str());
}

// A folder or a named pipe in the file's place is passed over like a missing file (a pipe must not
// block the start), and saving over either fails without touching it.
TEST_F(KeyConfigTest, AFileThatIsNoRegularFileIsIgnoredAndNotReplaced) {
    struct Case {
        const char* name;
        int (*make)(const char*);
    } cases[] = {
        {"folder", [](const char* p) { return ::mkdir(p, 0755); }},
        {"pipe", [](const char* p) { return ::mkfifo(p, 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path.c_str());
        ASSERT_EQ(c.make(path.c_str()), 0);
        joystick_button_map[2] = 9;
        load_key_config_from(path.c_str());
        EXPECT_EQ(joystick_button_map[2], 9);
        EXPECT_FALSE(save_key_config_to(path.c_str()));
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        ::rmdir(path.c_str());
        std::remove(path.c_str());
        reset_key_mapping();
    }
}

// The game's own save, of keyconfig.txt in the working folder, says when it could not keep the map.
TEST_F(KeyConfigTest, AFailedSaveIsReportedOnStandardError) {
    const std::string dir = std::string(TEST_TMP_DIR) + "/keyconfig_save_fails";
    ::mkdir(dir.c_str(), 0755);
    ::mkdir((dir + "/keyconfig.txt").c_str(), 0755);
    char old_dir[1024];
    ASSERT_NE(::getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    ::testing::internal::CaptureStderr();
    save_key_config();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(::chdir(old_dir), 0);
    EXPECT_NE(said.find("keyconfig.txt could not be saved"), std::string::npos) << said;
}

// A read error at start: the words wholly read before it count, and the start's rewrite leaves the
// file as it is, for a later start to read whole; the player's own map, begun in the key configuration,
// replaces it. A file read whole is rewritten at start as ever.
TEST_F(KeyConfigTest, AFileCutShortByAReadErrorIsNotReplacedAtStart) {
    const std::string dir = std::string(TEST_TMP_DIR) + "/keyconfig_read_error";
    ::mkdir(dir.c_str(), 0755);
    path = dir + "/keyconfig.txt";
    // Buttons 4 and 6 swapped, lines ending in LF alone, which a rewrite makes CR LF: "0406" at bytes
    // 20..23, "0505" at 25..28, "0604" at 30..33.
    std::string file;
    for (int i = 0; i < 16; ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "%02d%02d", i, i == 4 ? 6 : i == 6 ? 4 : i);
        file += std::string(word) + (i < 15 ? "\n" : "");
    }
    struct Case {
        const char* what;
        long long failure_at;  // bytes read before the error; -1 none
        int entry4, entry6;    // the map the start leaves
    };
    const Case cases[] = {
        {"at the first read", 0, 4, 6},
        {"in entry 5's word: entry 4 read, the rest not", 27, 6, 6},
        {"no error", -1, 6, 4},
    };
    char old_dir[1024];
    ASSERT_NE(::getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(file);
        reset_key_mapping();
        bytes_before_failure = c.failure_at;
        read_file_bytes = failing_read;
        load_key_config();
        read_file_bytes = ::read;
        bytes_before_failure = -1;
        save_key_config();
        for (int i = 0; i < 16; ++i) EXPECT_EQ(joystick_button_map[i], i == 4 ? c.entry4 : i == 6 ? c.entry6 : i) << i;
        const std::string on_disk = read_file();
        if (c.failure_at < 0) {
            EXPECT_EQ(on_disk.size(), 94u);
            EXPECT_EQ(on_disk.substr(24, 16), "0406\r\n0505\r\n0604");
        } else {
            EXPECT_EQ(on_disk, file);
        }
        // The key configuration: the player's map from the identity on, saved at its end.
        reset_key_mapping();
        joystick_button_map[1] = 2;
        joystick_button_map[2] = 1;
        save_key_config();
        EXPECT_EQ(read_file().substr(0, 22), "0000\r\n0102\r\n0201\r\n0303");
    }
    ASSERT_EQ(::chdir(old_dir), 0);
}
