// The debug overlay, read back from the texts and fills the headless layer logs for one frame.
#include <string>
#include <vector>

#include "platform/encoding.hpp"
#include "scenes/debug_overlay.hpp"
#include "scenes/ending_scene.hpp"
#include "scenes/scenes.hpp"
#include "tests/game/village_fixture.hpp"

// Colours as the headless layer logs them in argb. The tests compare against these exact values.
constexpr uint32_t white = 0xFFFFFFFF, grey = 0xFF7F7F7F, light_red = 0xFFFF7F7F, dark_red = 0xFF7F0000,
                   light_blue = 0xFF7F7FFF, dark_blue = 0xFF00007F, yellow = 0xFFFFFF3F, pink = 0xFFFF3F3F;

// Converts a UTF-8 literal to Shift JIS, the form the logged texts are compared in, so expected
// labels match byte for byte. A failed conversion is reported together with the source text.
static std::string sj(const char* utf8) {
    char out[256];
    EXPECT_TRUE(utf8_to_sjis(utf8, out, sizeof out)) << utf8;
    return out;
}

class DebugOverlayTest : public VillageTest {
protected:
    // Every test starts from the standard seating with the overlay on at page 0. TearDown turns
    // both globals back so that later tests do not see them.
    void SetUp() override {
        VillageTest::SetUp();
        seat_standard();
        debug_display = 1;
        debug_page = 0;
    }
    void TearDown() override {
        debug_display = 0;
        debug_page = 0;
        VillageTest::TearDown();
    }

    static void draw_frame() {
        begin_frame(96, 96, 96);
        draw_debug_overlay();
        end_frame();
    }

    // The texts drawn at this top-left corner, in draw order.
    static std::vector<LoggedText> texts_at(int left, int top) {
        std::vector<LoggedText> out;
        // The loop stops at text_log_capacity as well as at the count, so entries past the log's
        // storage are never read even when the count is larger.
        for (int i = 0; i < headless_text_count && i < text_log_capacity; ++i)
            if (headless_texts[i].left == left && headless_texts[i].top == top) out.push_back(headless_texts[i]);
        return out;
    }

    // The texts at this corner that say these words (the header and the rows share a few corners).
    static std::vector<LoggedText> texts_saying(int left, int top, const std::string& text) {
        std::vector<LoggedText> out;
        for (const LoggedText& t : texts_at(left, top))
            if (text == t.text) out.push_back(t);
        return out;
    }

    // The words drawn once at this corner, in this colour.
    static void expect_text(int left, int top, const std::string& text, uint32_t colour, const char* what) {
        const std::vector<LoggedText> found = texts_saying(left, top, text);
        // Exactly one match is required, so a text drawn twice at the same corner fails just as a
        // missing one does.
        ASSERT_EQ(found.size(), 1u) << what << " at " << left << ", " << top;
        EXPECT_EQ(found[0].argb, colour) << what;
    }

    // Player rows start at y 80 and sit 20 apart: slot 4 is at 160 and slot 11 at 300.
    static int row_y(int slot) { return 80 + 20 * slot; }
};

