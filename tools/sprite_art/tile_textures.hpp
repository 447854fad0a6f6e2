#pragma once

#include "sprite_art/image.hpp"

namespace quarnelis::sprite_art {

// The inside of one tile, TILE_SIZE square, repeating seamlessly: a frame shows it up to
// its connected sides, so neighbouring tiles join without a seam.
Image dirt_texture();
Image wood_texture();
Image stone_texture();

// Reads a texture as if it were tiled endlessly.
Rgba texel_wrapped(const Image& texture, int x, int y);

}  // namespace quarnelis::sprite_art
