#include "scenes/ending_scene.hpp"

#include "game/players.hpp"
#include "game/records.hpp"
#include "platform/app.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sprite.hpp"
#include "scenes/debug_overlay.hpp"
#include "scenes/scenes.hpp"
#include "ui/message_window.hpp"
#include "ui/stage.hpp"
#include "ui/window_input.hpp"

FrameCounter ending_timer;
int32_t cast_index = 0;
int32_t staff_roll_started = 0;
int32_t staff_roll_base = 0;

// System messages of the Ending.
constexpr int message_cast_heading = 47;  // the title and the word for the cast
constexpr int message_cast_name = 48;     // the name on a card
constexpr int message_fate = 49;          // 49 + DeathCause: executed, attacked, survived and lost, survived and won

// The staff roll's pages by timer value after its base; -1 closes the page on screen. The last page
// stays until the fade-out.
struct StaffRollStep {
    int16_t at;
    int16_t message;
};
static constexpr StaffRollStep staff_roll[7] = {{1, 53}, {180, -1}, {240, 54}, {390, -1},
                                                {420, 55}, {570, -1}, {600, 56}};

// Decide, and Skip while held, move the timer over the quiet stretch it is in to the next event. The
// first two rows are the cast heading's, at fixed values; the others follow the card or the staff roll.
struct TimelineJump {
    int16_t first, last, to;
};
static constexpr TimelineJump jumps[6] = {{10, 170, 180},  {190, 230, 240}, {250, 380, 390},
                                          {400, 405, 420}, {430, 560, 570}, {580, 590, 600}};

// The pre-title screen's credit lines, the first without its version, in the characters the glyph
// sheets hold; drawn first, so the backdrop lies over them.
static const char ending_credit_title[] = "quorlith 3";
static const char* const ending_credit_makers = credit_line_second;

bool ending_has_last_game() { return death_log.winner == WinnerVillage || death_log.winner == WinnerWerewolves; }

static int timer_value() { return ending_timer.value; }
static void set_timer_value(int v) { ending_timer.value = int16_t(v); }

// Every card and page fades in, and fades out when it is closed.
static void open_card(int message, int speaker, int target2) {
    open_message_window(SystemMessageWindow, message, 0, 0, speaker, -1, target2, 0, 0, 0, 1);
}

static void close_cards() { close_windows_of_role(SystemMessageWindow, 1); }

static void start_staff_roll(int at) {
    staff_roll_started = 1;
    staff_roll_base = at;
}

// The first row from this one on that holds a card; cast_rows when none is left.
static int next_card_row(int row) {
    while (row < cast_rows && !death_row_in_use(death_log, row)) ++row;
    return row;
}

void ending_enter() {
    fade_setup(FadeIn, 0, 255);
    fade_start(FadeIn);
    cast_index = 0;
    counter_reset(ending_timer);
    counter_start(ending_timer, 0);
    staff_roll_started = 0;
    staff_roll_base = 0;
    load_ending_file();
    set_backdrop_cell(death_log.winner == WinnerVillage ? 0 : 2);
    // The cards come on an empty stage, whatever the last game or an ending cut short left on it.
    for (PlayerState& p : players) {
        p.portrait.user_flag = 0;
        p.portrait_effect = EffectIdle;
    }
    // No finished game to replay: the timeline starts where the staff roll begins.
    if (!ending_has_last_game()) {
        cast_index = cast_rows;
        set_timer_value(cast_roll_end);
        start_staff_roll(cast_roll_end);
    }
}

static void fast_forward() {
    const int t = timer_value();
    for (int k = 0; k < 6; ++k) {
        const int base = staff_roll_started ? staff_roll_base : k < 2 ? 0 : cast_index * card_ticks;
        const TimelineJump& j = jumps[k];
        if (t >= base + j.first && t <= base + j.last) {
            set_timer_value(base + j.to);
            return;
        }
    }
}

static void run_cast_roll() {
    const int t = timer_value();
    const int b = cast_index * card_ticks;
    const int row = cast_index;
    if (t == 0) {
        open_card(message_cast_heading, no_speaker, -1);
    } else if (t == 180) {
        close_cards();
    } else if (t == b + 240) {
        // A free row has no card: the timeline goes straight on to the next row that has one.
        const int next = next_card_row(row);
        if (next == cast_rows) {
            cast_index = cast_rows;
            set_timer_value(cast_roll_end);
            start_staff_roll(cast_roll_end);
        } else if (next != row) {
            cast_index = next;
            set_timer_value(next * card_ticks + 239);
        } else {
            portrait_appear(death_log.player[row]);
            open_card(message_cast_name, death_log.player[row], -1);
        }
    } else if (t == b + 390) {
        close_cards();
    } else if (t == b + 420) {
        set_portrait_effect(death_log.player[row], EffectDim);
        open_card(message_fate + death_log.cause[row], death_log.player[row], death_log.day[row] + 1);
    } else if (t == b + 570) {
        portrait_fade_out(death_log.player[row]);
        close_cards();
    } else if (t == b + 600) {
        cast_index += 1;
        if (cast_index == cast_rows) {
            start_staff_roll(t);
        } else {
            // After this tick's step the timer shows b + 600 once more, the next card's b' + 240.
            set_timer_value(b + 599);
        }
    }
}

static void run_staff_roll() {
    const int at = timer_value() - staff_roll_base;
    for (const StaffRollStep& s : staff_roll) {
        if (at != s.at) continue;
        if (s.message < 0) {
            close_cards();
        } else {
            open_card(s.message, no_speaker, -1);
        }
        return;
    }
}

// Nothing to undo when the Ending is left: the next scene sets up its own screen.

int32_t ending_update() {
    if (scene_entered()) ending_enter();
    // The fades hold the timeline: it neither runs nor takes input while one runs.
    if (!fade_counters[FadeIn].active && !fade_counters[FadeOut].active) {
        const int w = find_focused_window();
        if (w != -1) update_focused_window(w);
        if (button_state(Decide) == 1) fast_forward();
        if (button_state(Skip) == 3) fast_forward();
        if (!staff_roll_started) run_cast_roll();
        if (staff_roll_started) run_staff_roll();
        if (button_state(Cancel) == 1) {
            close_all_windows();
            set_timer_value(ending_timer_end - 1);
        }
        if (counter_step(ending_timer, 1, ending_timer_end)) {
            fade_setup(FadeOut, 0, 0);
            fade_start(FadeOut);
        }
        animate_portraits();
    }
    if (fade_step(FadeIn, 0, 32)) play_sound(EndingTheme);
    if (fade_step(FadeOut, 1, 8)) {
        close_all_windows();
        stop_all_sounds();
        set_scene(PreTitle);
    }
    ending_draw();
    if (scene_left(Ending)) scene_leave_noop();
    return 0;
}

void ending_draw() {
    begin_frame(96, 96, 96);
    draw_debug_scene_name("Ending");
    draw_glyph_text(8, 460, ending_credit_title, 1, 16, 16, 255, 255, 255, 255, 100.0f);
    draw_glyph_text(368, 460, ending_credit_makers, 1, 14, 9, 255, 255, 255, 255, 100.0f);
    draw_backdrop();
    draw_portraits();
    draw_message_windows();
    if (debug_display) draw_debug_overlay();
    fade_draw();
    end_frame();
}
