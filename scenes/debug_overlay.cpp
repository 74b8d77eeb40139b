// The game state as numbers and short labels over the screen, for the developer: the day, phase and
// theme, the line on screen and the next queued ones, the claim counts, one row per player with the
// page of per-player tables that debug_page selects, and the death log. It only reads.
#include "scenes/debug_overlay.hpp"

#include <cstdio>

#include "data/text_tables.hpp"
#include "game/intents.hpp"
#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "game/village_clock.hpp"
#include "platform/sprite.hpp"
#include "scenes/scenes.hpp"

static constexpr uint32_t white = argb(255, 255, 255, 255);
static constexpr uint32_t grey = argb(255, 127, 127, 127);
static constexpr uint32_t light_red = argb(255, 255, 127, 127);
static constexpr uint32_t dark_red = argb(255, 127, 0, 0);
static constexpr uint32_t light_blue = argb(255, 127, 127, 255);
static constexpr uint32_t dark_blue = argb(255, 0, 0, 127);
static constexpr uint32_t yellow = argb(255, 255, 255, 63);
static constexpr uint32_t pink = argb(255, 255, 63, 63);

// A player row: dead adds 1, a werewolf 2.
static constexpr uint32_t row_colours[4] = {white, grey, light_red, dark_red};

static const char* const role_labels[role_count] = {
    "\x91\xba\x90\x6c",  // 村人
    "\x90\xe8\x82\xa2",  // 占い
    "\x97\xec\x94\x5c",  // 霊能
    "\x8e\xeb\x90\x6c",  // 狩人
    "\x90\x6c\x98\x54",  // 人狼
    "\x8b\xb6\x90\x6c",  // 狂人
    "\x8f\x89\x93\xfa",  // 初日
};

// By RoleGuess. The roles take the overlay's colour table in order; the first-day victim and the
// fake and genuine calls, which it has no entry for, get colours of their own.
struct GuessLabel {
    const char* text;
    uint32_t colour;
};
static const GuessLabel guess_labels[9] = {
    {"\x96\xb3", white},       // 無
    {"\x90\xe8", grey},        // 占
    {"\x97\xec", light_red},   // 霊
    {"\x8e\xeb", dark_red},    // 狩
    {"\x98\x54", light_blue},  // 狼
    {"\x8b\xb6", dark_blue},   // 狂
    {"\x8f\x89", white},       // 初
    {"\x8b\x55", pink},        // 偽
    {"\x90\x5e", yellow},      // 真
};

static const char* const strategy_labels[10] = {
    "\x92\xca\x8f\xed",  // 通常
    "\x8f\x6f\x90\xe8",  // 出占
    "\xbd\xc3\x90\xe8",  // ｽﾃ占
    "\x8f\x6f\x97\xec",  // 出霊
    "\xbd\xc3\x97\xec",  // ｽﾃ霊
    "\xe9\x78\x98\x54",  // 騙狼
    "\xbd\xc3\x98\x54",  // ｽﾃ狼
    "\x92\xfa\x90\xe8",  // 諦占
    "\x92\xfa\x97\xec",  // 諦霊
    "\xbd\xc3\x8b\xb6",  // ｽﾃ狂
};

static const char* const phase_labels[4] = {
    "\x92\xa9",  // 朝
    "\x92\x8b",  // 昼
    "\x97\x5b",  // 夕
    "\x96\xe9",  // 夜
};

static const char claims_format[] = "\x43\x4f\x81\x46%d - %d";  // CO：%d - %d

// A label for a value of a table, or nothing for a value outside it.
template <int N>
static const char* label_of(const char* const (&labels)[N], int value) {
    return value >= 0 && value < N ? labels[value] : nullptr;
}

static void label(int x, int y, const char* text, uint32_t colour) {
    if (text) draw_text(x, y, 640, y + 20, text, colour);
}

static void number(int x, int y, int value, uint32_t colour) { draw_labelled_number(x, y, value, "", colour); }

static void draw_header() {
    draw_fps(580, 0);
    draw_labelled_number(0, 20, current_day, "day", white);
    draw_labelled_number(580, 40, theme, "theme", white);
    draw_labelled_number(100, 60, current_message.prpty, "old_prpty", white);

    char claims[32];
    std::snprintf(claims, sizeof claims, claims_format, count_seer_claims(), count_medium_claims());
    draw_text(0, 40, 644, 60, claims, yellow);
    std::snprintf(claims, sizeof claims, claims_format, count_living_seer_claims(), count_living_medium_claims());
    draw_text(0, 60, 644, 80, claims, yellow);

    draw_labelled_number(480, 100, talk_line_count, "all_talk", yellow);

    draw_labelled_number(420, 20, current_message.talk_id, "old", yellow);
    draw_labelled_number(560, 20, current_message.owner, "owner", yellow);
    number(540, 20, current_message.prpty, pink);
    for (int i = 0; i < 3; ++i) {
        draw_labelled_number(420, 40 + 20 * i, talk_queue[i].talk_id, "message", yellow);
        number(540, 40 + 20 * i, talk_queue[i].prpty, pink);
    }

    draw_labelled_number(480, 180, current_day, "current_day", yellow);
    const int night = current_day - 1;
    const int jpu = is_player_slot(human_slot) && night >= 0 && night < 16 ? players[human_slot].last_night_target[night] : -1;
    draw_labelled_number(480, 400, jpu, "jpu", yellow);

    if (game_phase >= Morning && game_phase <= Night) draw_text(70, 20, 644, 40, phase_labels[game_phase], white);
}

