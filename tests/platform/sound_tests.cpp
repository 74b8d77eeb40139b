/*
 * Tests the game's sound table against the headless backend. Each test builds its own folder of
 * tiny wave files under the names the loaders look for, moves into that folder, and points the
 * resource directory at it before audio starts. The cases cover repeated plays, ids out of range
 * or not yet loaded, loading that halts at a missing file, and unloading twice.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/platform/headless_fixture.hpp"

// A tiny RIFF wave: enough for the loaders.
static void write_wav(const std::string& path) {
    // A header and four bytes of data: the loaders need a well-formed file, not an audible sound.
    const unsigned char wav[48] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                   16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0,
                                   2, 0, 16, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(wav, 1, sizeof wav, f);
    std::fclose(f);
}

class SoundTest : public HeadlessTest {
protected:
    // One folder per test: ctest runs the tests in parallel.
    std::string dir = std::string(TEST_TMP_DIR) + "/sound_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The working directory from before SetUp, restored in TearDown so later tests resolve paths
    // from where they started.
    char old_cwd[4096];
    void SetUp() override {
        HeadlessTest::SetUp();
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/wav").c_str(), 0755);
        mkdir((dir + "/resources").c_str(), 0755);
        for (const char* name : music_file_names) write_wav(dir + "/" + name);
        for (uint16_t id : sound_resource_ids) write_wav(dir + "/resources/" + std::to_string(id) + ".wav");
        // The directory is saved before chdir, and the resource dir is set after it because
        // "resources/" is relative to the test folder.
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        backend_set_resource_dir("resources/");
        ASSERT_EQ(init_audio(), 0);
    }
    // The base teardown runs while still inside the test folder; only then is the old directory
    // restored.
    void TearDown() override {
        HeadlessTest::TearDown();
        ASSERT_EQ(chdir(old_cwd), 0);
    }
};

TEST_F(SoundTest, EveryPlayIsANewInstanceUntilStopped) {
    ASSERT_EQ(load_all_sounds(), 0);
    play_sound(CursorSound);
    play_sound(CursorSound);
    EXPECT_EQ(backend_playing_instances(sound_segments[CursorSound]), 2);
    play_sound(VillageTheme);
    EXPECT_EQ(backend_playing_instances(sound_segments[VillageTheme]), 1);
    stop_all_sounds();
    EXPECT_EQ(backend_playing_instances(sound_segments[CursorSound]), 0);
    EXPECT_EQ(backend_playing_instances(sound_segments[VillageTheme]), 0);
    stop_all_sounds();  // nothing playing: no effect
}

TEST_F(SoundTest, OutOfRangeOrUnloadedDoesNothing) {
    // The int8_t cast keeps -1 and -128 negative; the zero count below shows that none of these
    // ids, nor the unloaded one, reached the backend.
    for (int id : {-1, 11, 100, -128}) play_sound(int8_t(id));
    play_sound(DecideSound);  // not loaded yet
    EXPECT_EQ(headless_counts.sounds_played, 0);
}

TEST_F(SoundTest, AMissingMusicFileStopsTheLoadingWithOneBox) {
    std::remove("wav/002_jinrou_theme.wav");
    // Loading goes in order and stops at the first missing file: slots up to WerewolfTheme - 1 are
    // filled, and WerewolfTheme and every later slot stay null.
    EXPECT_LT(load_all_sounds(), 0);
    EXPECT_EQ(headless_counts.messages_shown, 1);
    EXPECT_STREQ(headless_last_message, "sodund / sound");
    EXPECT_EQ(current_scene, Exit);
    EXPECT_NE(sound_segments[TitleTheme], nullptr);
    EXPECT_NE(sound_segments[WerewolfTheme - 1], nullptr);
    for (int id = WerewolfTheme; id < sound_count; ++id) EXPECT_EQ(sound_segments[id], nullptr) << id;
}

TEST_F(SoundTest, AMissingEffectSaysSound) {
    std::remove("resources/132.wav");
    EXPECT_LT(load_all_sounds(), 0);
    EXPECT_STREQ(headless_last_message, "sound / sound");
    EXPECT_NE(sound_segments[CursorSound], nullptr);
    EXPECT_EQ(sound_segments[CancelSound], nullptr);
}

TEST_F(SoundTest, UnloadingTwiceIsSafe) {
    ASSERT_EQ(load_all_sounds(), 0);
    // Unloading nulls every slot, so a second unload and a later play find nothing to act on.
    unload_all_sounds();
    for (SoundData* s : sound_segments) EXPECT_EQ(s, nullptr);
    unload_all_sounds();
    play_sound(CursorSound);
    EXPECT_EQ(headless_counts.sounds_played, 0);
}
