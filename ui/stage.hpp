#pragma once
// The portrait stage and the backdrop: their textures.

struct Texture;

extern Texture* portrait_texture;  // bitmap 287, shared by every player's portrait

void release_portrait_sheet();
void release_backdrop_textures();
