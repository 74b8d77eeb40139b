// The Ending scene tick by tick on the headless layer, driven by logical buttons: the cast cards of
// the last game, the staff roll, the jumps of Decide and Skip, Cancel, and the way back to PreTitle.
#include <filesystem>
#include <string>
#include <vector>

#include "data/text_tables.hpp"
#include "platform/backend.hpp"
#include "platform/encoding.hpp"
#include "platform/sound.hpp"
#include "scenes/ending_scene.hpp"
#include "scenes/scenes.hpp"
#include "tests/game/village_fixture.hpp"

static std::string utf8(const char* sjis) {
    char out[512];
    sjis_to_utf8(sjis, out, sizeof out);
    return out;
}

// One thing the Ending did to its windows on one tick, ticks counted from the tick of its first message.
struct WindowEvent {
    int tick;
    bool opened;  // false: closed (fading out, or gone at once)
    int message;
    bool operator==(const WindowEvent&) const = default;
};

inline void PrintTo(const WindowEvent& e, std::ostream* os) {
    *os << "{" << e.tick << (e.opened ? " open " : " close ") << e.message << "}";
}

// What a window showed when it opened, and the stage at that moment.
struct Card {
    int message;
    std::string line0, line1;
    std::vector<int> on_stage;  // slots whose portrait is shown
};

struct EndingRun {
    std::vector<WindowEvent> events;
    std::vector<Card> cards;
    int fade_out_tick = -1;  // the tick the fade-out began on
    int pretitle_tick = -1;  // the tick that set the PreTitle scene
};

static std::vector<int> on_stage() {
    std::vector<int> out;
    for (int i = 0; i < player_slot_count; ++i)
        if (players[i].portrait.user_flag == 1) out.push_back(i);
    return out;
}

// A card per row as the game writes the death log; cause and day by row, rows 12..15 free.
static DeathLog log_of(int winner, std::vector<std::vector<int>> rows) {
    DeathLog log{};
    log.winner = winner;
    for (int k = 0; k < 16; ++k) log.player[k] = log.day[k] = log.cause[k] = log.role[k] = -1;
    for (size_t k = 0; k < rows.size(); ++k) {
        log.player[k] = rows[k][0];
        log.day[k] = rows[k][1];
        log.cause[k] = rows[k][2];
        log.role[k] = rows[k][3];
    }
    return log;
}

class EndingTest : public VillageTest {
protected:
    std::filesystem::path home, dir;
    int ticks = 0;
    int first_message_tick = -1;
    EndingRun run;

    void SetUp() override {
        VillageTest::SetUp();
        seat_standard();
        // The records files of these tests go to a folder of their own.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home = std::filesystem::current_path();
        dir = std::filesystem::path(TEST_TMP_DIR) / (std::string("ending_") + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);

        ASSERT_TRUE(backend_audio_open());
        const unsigned char wav[48] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                       16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0,
                                       2, 0, 16, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};
        std::FILE* f = std::fopen("theme.wav", "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(wav, 1, sizeof wav, f);
        std::fclose(f);
        sound_segments[EndingTheme] = backend_load_wav("theme.wav");
        ASSERT_NE(sound_segments[EndingTheme], nullptr);
        buttons_now = buttons_prev = 0;
    }

