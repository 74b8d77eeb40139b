#pragma once
// Composing a frame in memory for SDL's software renderer, whose own tinted and scaled copies cost
// several times what the game's frames can afford. Every quad of the game is axis-aligned with one
// colour, so the frame is built from plain 1:1 blits of (already downscaled) sheets, a few stretched pieces
// (window frame edges) and filled boxes.

#include <SDL.h>

#include <cstdint>

// src_rect of src (ARGB8888) to (x, y) of frame (ARGB8888, opaque), texel colour times argb, blend mode
// 0 normal, 1 additive, 2 subtractive; clipped to the frame's clip rectangle.
void frame_blit(SDL_Surface* frame, const SDL_Surface* src, SDL_Rect src_rect, int x, int y, uint32_t argb, int blend);
// src_rect of src stretched over dst_rect (nearest texel), otherwise as frame_blit.
void frame_blit_stretched(SDL_Surface* frame, const SDL_Surface* src, SDL_Rect src_rect, SDL_Rect dst_rect, uint32_t argb,
                          int blend);
// A rectangle of one colour in the same three modes.
void frame_fill(SDL_Surface* frame, SDL_Rect rect, uint32_t argb, int blend);
// The whole of frame (32-bit) copied over dst_rect of target (32-bit, the same layout), each pixel taking
// the frame's pixel nearest its centre: the picture shown larger (or smaller) in a window of another size.
void frame_scale(SDL_Surface* target, SDL_Rect dst_rect, const SDL_Surface* frame);
