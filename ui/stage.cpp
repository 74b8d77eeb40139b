#include "ui/stage.hpp"

#include "game/players.hpp"
#include "game/talk_queue.hpp"
#include "platform/graphics.hpp"
#include "platform/sprite.hpp"

Texture* portrait_texture = nullptr;

// The pre-title menu flips it; it lives here because it drives the stage's steps.
uint8_t rapid_mode = 0;

int32_t backdrop_cell = 0;

static const char texture_caption[] = "ti";

void load_backdrop_textures() {
    // Each failure reports on its own; the next texture is still tried.
    if (load_texture_resource(286, &backdrop_sprite.texture) != 0) report_texture_failure(texture_caption);
    if (load_texture_resource(260, &logo_sprite.texture) != 0) report_texture_failure(texture_caption);
}

void setup_backdrop() {
    set_sprite(backdrop_sprite, {-16, -96, 0}, {0, 0, 0}, {0, 0, 0}, 0, 768, 768, 2, 2, 0, 255, 255, 255, 255);
    set_sprite(logo_sprite, {64, -32, 0}, {0, 0, 0}, {0, 0, 0}, 0, 512, 512, 1, 1, 0, 255, 255, 255, 255);
    backdrop_cell = 0;
}

void draw_backdrop() {
    Sprite& s = backdrop_sprite;
    set_sprite(s, {s.pos[0], s.pos[1], s.pos[2]}, {s.offset[0], s.offset[1], s.offset[2]},
               {s.anchor[0], s.anchor[1], s.anchor[2]}, s.angle, s.width, s.height, s.cols, s.rows,
               int16_t(backdrop_cell), s.alpha, s.red, s.green, s.blue);
    draw_sprite(s, 0);
}

void release_backdrop_textures() {
    release_texture(backdrop_sprite.texture);
    release_texture(logo_sprite.texture);
}

void set_backdrop_cell(int cell) { backdrop_cell = cell <= 0 ? 0 : cell >= 3 ? 3 : cell; }

void load_portrait_sheet() {
    if (load_texture_resource(287, &portrait_texture) != 0) report_texture_failure(texture_caption);
    portrait_sheet.texture = portrait_texture;
}

void release_portrait_sheet() {
    // The sheet sprite and every portrait share the one texture: release it once, forget it everywhere.
    release_texture(portrait_texture);
    portrait_sheet.texture = nullptr;
    for (PlayerState& p : players) p.portrait.texture = nullptr;
}

// The shown flag first: every tick asks this of every slot, and most portraits are not shown.
static bool on_stage(int slot) {
    return is_player_slot(slot) && players[slot].portrait.user_flag == 1 && players[slot].in_game;
}

void draw_rapid_mode_tag() {
    if (rapid_mode) draw_glyph_text(540, 0, "[rapid mode]", 0, 14, 8, 255, 255, 255, 95, 100);
}

static int16_t effect_step() { return rapid_mode ? 128 : 16; }

// The portrait loops run every tick over all sixteen slots, most of them not shown: unrolled, with the
// work for a shown portrait kept out of line, a slot that is not shown costs a load and a branch.
[[gnu::noinline]] static void draw_portrait(PlayerState& p) {
    place_sprite_at({p.stage_pos[0], p.stage_pos[1], p.stage_pos[2]}, 0, p.portrait, nullptr);
    draw_sprite(p.portrait, 0);
}

void draw_portraits() {
#pragma GCC unroll 16
    for (PlayerState& p : players)
        if (p.portrait.user_flag == 1) draw_portrait(p);
}

static int16_t raise(int16_t v, int step, int cap) { return int16_t(v + step >= cap ? cap : v + step); }
static int16_t lower(int16_t v, int step, int floor) { return int16_t(v - step <= floor ? floor : v - step); }

static bool colour_is(const Sprite& s, int v) { return s.red == v && s.green == v && s.blue == v; }

static void raise_colour(Sprite& s, int step) {
    s.red = raise(s.red, step, 255);
    s.green = raise(s.green, step, 255);
    s.blue = raise(s.blue, step, 255);
}

static void lower_colour(Sprite& s, int step, int floor) {
    s.red = lower(s.red, step, floor);
    s.green = lower(s.green, step, floor);
    s.blue = lower(s.blue, step, floor);
}

static void run_effect(PlayerState& p) {
    const int d = effect_step();
    const int h = d / 2;
    Sprite& s = p.portrait;
    switch (p.portrait_effect) {
    case EffectEnter:
    case EffectEnterSlow:
        s.alpha = raise(s.alpha, p.portrait_effect == EffectEnter ? d : h, 255);
        if (s.alpha == 255) p.portrait_effect = EffectIdle;
        break;
    case EffectEnterDark:
        // Out of black: first the outline, then the colour.
        s.alpha = raise(s.alpha, d, 255);
        if (s.alpha == 255) raise_colour(s, h);
        if (colour_is(s, 255)) p.portrait_effect = EffectIdle;
        break;
    case EffectLeave:
        s.alpha = lower(s.alpha, d, 0);
        if (s.alpha == 0) {
            s.user_flag = 0;
            p.portrait_effect = EffectIdle;
        }
        break;
    case EffectLeaveDark:
        lower_colour(s, h, 0);
        if (colour_is(s, 0)) s.alpha = lower(s.alpha, d, 0);
        if (s.alpha == 0) {
            s.user_flag = 0;
            p.portrait_effect = EffectIdle;
        }
        break;
    case EffectBrighten:
        raise_colour(s, d);
        if (colour_is(s, 255)) p.portrait_effect = EffectIdle;
        break;
    case EffectDim:
        // A colour below the dim level (a dark entry still running) jumps up to it.
        lower_colour(s, d, 95);
        if (colour_is(s, 95)) p.portrait_effect = EffectIdle;
        break;
    default: break;
    }
}