    void TearDown() override {
        sound_segments[EndingTheme] = nullptr;
        VillageTest::TearDown();
        backend_audio_close();
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dir);
    }

    // The last game as a finished game leaves it; the death log in memory is wiped afterwards, so
    // that the Ending shows what it reads back.
    static void save_last_game(const DeathLog& log) {
        death_log = log;
        save_ending_file();
        death_log = log_of(WinnerRunning, {});
    }

    void enter_ending(uint8_t from = PreTitle) {
        close_all_windows();
        fade_init();
        previous_scene = from;
        set_scene(Ending);
        ticks = 0;
        first_message_tick = -1;
        run = EndingRun{};
    }

    // One tick with these logical buttons down; held are those that were down on the tick before too.
    void tick(int32_t buttons, int32_t held_before = -1) {
        struct Seen {
            int32_t in_use, subject, fade;
        };
        Seen before[window_count];
        for (int s = 0; s < window_count; ++s)
            before[s] = {message_windows[s].in_use, message_windows[s].subject, message_windows[s].fade};
        buttons_prev = held_before >= 0 ? held_before : buttons_now;
        buttons_now = buttons;
        const bool fading_out = fade_counters[FadeOut].active;
        scene_table[current_scene]();
        ++ticks;

        for (int s = 0; s < window_count; ++s) {
            const MessageWindow& w = message_windows[s];
            const Seen& b = before[s];
            const bool was_showing = b.in_use && b.fade != -1;
            const bool showing = w.in_use && w.fade != -1;
            const bool reopened = showing && was_showing && (b.subject != w.subject || (b.fade == 0 && w.fade == 1));
            if (was_showing && (!showing || reopened)) record(false, b.subject);
            if (showing && (!was_showing || reopened)) {
                if (first_message_tick < 0) first_message_tick = ticks;
                record(true, w.subject);
                run.cards.push_back(Card{w.subject, utf8(w.text[0]), utf8(w.text[1]), on_stage()});
            }
        }
        if (!fading_out && fade_counters[FadeOut].active && current_scene == Ending) run.fade_out_tick = relative();
        if (current_scene == PreTitle && run.pretitle_tick < 0) run.pretitle_tick = relative();
    }

    int relative() const { return first_message_tick < 0 ? -1 : ticks - first_message_tick; }

    void record(bool opened, int message) { run.events.push_back(WindowEvent{relative(), opened, message}); }

    // Ticks with these buttons until the Ending is over.
    void run_to_end(int32_t buttons = 0, int limit = 8000) {
        while (current_scene == Ending && ticks < limit) tick(buttons, buttons);
    }

    // Ticks without buttons until the next tick starts with the timer at this value in this stretch.
    void run_until(int row, int staff, int value) {
        while (current_scene == Ending && ticks < 8000 &&
               !(cast_index == row && staff_roll_started == staff && ending_timer.value == value && !fade_counters[FadeIn].active))
            tick(0);
        ASSERT_EQ(ending_timer.value, value);
    }

    static int open_windows() {
        int n = 0;
        for (const MessageWindow& w : message_windows) n += w.in_use;
        return n;
    }
};

// The standard village's game, with the human among the dead and the survivors last.
static DeathLog village_game() {
    return log_of(WinnerVillage, {
                                     {0, 0, Attacked, FirstVictim},
                                     {7, 1, Executed, Villager},
                                     {1, 1, Attacked, Seer},
                                     {4, 2, Executed, Werewolf},
                                     {3, 2, Attacked, Hunter},
                                     {5, 3, Executed, Werewolf},
                                     {2, 4, SurvivedWon, Medium},
                                     {6, 4, SurvivedLost, Madman},
                                     {8, 4, SurvivedWon, Villager},
                                     {9, 4, SurvivedWon, Villager},
                                     {10, 4, SurvivedWon, Villager},
                                     {11, 4, SurvivedWon, Villager},
                                 });
}

static std::string fate_line0(int cause, int day) {
    switch (cause) {
    case Executed: return std::to_string(day + 1) + "日目、投票により処刑された。";
    case Attacked: return std::to_string(day + 1) + "日目、人狼に襲撃された。";
    case SurvivedLost: return "最後まで生き残るも敗北した。";
    default: return "最後まで生き残り勝利した。";
    }
}

TEST_F(EndingTest, TheFadeInHoldsTheTimelineAndEndsWithTheTheme) {
    save_last_game(village_game());
    enter_ending();
    for (int t = 1; t <= 9; ++t) {
        tick(Decide | Cancel);  // no input reaches the timeline while the screen fades in
        EXPECT_EQ(ending_timer.value, 0) << t;
        EXPECT_EQ(open_windows(), 0) << t;
        EXPECT_EQ(backend_playing_instances(sound_segments[EndingTheme]), t == 9 ? 1 : 0) << t;
    }
    EXPECT_EQ(fade_overlay.alpha, 0);
    tick(0);
    ASSERT_EQ(run.events, (std::vector<WindowEvent>{{0, true, 47}}));
    EXPECT_EQ(backdrop_cell, 0) << "the village won: the morning";
}