static void draw_dice(const PlayerState& p, int y, uint32_t colour) { draw_labelled_number(520, y, p.dice, "dice", colour); }

static void draw_page(int i, int y, uint32_t row_colour) {
    const PlayerState& p = players[i];
    switch (debug_page) {
    case 0:
        for (int j = 0; j < 16; ++j) {
            const int s = p.stance[j];
            if (s == StanceTrust) label(200 + 20 * j, y, "\x90\x4d", light_blue);      // 信
            else if (s == StanceDoubt) label(200 + 20 * j, y, "\x8b\x5e", light_red);  // 疑
            else if (s == StanceUndecided) label(200 + 20 * j, y, "\x96\xa2", white);  // 未
        }
        draw_labelled_number(560, y, a_f[i], "a_f", white);
        break;
    case 1:
        for (int e = 0; e < intent_stack_size; ++e) {
            number(200 + 40 * e, y, p.intents[e].kind, white);
            number(210 + 40 * e, y, p.intents[e].target, white);
        }
        break;
    case 2:
        if (p.claimed_role != -1) label(200, y, "\x90\x45", light_blue);           // 職
        else if (public_standing[i] >= 1) label(200, y, "\x8d\x95", light_red);    // 黒
        else if (public_standing[i] < 0) label(200, y, "\x94\x92", white);         // 白
        else label(200, y, "\x8a\x44", grey);                                       // 灰
        draw_labelled_number(240, y, p.vote, "vote", white);
        break;
    case 3:
        for (int j = 0; j < 16; ++j) {
            const int g = p.role_guess[j];
            if (g >= 0 && g < 9) label(200 + 20 * j, y, guess_labels[g].text, guess_labels[g].colour);
        }
        draw_dice(p, y, row_colour);
        break;
    case 4:
        for (int j = 0; j < 16; ++j) {
            const int t = p.trust[j];
            number(200 + 20 * j, y, t, t < 50 ? light_red : t == 50 ? white : light_blue);
        }
        draw_dice(p, y, row_colour);
        break;
    case 5:
        label(200, y, label_of(strategy_labels, p.strategy), row_colour);
        if (p.claimed_role == Seer) label(280, y, "\x90\xe8\x43\x4f", row_colour);                  // 占CO
        else if (p.claimed_role == Medium) label(280, y, "\x97\xec\x43\x4f", row_colour);           // 霊CO
        else if (p.role != Villager && p.role != Hunter) label(280, y, "\x90\xf6\x95\x9a", row_colour);  // 潜伏
        break;
    case 6:
        for (int j = 0; j < 16; ++j) number(200 + 20 * j, y, p.last_night_target[j], row_colour);
        draw_dice(p, y, row_colour);
        break;
    case 7:
        for (int j = 0; j < 16; ++j) number(200 + 20 * j, y, p.verdicts[j], light_blue);
        draw_dice(p, y, row_colour);
        break;
    default: break;
    }
}

static void draw_player_rows() {
    for (int i = 0; i < player_slot_count; ++i) {
        const PlayerState& p = players[i];
        if (!p.in_game) continue;
        const int y = 80 + 20 * i;
        // The portrait's anchor on the stage.
        const int x = int(p.stage_pos[0]), sy = int(p.stage_pos[1]);
        draw_box(x - 2, sy - 2, x + 2, sy + 2, 0, 255, 255, 0, 0, 1, 1);
        const uint32_t colour = row_colours[(p.dead ? 1 : 0) + (p.role == Werewolf ? 2 : 0)];
        number(0, y, i, colour);
        label(20, y, p.name, colour);
        label(140, y, label_of(role_labels, p.role), colour);
        draw_page(i, y, colour);
    }
}

static void draw_death_log() {
    for (int i = 0; i < player_slot_count; ++i) {
        if (!players[i].in_game) continue;
        draw_text(160, 0, 640, 60, "\x8e\x80\x96\x53", white);  // 死亡
        number(200 + 20 * i, 0, death_log.player[i], white);
        draw_text(160, 20, 640, 80, "\x97\x9d\x97\x52", white);  // 理由
        number(200 + 20 * i, 20, death_log.cause[i], white);
        draw_text(160, 40, 640, 80, "\x96\x76\x93\xfa", white);  // 没日
        number(200 + 20 * i, 40, death_log.day[i], white);
    }
}

void draw_debug_overlay() {
    draw_header();
    draw_player_rows();
    draw_death_log();
}

void draw_debug_scene_name(const char* name_sjis) {
    if (debug_display) draw_text(0, 0, 160, 16, name_sjis, argb(255, 255, 0, 0));
}
