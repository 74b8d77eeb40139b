#include "ui/stage.hpp"

#include "platform/graphics.hpp"
#include "platform/sprite.hpp"

Texture* portrait_texture = nullptr;

void release_portrait_sheet() {
    // The sheet sprite and every portrait share the one texture: release it once, forget it everywhere.
    release_texture(portrait_texture);
    portrait_sheet.texture = nullptr;
}

void release_backdrop_textures() {
    release_texture(backdrop_sprite.texture);
    release_texture(logo_sprite.texture);
}