// Left alone, the Ending shows every row's two cards at their timer values, each change of character
// holding one value for two ticks, then the staff roll, and fades out 5372 ticks after its first message.
TEST_F(EndingTest, ACardPerCharacterThenTheStaffRollThenPreTitle) {
    const DeathLog log = village_game();
    save_last_game(log);
    enter_ending();
    run_to_end();

    std::vector<WindowEvent> expected = {{0, true, 47}, {180, false, 47}};
    for (int k = 0; k < 12; ++k) {
        const int b = 361 * k;
        expected.push_back({b + 240, true, 48});
        expected.push_back({b + 390, false, 48});
        expected.push_back({b + 420, true, 49 + log.cause[k]});
        expected.push_back({b + 570, false, 49 + log.cause[k]});
    }
    const int s = 4560 + 11;  // the staff roll's base, on the tick it is seen
    for (const WindowEvent& e : std::vector<WindowEvent>{{s + 1, true, 53}, {s + 180, false, 53}, {s + 240, true, 54},
                                                        {s + 390, false, 54}, {s + 420, true, 55}, {s + 570, false, 55},
                                                        {s + 600, true, 56}, {5371 + 32, false, 56}})
        expected.push_back(e);
    EXPECT_EQ(run.events, expected);
    EXPECT_EQ(run.fade_out_tick, 5371) << "the 5372nd tick, counting the first message's";
    EXPECT_EQ(run.pretitle_tick, 5371 + 32);
    EXPECT_EQ(current_scene, PreTitle);
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(backend_playing_instances(sound_segments[EndingTheme]), 0) << "the music stops";

    // Each row's name card and fate card, with the portrait on stage alone (the human has none).
    std::vector<Card> cards;
    for (const Card& c : run.cards)
        if (c.message >= 48 && c.message <= 52) cards.push_back(c);
    ASSERT_EQ(cards.size(), 24u);
    for (int k = 0; k < 12; ++k) {
        const int p = log.player[k];
        const Card& name = cards[size_t(2 * k)];
        const Card& fate = cards[size_t(2 * k + 1)];
        const std::vector<int> stage = p == 0 ? std::vector<int>{} : std::vector<int>{p};
        EXPECT_NE(name.line1.find(utf8(players[p].name)), std::string::npos) << k;
        EXPECT_EQ(name.on_stage, stage) << k;
        EXPECT_EQ(fate.line0, fate_line0(log.cause[k], log.day[k])) << k;
        EXPECT_EQ(fate.line1, "　" + utf8(role_name(log.role[k])) + "だった。") << k;
        EXPECT_EQ(fate.on_stage, stage) << k;
    }
}

TEST_F(EndingTest, ACardsPortraitFadesInDimsAndLeaves) {
    save_last_game(village_game());
    enter_ending();
    run_until(1, 0, 360 + 240);  // row 1: player 7
    tick(0);
    const PlayerState& p = players[7];
    EXPECT_EQ(p.portrait.user_flag, 1);
    EXPECT_EQ(p.stage_pos[0], 320.0f);
    EXPECT_EQ(p.stage_pos[1], 480.0f);
    EXPECT_EQ(p.portrait_effect, EffectEnterSlow);
    run_until(1, 0, 360 + 420);
    tick(0);
    EXPECT_EQ(p.portrait_effect, EffectDim);
    run_until(1, 0, 360 + 430);
    EXPECT_EQ(p.portrait.red, 95) << "dimmed under its fate";
    EXPECT_EQ(p.portrait.alpha, 255);
    run_until(1, 0, 360 + 570);
    tick(0);
    EXPECT_EQ(p.portrait_effect, EffectLeave);
    run_until(2, 0, 720 + 240);
    EXPECT_EQ(p.portrait.user_flag, 0) << "gone before the next card";
}