TEST_F(DebugOverlayTest, TheHeaderShowsTheDayTheLineOnScreenTheQueueAndTheClaims) {
    // Sets up day 2 of a discussion with one line on screen, four queued lines, seer claims by
    // slots 1 and 4 (4 dead) and a medium claim by slot 2.
    current_day = 2;
    theme = ThemeDiscussion;
    game_phase = Daytime;
    current_message = TalkMessage{40, 3, -1, -1, TagSeerWhite, 0, 0};
    talk_queue_clear();
    say_tagged(5, 101, TagNextTurn, 0, 0);
    say(7, 102, 0, 0);
    say(8, 103, 0, 0);
    say(9, 104, 0, 0);  // the fourth is not shown
    players[1].claimed_role = Seer;
    players[4].claimed_role = Seer;
    players[4].dead = 1;
    players[2].claimed_role = Medium;
    players[human_slot].last_night_target[1] = 6;
    draw_frame();

    struct Expected {
        int left, top;
        std::string text;
        uint32_t colour;
    };
    // The claim lines show the total claimants and then the living ones: two seers with one dead
    // gives 2 - 1. Each shown line has its number at x 540, and an untagged say shows 255 there.
    // jpu is the human's last_night_target at index current_day - 1, so day 2 reads entry 1, which
    // is 6.
    const Expected expected[] = {
        {0, 20, "day:2", white},
        {580, 40, "theme:5", white},
        {100, 60, "old_prpty:4", white},
        {0, 40, sj("CO：2 - 1"), yellow},
        {0, 60, sj("CO：1 - 1"), yellow},
        {480, 100, "all_talk:297", yellow},
        {420, 20, "old:40", yellow},
        {560, 20, "owner:3", yellow},
        {540, 20, "4", pink},
        {420, 40, "message:101", yellow},
        {540, 40, "2", pink},
        {420, 60, "message:102", yellow},
        {540, 60, "255", pink},
        {420, 80, "message:103", yellow},
        {480, 180, "current_day:2", yellow},
        {480, 400, "jpu:6", yellow},
        {70, 20, sj("昼"), white},
    };
    for (const Expected& e : expected) expect_text(e.left, e.top, e.text, e.colour, e.text.c_str());
    EXPECT_TRUE(texts_saying(420, 100, "message:104").empty()) << "only three queued lines are shown";
    EXPECT_EQ(texts_at(580, 0).size(), 1u) << "the frame rate";

    // Day 0 has no previous night, and the phases after the night have no label.
    current_day = 0;
    game_phase = GameOver;
    draw_frame();
    expect_text(480, 400, "jpu:-1", yellow, "no night before day 0");
    EXPECT_TRUE(texts_at(70, 20).empty()) << "no phase label";
}

TEST_F(DebugOverlayTest, PlayerRowsAreColouredByLifeAndWerewolfhood) {
    struct Case {
        int slot;
        bool dead;
        uint32_t colour;
        const char* role;
    };
    // Living werewolves are light red and dead ones dark red. Any other dead player is grey, so a
    // dead madman is not marked, and living non-werewolves are white.
    const Case cases[] = {
        {4, false, light_red, "人狼"}, {5, true, dark_red, "人狼"}, {7, true, grey, "村人"},
        {8, false, white, "村人"},      {1, false, white, "占い"},   {6, true, grey, "狂人"},
    };
    for (const Case& c : cases) players[c.slot].dead = c.dead ? 1 : 0;
    draw_frame();
    for (const Case& c : cases) {
        const int y = row_y(c.slot);
        expect_text(0, y, std::to_string(c.slot), c.colour, "slot number");
        expect_text(20, y, players[c.slot].name, c.colour, "name");
        expect_text(140, y, sj(c.role), c.colour, c.role);
        // The name's text box ends one row height (20) below its top.
        EXPECT_EQ(texts_at(20, y)[0].bottom, y + 20);
    }
}

TEST_F(DebugOverlayTest, EachPageShowsItsTable) {
    const int i = 4, y = row_y(i);  // a living werewolf: row colour light red
    PlayerState& p = players[i];
    p.stance[2] = StanceTrust;
    p.stance[3] = StanceDoubt;
    p.stance[9] = StanceUndecided;
    a_f[i] = 1;
    // Entries 0 and 7 are the first and last intents. Each is drawn as kind then target, 40 apart
    // per entry, so they land at 200/210 and 480/490.
    p.intents[0].kind = 3;
    p.intents[0].target = 7;
    p.intents[7].kind = 5;
    p.intents[7].target = 2;
    p.vote = 5;
    p.role_guess[6] = GuessMadman;
    // On pages 3, 4, 6 and 7 dice is drawn at x 520 in the row colour.
    p.dice = 14;
    // Trust of slot k is drawn at x 200+20k. The values 49, 50 and 51 show that below 50 is light
    // red, exactly 50 is white and above 50 is light blue.
    p.trust[1] = 49;
    p.trust[2] = 50;
    p.trust[3] = 51;
    p.strategy = WolfFakeClaim;
    // Page 6 draws the night-1 target at x 220, and page 7 draws verdicts[10] at 200+20*10 = 400
    // as 1 in light blue.
    p.last_night_target[1] = 9;
    p.verdicts[10] = VerdictWerewolf;

    struct Case {
        int page, left;
        std::string text;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, 240, sj("信"), light_blue},
        {0, 260, sj("疑"), light_red},
        {0, 380, sj("未"), white},
        {0, 560, "a_f:1", white},
        {1, 200, "3", white},
        {1, 210, "7", white},
        {1, 480, "5", white},
        {1, 490, "2", white},
        {2, 200, sj("灰"), grey},
        {2, 240, "vote:5", white},
        {3, 320, sj("狂"), dark_blue},
        {3, 520, "dice:14", light_red},
        {4, 220, "49", light_red},
        {4, 240, "50", white},
        {4, 260, "51", light_blue},
        {4, 520, "dice:14", light_red},
        {5, 200, sj("騙狼"), light_red},
        {5, 280, sj("潜伏"), light_red},
        {6, 220, "9", light_red},
        {6, 520, "dice:14", light_red},
        {7, 400, "1", light_blue},
        {7, 520, "dice:14", light_red},
    };
    for (const Case& c : cases) {
        debug_page = c.page;
        draw_frame();
        expect_text(c.left, y, c.text, c.colour, ("page " + std::to_string(c.page) + " " + c.text).c_str());
    }
    // Page 1 shows all eight talk intents.
    debug_page = 1;
    draw_frame();
    // Entry e has its kind at 200+40e and its target at 210+40e, so every one of the
    // intent_stack_size entries gets exactly one text each.
    for (int e = 0; e < intent_stack_size; ++e) {
        EXPECT_EQ(texts_at(200 + 40 * e, y).size(), 1u) << e;
        EXPECT_EQ(texts_at(210 + 40 * e, y).size(), 1u) << e;
    }
    // A page outside 0..7 shows the rows alone.
    debug_page = 8;
    draw_frame();
    // Nothing from x 200 to 560 is drawn for page 8, while the role at x 140 still is.
    for (int x = 200; x <= 560; x += 10) EXPECT_TRUE(texts_at(x, y).empty()) << x;
    EXPECT_EQ(texts_at(140, y).size(), 1u);
}