[[gnu::noinline]] static void animate_portrait(PlayerState& p) {
    // Reaching the target exactly does not stop the slide: the next tick passes it and snaps back.
    p.stage_pos[0] += p.stage_velocity[0];
    if ((p.stage_velocity[0] > 0 && p.stage_pos[0] > p.stage_target[0]) ||
        (p.stage_velocity[0] < 0 && p.stage_pos[0] < p.stage_target[0])) {
        p.stage_pos[0] = p.stage_target[0];
        p.stage_velocity[0] = 0;
    }
    run_effect(p);
}

void animate_portraits() {
#pragma GCC unroll 16
    for (int slot = 0; slot < player_slot_count; ++slot)
        if (on_stage(slot)) animate_portrait(players[slot]);
}

[[gnu::noinline]] static bool portrait_busy(const PlayerState& p) {
    const Sprite& s = p.portrait;
    if (p.stage_velocity[0] != 0) return true;
    switch (p.portrait_effect) {
    case EffectEnter: return s.alpha < 255;
    case EffectEnterDark: return s.alpha < 255 || s.red < 255 || s.green < 255 || s.blue < 255;
    case EffectLeave: return s.alpha > 0;
    case EffectLeaveDark: return s.red > 0 || s.green > 0 || s.blue > 0 || s.alpha > 0;
    case EffectBrighten: return s.red < 255 || s.green < 255 || s.blue < 255;
    case EffectDim: return s.red > 95 || s.green > 95 || s.blue > 95;
    default: return false;  // Idle and EnterSlow never hold the talk
    }
}

int portraits_busy() {
#pragma GCC unroll 16
    for (int slot = 0; slot < player_slot_count; ++slot)
        if (on_stage(slot) && portrait_busy(players[slot])) return 1;
    return 0;
}

void set_portrait_effect(int slot, int effect) {
    if (slot < 0 || slot >= player_slot_count) return;
    PlayerState& p = players[slot];
    p.portrait_effect = effect;
    if (effect == EffectEnter || effect == EffectEnterSlow) set_sprite_colour(p.portrait, 0, 255, 255, 255);
    if (effect == EffectEnterDark) set_sprite_colour(p.portrait, 0, 0, 0, 0);
}

int count_shown_portraits() {
    int n = 0;
    for (int slot = 0; slot < player_slot_count; ++slot) n += on_stage(slot) ? 1 : 0;
    return n;
}

static void dim_all_but(int keep) {
    for (int slot = 0; slot < player_slot_count; ++slot) {
        if (slot != keep && on_stage(slot)) set_portrait_effect(slot, EffectDim);
    }
}

// The victim's and the executed player's lines bring their speaker in from black.
static bool dark_line_at_head() { return talk_queue[0].talk_id == 12 || talk_queue[0].talk_id == 14; }

// Where a newcomer stands, by how many portraits are already shown (576 twice: the row is full there).
static float entry_x(int shown) {
    static constexpr float xs[7] = {320, 384, 448, 512, 576, 576, 640};
    return xs[shown < 0 ? 0 : shown > 6 ? 6 : shown];
}

void portrait_step_forward(int slot) {
    if (slot == narrator) {
        dim_all_but(-1);
        return;
    }
    if (slot <= 0 || slot >= player_slot_count || !players[slot].in_game) return;  // the human never stands here
    PlayerState& p = players[slot];
    if (p.portrait.user_flag == 1) {
        set_portrait_effect(slot, EffectBrighten);
        dim_all_but(slot);
        return;
    }
    const int n = count_shown_portraits();
    p.stage_pos[0] = entry_x(n);
    p.stage_pos[1] = 496;
    p.stage_pos[2] = 0;
    for (int k = 0; k < 3; ++k) p.stage_velocity[k] = p.stage_target[k] = 0;
    p.darkened = dark_line_at_head() ? 1 : 0;
    set_portrait_effect(slot, p.darkened ? EffectEnterDark : EffectEnter);
    p.portrait.user_flag = 1;
    portraits_make_room(slot);
}

void portrait_appear(int slot) {
    if (slot <= 0 || slot >= player_slot_count || slot == narrator || !players[slot].in_game) return;
    PlayerState& p = players[slot];
    if (p.portrait.user_flag == 1) return;
    p.stage_pos[0] = 320;
    p.stage_pos[1] = 480;
    p.stage_pos[2] = 0;
    for (int k = 0; k < 3; ++k) p.stage_velocity[k] = p.stage_target[k] = 0;
    p.darkened = dark_line_at_head() ? 1 : 0;
    set_portrait_effect(slot, p.darkened ? EffectEnterDark : EffectEnterSlow);
    p.portrait.user_flag = 1;
}

void portraits_make_room(int slot) {
    for (int other = 0; other < player_slot_count; ++other) {
        if (other == slot || !on_stage(other)) continue;
        PlayerState& p = players[other];
        p.stage_target[0] = p.stage_pos[0] - 64;
        p.stage_target[1] = p.stage_pos[1];
        p.stage_target[2] = p.stage_pos[2];
        p.stage_velocity[0] = rapid_mode ? -16.0f : -8.0f;
        set_portrait_effect(other, EffectDim);
    }
}

void portrait_fade_out(int slot) { set_portrait_effect(slot, EffectLeave); }

void portraits_fade_out_all() {
    for (int slot = 0; slot < player_slot_count; ++slot) {
        if (on_stage(slot)) set_portrait_effect(slot, players[slot].darkened ? EffectLeaveDark : EffectLeave);
    }
}