// Decide just pressed, or Skip held, moves the timer out of a quiet stretch onto its next event, which
// runs on the same tick; the timer then steps on by one.
TEST_F(EndingTest, DecideAndSkipJumpToTheNextEvent) {
    struct Case {
        const char* what;
        int row, staff, at;  // the stretch and the timer value the tick starts with
        int32_t buttons, held_before;
        int after;      // the timer value after the tick
        int after_row;  // cast_index after the tick
    };
    const int b = 360, s = cast_roll_end;
    const Case cases[] = {
        {"heading, 100", 0, 0, 100, Decide, 0, 181, 0},
        {"heading, first of the stretch", 0, 0, 10, Decide, 0, 181, 0},
        {"heading, last of the stretch", 0, 0, 170, Decide, 0, 181, 0},
        {"heading, before the stretch", 0, 0, 9, Decide, 0, 10, 0},
        {"heading, after the stretch", 0, 0, 171, Decide, 0, 172, 0},
        {"between heading and card, 200", 0, 0, 200, Decide, 0, 241, 0},
        {"185 is in no stretch", 0, 0, 185, Decide, 0, 186, 0},
        {"name card", 1, 0, b + 250, Decide, 0, b + 391, 1},
        {"name card, last", 1, 0, b + 380, Decide, 0, b + 391, 1},
        {"name card closed", 1, 0, b + 381, Decide, 0, b + 382, 1},
        {"before the fate", 1, 0, b + 400, Decide, 0, b + 421, 1},
        {"before the fate, last", 1, 0, b + 405, Decide, 0, b + 421, 1},
        {"before the fate, 406 waits", 1, 0, b + 406, Decide, 0, b + 407, 1},
        {"fate card", 1, 0, b + 430, Decide, 0, b + 571, 1},
        {"after the card: the next character", 1, 0, b + 580, Decide, 0, b + 600, 2},
        {"skip held", 1, 0, b + 300, Skip, Skip, b + 391, 1},
        {"skip just pressed does not jump", 1, 0, b + 300, Skip, 0, b + 301, 1},
        {"decide held does not jump", 1, 0, b + 300, Decide, Decide, b + 301, 1},
        {"decide and skip held: one jump each, the second finds no stretch", 1, 0, b + 300, Decide | Skip, Skip,
         b + 391, 1},
        {"staff roll, first page", 12, 1, s + 10, Decide, 0, s + 181, 12},
        {"staff roll, before the second page", 12, 1, s + 190, Decide, 0, s + 241, 12},
        {"staff roll, second page", 12, 1, s + 300, Skip, Skip, s + 391, 12},
        {"staff roll, before the last page", 12, 1, s + 590, Decide, 0, s + 601, 12},
        {"staff roll, the last page stays", 12, 1, s + 700, Decide, 0, s + 701, 12},
    };
    save_last_game(village_game());
    for (const Case& c : cases) {
        enter_ending();
        run_until(c.row, c.staff, c.at);
        tick(c.buttons, c.held_before);
        EXPECT_EQ(ending_timer.value, c.after) << c.what;
        EXPECT_EQ(cast_index, c.after_row) << c.what;
    }
}

TEST_F(EndingTest, AJumpRunsItsEventAtOnce) {
    save_last_game(village_game());
    enter_ending();
    run_until(0, 0, 200);
    tick(Decide);
    EXPECT_EQ(run.events.back(), (WindowEvent{relative(), true, 48})) << "the first name card";
    run_until(0, 0, 402);
    tick(Decide);
    EXPECT_EQ(run.events.back(), (WindowEvent{relative(), true, 49 + Attacked})) << "its fate";
    EXPECT_EQ(players[0].portrait.user_flag, 0) << "the human's card has no portrait";
}

// With Skip held all along every jump lands on an event: all cards come, and the fade-out starts
// 772 ticks after the first message.
TEST_F(EndingTest, SkipHeldThroughout) {
    save_last_game(village_game());
    enter_ending();
    run_to_end(Skip);
    std::vector<int> opened;
    for (const WindowEvent& e : run.events)
        if (e.opened) opened.push_back(e.message);
    std::vector<int> expected = {47};
    const DeathLog log = village_game();
    for (int k = 0; k < 12; ++k) {
        expected.push_back(48);
        expected.push_back(49 + log.cause[k]);
    }
    for (int page = 53; page <= 56; ++page) expected.push_back(page);
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(run.fade_out_tick, 771) << "the 772nd tick, counting the first message's";
    EXPECT_EQ(run.pretitle_tick, 771 + 32);
    for (size_t k = 1; k + 1 < run.events.size(); ++k)
        EXPECT_GE(run.events[k].tick - run.events[k - 1].tick, 9) << "event " << k << " shows for a while";
}

