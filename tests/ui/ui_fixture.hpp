#pragma once
// A clean window layer on the headless layer: an empty window table, a cleared village, no keys down,
// the Game scene current, the scenes' answers to the prompts filled in as at start, small fixture
// sheets (so the quad log tells the sheets apart) and the three menu sounds loaded, so that a test can
// count them.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/village_clock.hpp"
#include "platform/app.hpp"
#include "platform/backend_headless.hpp"
#include "platform/encoding.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sprite.hpp"
#include "scenes/human_commands.hpp"
#include "scenes/scenes.hpp"
#include "tools/bmp.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"
#include "ui/title_menus.hpp"
#include "ui/window_input.hpp"

// UTF-8 source text as the code page 932 the game uses.
inline std::string sj(const char* utf8) {
    char out[512];
    EXPECT_TRUE(utf8_to_sjis(utf8, out, sizeof out)) << utf8;
    return out;
}

inline std::string utf8(const char* sjis) {
    char out[1024];
    sjis_to_utf8(sjis, out, sizeof out);
    return out;
}

// One drawn character of the window font: its glyph quad and whether a shadow quad came right before it.
struct DrawnGlyph {
    const Texture* texture;
    int cell;
    float x, y, size;
    uint32_t argb;
    bool shadowed;  // a (31, 31, 31) quad of the same size and alpha at (+1, +1), drawn first
};

class UiTest : public ::testing::Test {
protected:
    std::string tmp = std::string(TEST_TMP_DIR) + "/ui_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();

    void SetUp() override {
        headless_reset();
        ASSERT_TRUE(backend_create_renderer());
        ASSERT_TRUE(backend_audio_open());
        const std::string bmp = tmp + ".bmp";
        ASSERT_TRUE(write_bmp24(bmp, RgbImage(2, 2)));
        for (Sprite* s : {&kana_font_sheet, &kanji_font_sheet, &window_frame_sheet}) {
            s->texture = backend_load_texture(bmp.c_str());
            ASSERT_NE(s->texture, nullptr);
        }
        portrait_texture = backend_load_texture(bmp.c_str());
        portrait_sheet.texture = portrait_texture;
        const unsigned char wav[48] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                       16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0,
                                       2, 0, 16, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};
        const std::string wav_path = tmp + ".wav";
        std::FILE* f = std::fopen(wav_path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(wav, 1, sizeof wav, f);
        std::fclose(f);
        for (int id : {DecideSound, CursorSound, CancelSound}) sound_segments[id] = backend_load_wav(wav_path.c_str());

        fill_title_answers();
        fill_game_answers();
        buttons_now = buttons_prev = 0;
        current_scene = Game;
        rapid_mode = 0;
        reset_players();
        talk_queue_clear();
        current_day = 0;
        game_phase = Morning;
        execution_target = -1;
        vote_round = 1;
        for (int32_t& v : vote_tally) v = 0;
        death_log = DeathLog{};
        for (int k = 0; k < 16; ++k) death_log.player[k] = -1;
        human_pending = 0;
        data_page = 0;
        counter_reset(game_step);
        counter_start(game_step, 0);
        counter_reset(game_over_counter);
        counter_reset(key_config_step);
        for (MessageWindow& w : message_windows) w = MessageWindow{};
        reset_all_message_windows();
    }

    void TearDown() override {
        for (SoundData*& s : sound_segments) s = nullptr;
        for (Sprite* s : {&kana_font_sheet, &kanji_font_sheet, &window_frame_sheet}) s->texture = nullptr;
        portrait_texture = nullptr;
        portrait_sheet.texture = nullptr;
        for (PlayerState& p : players) p.portrait.texture = nullptr;
        backend_destroy_renderer();
        backend_audio_close();
        std::remove((tmp + ".bmp").c_str());
        std::remove((tmp + ".wav").c_str());
    }

    // A character in the game, alive, with a name given in UTF-8.
    static void seat(int slot, const char* name_utf8) {
        PlayerState& p = players[slot];
        p.in_game = 1;
        p.dead = 0;
        p.role = Villager;
        std::snprintf(p.name, sizeof p.name, "%s", sj(name_utf8).c_str());
        p.portrait.texture = portrait_texture;
        set_sprite(p.portrait, {0, 0, 0}, {128, 512, 0}, {-128, -448, 0}, 0, 256, 512, 8, 2, int16_t(slot), 255, 255,
                   255, 255);
        p.portrait.user_flag = 0;
    }

    // The normal talk window of a line from the queue, and a system message, as the game opens them.
    static void open_talk(int line, int speaker, int target = -1, int auto_close = 0, int kind = 0, int full = 0) {
        open_talk_line(line, kind, speaker, target, -1, auto_close, full);
    }
    static void open_system(int id, int action = 0, int target = -1) {
        open_system_message(id, no_speaker, target, -1, action);
    }
    static void open_menu(int kind, int focus = 1, int cursor = 0, int action = 0) {
        ::open_menu(kind, focus, cursor, action);
    }

    static void draw() {
        headless_quad_count = 0;
        draw_message_windows();
    }

    // One tick as a scene runs it: the input reaches the focused window, then the windows are drawn.
    static void tick(int32_t buttons = 0) {
        buttons_prev = buttons_now;
        buttons_now = buttons;
        const int slot = find_focused_window();
        if (slot >= 0) update_focused_window(slot);
        draw();
    }

    static int cursor_sounds() { return backend_playing_instances(sound_segments[CursorSound]); }

    static int open_count() {
        int n = 0;
        for (const MessageWindow& w : message_windows) n += w.in_use;
        return n;
    }

    // Everything each open window shows and how it stands in the focus chain, slot by slot: what it
    // is, its action and cursor, the focus and the slot it hands it back to, hidden or not, the classes
    // of its lines and its text.
    static std::vector<std::string> screen() {
        std::vector<std::string> out;
        for (int slot = 0; slot < window_count; ++slot) {
            const MessageWindow& w = message_windows[slot];
            if (!w.in_use) continue;
            std::ostringstream s;
            s << slot << ": role " << w.role << " kind " << w.kind << " subject " << w.subject << " action "
              << w.action << " cursor " << w.cursor << (w.has_focus ? " focus" : "") << " back to "
              << w.previous_focus << (w.hidden ? " hidden" : "") << " classes";
            for (int c : w.line_colour_class) s << ' ' << c;
            for (const auto& line : w.text)
                if (line[0] != '\0') s << " | " << utf8(line);
            out.push_back(s.str());
        }
        return out;
    }

    // The glyphs of the quad log from index first on: pairs of shadow and glyph.
    static std::vector<DrawnGlyph> glyphs(int first = 0) {
        std::vector<DrawnGlyph> out;
        for (int i = first; i + 1 < headless_quad_count; i += 2) {
            const LoggedQuad& s = headless_quads[i];
            const LoggedQuad& g = headless_quads[i + 1];
            const int cols = 16, rows = g.texture == kanji_font_sheet.texture ? 32 : 16;
            const int cell = int(g.v0 * float(rows)) * cols + int(g.u0 * float(cols));
            const bool shadowed = s.texture == g.texture && s.x == g.x + 1 && s.y == g.y + 1 && s.w == g.w &&
                                  s.h == g.h && (s.argb & 0xFFFFFF) == 0x1F1F1F && (s.argb >> 24) == (g.argb >> 24);
            out.push_back(DrawnGlyph{g.texture, cell, g.x, g.y, g.w, g.argb, shadowed});
        }
        return out;
    }
};