TEST_F(DebugOverlayTest, TheStandingAndClaimLabels) {
    struct Case {
        const char* what;
        int claimed, standing, role;
        const char* standing_label;  // page 2
        uint32_t standing_colour;
        const char* claim_label;  // page 5, empty: none
    };
    // A positive public_standing gives one label in light red, a negative one another in white and
    // zero a third in grey. A seer or medium claim replaces it with the claimant label in light
    // blue. On page 5 a non-claimant gets a label only while its standing is zero or below.
    const Case cases[] = {
        {"a seer claimant", Seer, 1, Madman, "職", light_blue, "占CO"},
        {"a medium claimant", Medium, 0, Medium, "職", light_blue, "霊CO"},
        {"called black", -1, 1, Villager, "黒", light_red, ""},
        {"called black twice over", -1, 2, Hunter, "黒", light_red, ""},
        {"called white", -1, -1, Werewolf, "白", white, "潜伏"},
        {"called white twice", -1, -2, Seer, "白", white, "潜伏"},
        {"no result", -1, 0, Madman, "灰", grey, "潜伏"},
    };
    const int i = 9, y = row_y(i);
    for (const Case& c : cases) {
        players[i].claimed_role = c.claimed;
        players[i].role = c.role;
        public_standing[i] = c.standing;
        debug_page = 2;
        draw_frame();
        expect_text(200, y, sj(c.standing_label), c.standing_colour, c.what);
        debug_page = 5;
        draw_frame();
        if (c.claim_label[0] == '\0') {
            EXPECT_TRUE(texts_at(280, y).empty()) << c.what;
        } else {
            // The expected colour is read from the name at x 20, so the claim label follows the
            // row colour whatever the role.
            expect_text(280, y, sj(c.claim_label), texts_at(20, y)[0].argb, c.what);
        }
    }
}

// Every role guess has its label and a colour of its own kind; the roles take the colour table.
TEST_F(DebugOverlayTest, EveryRoleGuessHasALabelAndAColour) {
    // Labels are listed in guess-value order. Guesses 0..5 take the six-colour table, and 6..8
    // need only be opaque, with 7 and 8 told apart.
    const char* const labels[9] = {"無", "占", "霊", "狩", "狼", "狂", "初", "偽", "真"};
    const uint32_t table[6] = {white, grey, light_red, dark_red, light_blue, dark_blue};
    const int i = 8, y = row_y(i);
    // Guess g is written for target g, so each label lands at x 200+20g. Target 9 gets 42, which
    // has no label and leaves x 380 empty.
    for (int g = 0; g < 9; ++g) players[i].role_guess[g] = g;
    players[i].role_guess[9] = 42;  // no guess at all: nothing is drawn
    debug_page = 3;
    draw_frame();
    for (int g = 0; g < 9; ++g) {
        const std::vector<LoggedText> found = texts_at(200 + 20 * g, y);
        ASSERT_EQ(found.size(), 1u) << g;
        EXPECT_EQ(std::string(found[0].text), sj(labels[g])) << g;
        if (g < 6) EXPECT_EQ(found[0].argb, table[g]) << g;
        else EXPECT_EQ(found[0].argb >> 24, 255u) << g;
    }
    // x 340 and 360 hold guesses 7 and 8.
    EXPECT_NE(texts_at(340, y)[0].argb, texts_at(360, y)[0].argb) << "fake and genuine look apart";
    EXPECT_TRUE(texts_at(380, y).empty());
}