// Cancel, once the fade-in is over, closes every window; the next tick ends the timer and starts the
// fade-out, which sets PreTitle 32 ticks later. During the fade-in it does nothing.
TEST_F(EndingTest, CancelEndsTheEnding) {
    struct Case {
        const char* what;
        int row, staff, at;
    };
    const int s = cast_roll_end;
    const Case cases[] = {
        {"on the heading", 0, 0, 5},
        {"on a name card", 2, 0, 720 + 300},
        {"on a fate card", 5, 0, 1800 + 450},
        {"between two cards", 7, 0, 2520 + 600},
        {"on the staff roll", 12, 1, s + 250},
        {"on the last page", 12, 1, s + 700},
    };
    save_last_game(village_game());
    for (const Case& c : cases) {
        enter_ending();
        run_until(c.row, c.staff, c.at);
        tick(Cancel);
        EXPECT_EQ(open_windows(), 0) << c.what;
        EXPECT_FALSE(fade_counters[FadeOut].active) << c.what;
        tick(0);
        EXPECT_TRUE(fade_counters[FadeOut].active) << c.what;
        EXPECT_EQ(fade_overlay.alpha, 8) << c.what << ": its first step";
        for (int k = 0; k < 31; ++k) tick(Decide);
        EXPECT_EQ(current_scene, Ending) << c.what;
        tick(0);
        EXPECT_EQ(current_scene, PreTitle) << c.what;
        EXPECT_EQ(open_windows(), 0) << c.what;
    }

    enter_ending();
    for (int k = 0; k < 5; ++k) tick(Cancel);
    run_to_end(0, 20);
    EXPECT_EQ(current_scene, Ending);
    ASSERT_FALSE(run.events.empty()) << "a Cancel during the fade-in is not seen";
    EXPECT_EQ(run.events[0], (WindowEvent{0, true, 47}));
    EXPECT_EQ(first_message_tick, 10) << "the heading on the 10th tick, as always";
}

// A winner of 1 or 2 is a finished game; any other winner is no last game: no heading and no cards,
// only the staff roll, which runs as long as after a cast roll.
TEST_F(EndingTest, TheWinnerChoosesTheBackdropAndWhetherThereIsACast) {
    struct Case {
        int winner;
        int backdrop;
        bool cast;
    };
    const Case cases[] = {{WinnerVillage, 0, true}, {WinnerWerewolves, 2, true}, {WinnerNone, 2, false},
                          {7, 2, false},            {WinnerRunning, 2, false}};
    for (const Case& c : cases) {
        DeathLog log = village_game();
        log.winner = c.winner;
        save_last_game(log);
        enter_ending();
        run_to_end();
        EXPECT_EQ(backdrop_cell, c.backdrop) << c.winner;
        std::vector<int> opened;
        for (const WindowEvent& e : run.events)
            if (e.opened) opened.push_back(e.message);
        EXPECT_EQ(opened.size(), c.cast ? 29u : 4u) << c.winner;
        ASSERT_FALSE(opened.empty()) << c.winner;
        EXPECT_EQ(opened.front(), c.cast ? 47 : 53) << c.winner;
        if (!c.cast) {
            EXPECT_EQ(first_message_tick, 11) << "the first page right after the fade-in";
            EXPECT_EQ(run.fade_out_tick, 799) << c.winner;
        }
        EXPECT_EQ(current_scene, PreTitle) << c.winner;
    }
}

