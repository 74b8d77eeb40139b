#pragma once
// The portrait stage over the backdrop: the speaker steps forward (a newcomer fades in at the right
// end of the row while the others slide 64 pixels left and dim), the victim and the executed come in
// from black, and at the end of a stretch of talk everyone fades out. Also the backdrop and logo.

#include <cstdint>

struct Texture;

extern Texture* portrait_texture;  // bitmap 287, shared by every player's portrait

// The pre-title toggle that speeds up fades and the stage.
extern uint8_t rapid_mode;

enum PortraitEffect : int32_t {
    EffectIdle = 0, EffectEnter, EffectEnterSlow, EffectEnterDark, EffectLeave, EffectLeaveDark, EffectBrighten,
    EffectDim
};

// 0 morning and daytime, 1 evening, 2 night, 3 the title screens.
extern int32_t backdrop_cell;

void load_backdrop_textures();
void setup_backdrop();
void draw_backdrop();
void release_backdrop_textures();
void set_backdrop_cell(int cell);

void load_portrait_sheet();
void release_portrait_sheet();
void draw_portraits();
// The "[rapid mode]" tag in the top right corner while rapid mode is on.
void draw_rapid_mode_tag();
void animate_portraits();  // one tick of every slide and effect
int portraits_busy();     // 1 while a portrait slides or runs an effect that must finish
void portrait_step_forward(int slot);
void portrait_appear(int slot);  // a cast card of the ending
void portraits_make_room(int slot);
int count_shown_portraits();
void set_portrait_effect(int slot, int effect);
void portrait_fade_out(int slot);
void portraits_fade_out_all();
