// Drawing the open windows, and with it their per-frame state: fades, input guards and the typewriter.
// The headless layer runs this same code with drawing that does nothing, so games play headless.
#include <cstring>

#include "ui/font.hpp"
#include "ui/title_menus.hpp"
#include "ui/message_window.hpp"

// Text style of a line by its colour class: menu cursor line, other menu line, window that is no menu.
static constexpr int32_t class_styles[8][3] = {
    {9, 7, 8},    // Disabled
    {1, 0, 0},    // Normal
    {9, 8, 0},    // Dead
    {1, 4, 4},    // Highlighted
    {1, 6, 6},    // WhiteAlive
    {9, 14, 14},  // WhiteDead
    {1, 15, 15},  // BlackAlive
    {9, 16, 16},  // BlackDead
};

static int line_style(const MessageWindow& w, int line) {
    const bool on_cursor = line == w.cursor;
    // Classes cover lines 0..15 only, and a value from outside the table reads as Normal.
    int cls = line < window_class_count ? w.line_colour_class[line] : LineNormal;
    if (cls < 0 || cls > 7) cls = LineNormal;
    if (w.role == MenuWindow) {
        switch (w.kind) {
        case KanaGrid: return StyleWhite;
        case NamePreview:
        case NameOk: return w.has_focus ? StyleRed : StyleWhite;
        case KeyConfig:
            if (!key_config_step.active) return StyleWhite;
            if (key_config_step.value == 1) {
                if (cls == LineHighlighted) return on_cursor ? StyleRed : StyleYellow;
                return on_cursor ? StyleRed : StyleWhite;
            }
            if (key_config_step.value == 2) return on_cursor ? StyleCyan : StyleWhite;
            if (cls == LineHighlighted) return on_cursor ? StyleRed : StyleYellow;
            return on_cursor ? StyleYellow : StyleWhite;
        default: break;
        }
    }
    if (!w.selectable) return class_styles[cls][2];
    return class_styles[cls][on_cursor ? 0 : 1];
}

static void step_guard(FrameCounter& guard) {
    if (counter_step(guard, 1, 2)) counter_reset(guard);
}

static void restart_guard(FrameCounter& guard) {
    counter_reset(guard);
    counter_start(guard, 0);
}

static void draw_frame(MessageWindow& w) {
    Sprite& f = w.frame_sprite;
    const float x = w.pos[0], y = w.pos[1];
    const int16_t width = int16_t(w.size[0]), height = int16_t(w.size[1]);
    const int16_t a = int16_t(w.alpha);
    struct Piece {
        int16_t cell;
        float x, y;
        int16_t w, h;
    };
    const Piece pieces[8] = {
        {1, x + 32, y, int16_t(width - 64), 32},
        {6, x + 32, y + height - 32, int16_t(width - 64), 32},
        {3, x, y + 32, 32, int16_t(height - 64)},
        {4, x + width - 32, y + 32, 32, int16_t(height - 64)},
        {0, x, y, 32, 32},
        {2, x + width - 32, y, 32, 32},
        {5, x, y + height - 32, 32, 32},
        {7, x + width - 32, y + height - 32, 32, 32},
    };
    // Each piece is the quad that setting the frame sprite to it and drawing it would send; the sprite
    // is left set to the last piece, as piece by piece setting left it.
    const uint32_t colour = argb(uint32_t(a), 255, 255, 255);
    for (const Piece& p : pieces) draw_cell_quad(f.texture, p.x, p.y, p.w, p.h, cell_uv(p.cell, 8, 1), colour, 0);
    const Piece& last = pieces[7];
    set_sprite(f, {last.x, last.y, 0}, {0, 0, 0}, {0, 0, 0}, 0, last.w, last.h, 8, 1, last.cell, a, 255, 255, 255);
    for (SpriteVertex& corner : f.vertices) corner.colour = colour;
}