// Free rows, and rows with values no game writes, get no card: the cards that remain keep their order,
// and the cards' day and role come only from the rows that are shown.
TEST_F(EndingTest, FreeRowsArePassedOver) {
    const DeathLog log = log_of(WinnerWerewolves, {
                                                      {0, 0, Attacked, FirstVictim},
                                                      {-1, -1, -1, -1},
                                                      {7, 1, Executed, Villager},
                                                      {14, 1, Executed, Villager},  // no character of the village
                                                      {1, 1, Attacked, Seer},
                                                      {4, 2, Executed, Werewolf},
                                                      {3, 2, 9, Hunter},            // no cause
                                                      {5, 3, Executed, 12},         // no role
                                                      {2, -3, SurvivedWon, Medium}, // no day
                                                      {4, 5, Attacked, 99},         // the werewolf again, no role
                                                      {8, 4, SurvivedLost, Villager},
                                                      {-1, -1, -1, -1},
                                                  });
    save_last_game(log);
    enter_ending();
    run_to_end();

    std::vector<Card> fates;
    std::vector<std::string> names;
    for (const Card& c : run.cards) {
        if (c.message == 48) names.push_back(c.line1);
        if (c.message >= 49 && c.message <= 52) fates.push_back(c);
    }
    const int shown[] = {0, 7, 1, 4, 8};
    ASSERT_EQ(names.size(), 5u);
    ASSERT_EQ(fates.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_NE(names[size_t(k)].find(utf8(players[shown[k]].name)), std::string::npos) << k;
    EXPECT_EQ(fates[3].message, 49);
    EXPECT_EQ(fates[3].line0, "3日目、投票により処刑された。") << "the werewolf's shown row, not its later one";
    EXPECT_EQ(fates[3].line1, "　人狼だった。");
    EXPECT_EQ(fates[4].message, 49 + SurvivedLost);
    std::vector<int> pages;
    for (const WindowEvent& e : run.events)
        if (e.opened && e.message >= 53) pages.push_back(e.message);
    EXPECT_EQ(pages, (std::vector<int>{53, 54, 55, 56}));
    EXPECT_EQ(current_scene, PreTitle);
    EXPECT_LT(run.fade_out_tick, 5371) << "the free rows take no time of their own";
}

TEST_F(EndingTest, AGameWithNoRowToShowGoesFromTheHeadingToTheStaffRoll) {
    save_last_game(log_of(WinnerVillage, {}));
    enter_ending();
    run_to_end();
    std::vector<int> opened;
    for (const WindowEvent& e : run.events)
        if (e.opened) opened.push_back(e.message);
    EXPECT_EQ(opened, (std::vector<int>{47, 53, 54, 55, 56}));
    EXPECT_EQ(on_stage(), std::vector<int>{});
    EXPECT_EQ(current_scene, PreTitle);
}

// An Ending cut short leaves a portrait on stage; the next Ending still shows that character's card.
TEST_F(EndingTest, TheStageIsEmptyWhenTheEndingBegins) {
    save_last_game(village_game());
    enter_ending();
    run_until(1, 0, 360 + 300);
    ASSERT_EQ(on_stage(), std::vector<int>{7});
    tick(Cancel);
    run_to_end();
    ASSERT_EQ(current_scene, PreTitle);
    enter_ending();
    run_until(1, 0, 360 + 240);
    EXPECT_EQ(on_stage(), std::vector<int>{}) << "nobody before the card";
    tick(0);
    EXPECT_EQ(on_stage(), std::vector<int>{7});
    EXPECT_EQ(players[7].portrait_effect, EffectEnterSlow) << "the card's portrait comes in anew";
}

// A whole game on the headless layer ends in the Ending, which shows that game's fates in its order.
TEST_F(EndingTest, AFinishedGameIsReplayed) {
    const GameWatch w = run_whole_game(5, Arcade, Villager);
    ASSERT_TRUE(w.finished);
    const DeathLog log = death_log;
    ticks = 0;
    first_message_tick = -1;
    run = EndingRun{};
    run_to_end(Skip);
    ASSERT_EQ(current_scene, PreTitle);
    EXPECT_EQ(backdrop_cell, log.winner == WinnerVillage ? 0 : 2);
    std::vector<Card> names, fates;
    for (const Card& c : run.cards) {
        if (c.message == 48) names.push_back(c);
        if (c.message >= 49 && c.message <= 52) fates.push_back(c);
    }
    ASSERT_EQ(names.size(), 12u);
    ASSERT_EQ(fates.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        const int p = log.player[k];
        EXPECT_NE(names[size_t(k)].line1.find(utf8(players[p].name)), std::string::npos) << k;
        EXPECT_EQ(fates[size_t(k)].message, 49 + log.cause[k]) << k;
        EXPECT_EQ(fates[size_t(k)].line0, fate_line0(log.cause[k], log.day[k])) << k;
        EXPECT_EQ(fates[size_t(k)].line1, "　" + utf8(role_name(log.role[k])) + "だった。") << k;
    }
}