TEST_F(DebugOverlayTest, SlotsOutsideTheGameGetNoRowNoSquareAndNoDeathLogColumn) {
    // With slot 11 out, only slots 0..10 keep a row, a stage square and a death-log column. Slots
    // 12..15 were never seated.
    players[11].in_game = 0;
    for (int i = 0; i < 12; ++i) {
        // The .75 shows that the square's corner is the truncated position minus 2. Slot 3 at
        // 130.75, 303 gives a 4 by 4 fill at 128, 301.
        players[i].stage_pos[0] = 100.0f + 10.0f * float(i) + 0.75f;
        players[i].stage_pos[1] = 300.0f + float(i);
    }
    // Death-log rows 0 and 10 are filled. Row 1 stays free and shows -1 in its player field at x
    // 220.
    death_log.player[0] = 0;
    death_log.cause[0] = Attacked;
    death_log.day[0] = 0;
    death_log.player[10] = 3;
    death_log.cause[10] = Executed;
    death_log.day[10] = 4;
    draw_frame();

    for (int i = 0; i < 16; ++i) {
        const bool in = i < 11;
        EXPECT_EQ(texts_at(0, row_y(i)).size(), in ? 1u : 0u) << i;
        int squares = 0;
        for (int k = 0; k < headless_fill_count; ++k) {
            const LoggedFill& f = headless_fills[k];
            if (f.x == 100 + 10 * i - 2 && f.y == 300 + i - 2 && f.w == 4 && f.h == 4 && f.argb == 0xFFFF0000) ++squares;
        }
        EXPECT_EQ(squares, in ? 1 : 0) << "red square of " << i;
        EXPECT_EQ(texts_at(200 + 20 * i, 0).size(), in ? 1u : 0u) << "death log column " << i;
    }
    // The three field labels at x 160 are redrawn for each column, so eleven in-game columns leave
    // eleven copies at each label's corner.
    EXPECT_EQ(texts_at(160, 0).size(), 11u) << "the labels are drawn again for every column";
    EXPECT_EQ(std::string(texts_at(160, 20)[0].text), sj("理由"));
    EXPECT_EQ(std::string(texts_at(160, 40)[0].text), sj("没日"));
    EXPECT_EQ(std::string(texts_at(160, 0)[0].text), sj("死亡"));
    // The last column is drawn too: the frame holds every text of the overlay.
    expect_text(400, 0, "3", white, "player of row 10");
    expect_text(400, 20, "0", white, "cause of row 10");
    expect_text(400, 40, "4", white, "day of row 10");
    expect_text(200, 40, "0", white, "day of row 0");
    expect_text(220, 0, "-1", white, "a free row");
}

// The Game and Ending frames draw their name and the overlay only while the switch is on.
TEST_F(DebugOverlayTest, TheSwitchShowsTheSceneNameAndTheOverlay) {
    // Runs the same checks on the game and ending draws. With the switch off a frame logs no text
    // and no fill, and with it on the scene name appears at 0, 0 along with the overlay's day line
    // and last player row.
    for (void (*draw)() : {game_draw, ending_draw}) {
        const std::string name = draw == game_draw ? "Game" : "Ending";
        debug_display = 0;
        draw();
        EXPECT_EQ(headless_text_count, 0) << name;
        EXPECT_EQ(headless_fill_count, 0) << name;
        debug_display = 1;
        draw();
        expect_text(0, 0, name, 0xFFFF0000, name.c_str());
        EXPECT_EQ(texts_at(0, 20).size(), 1u) << name << ": the day";
        EXPECT_EQ(texts_at(20, row_y(11)).size(), 1u) << name << ": the last player row";
    }
}