// A window completed while hidden shows all of its text once it is shown again, as a confirm would.
static void complete_text(MessageWindow& w) {
    for (int j = 0; j < window_line_count; ++j) {
        w.revealed[j] = float(std::strlen(w.text[j]));
        w.line_done[j] = 1;
    }
    restart_guard(w.complete_guard);
    w.text_complete = 1;
}

// One open window: its body, frame and text, and the fade and typewriter steps of this frame. Kept out
// of the loop below so that the scan of the slots, most of them free in most frames, stays short.
[[gnu::noinline]] static void draw_window(MessageWindow& w, bool focused) {
    if (w.hidden) {
        if (!w.text_complete) complete_text(w);
        return;
    }

    if (w.fade == 0) {
        step_guard(w.open_guard);
        step_guard(w.complete_guard);
    }

    if (w.role == CharacterDataWindow) {
        // The body is drawn over the portrait, which shows through the body's transparency.
        set_sprite(portrait_sheet, {w.pos[0] + 64, w.pos[1] + 32, 0}, {0, 0, 0}, {0, 0, 0}, 0, 128, 256, 8, 2,
                   int16_t(w.subject), 255, 255, 255, 255);
        draw_sprite(portrait_sheet, 0);
    }

    Sprite& body = w.body_sprite;
    set_sprite(body, {w.pos[0], w.pos[1], 0}, {0, 0, 0}, {0, 0, 0}, 0, int16_t(w.size[0]), int16_t(w.size[1]), 1,
               1, 0, int16_t(w.alpha), body.red, body.green, body.blue);
    if (focused) {
        draw_sprite_tinted(body, 0, argb(255, 56, 128, 132));  // the focused window is opaque
    } else {
        draw_sprite(body, 0);
    }
    draw_frame(w);

    if (w.fade == 1) {
        w.alpha += 8;
        if (w.alpha >= w.alpha_target) {
            w.alpha = w.alpha_target;
            w.fade = 0;
        }
    } else if (w.fade == -1) {
        w.alpha -= 8;
        if (w.alpha <= w.alpha_target) {
            w.alpha = w.alpha_target;
            w.fade = 0;
            w.in_use = 0;  // freed; its text still shows in this frame
        }
    }

    const float x = w.pos[0] + w.text_origin[0];
    const float y = w.pos[1] + w.text_origin[1];
    for (int j = 0; j < window_line_count; ++j) {
        if (j > 0 && !w.line_done[j - 1]) continue;
        // An empty line draws nothing, whatever its style: most lines of most windows are empty.
        if (w.text[j][0] != '\0') {
            const float ly = y + float(j * w.glyph_size);
            const int style = line_style(w, j);
            if (w.role == MenuWindow && w.kind == KanaGrid) {
                draw_text_line_with_cursor(x, ly, w.text[j], w.glyph_size, w.glyph_advance, w.alpha, style,
                                           w.revealed[j], w.cursor, j);
            } else {
                draw_text_line(x, ly, w.text[j], w.glyph_size, w.glyph_advance, w.alpha, style, w.revealed[j]);
            }
        }
        if (w.text_complete) continue;
        const float length = float(std::strlen(w.text[j]));
        if (w.revealed[j] == -1.0f || w.revealed[j] >= length) {
            w.revealed[j] = length;
            w.line_done[j] = 1;
            if (j == window_line_count - 1) {
                restart_guard(w.complete_guard);
                w.text_complete = 1;
            }
        } else {
            w.revealed[j] += w.reveal_speed;
        }
    }
}

// Unrolled over the sixteen slots: a free slot, as most are in most frames, costs a load and a branch.
void draw_message_windows() {
#pragma GCC unroll 16
    for (int slot = 0; slot < window_count; ++slot)
        if (message_windows[slot].in_use) draw_window(message_windows[slot], find_focused_window() == slot);
}

void draw_window_record(MessageWindow& w, bool focused) {
    if (w.in_use) draw_window(w, focused);
}
