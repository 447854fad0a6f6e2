#pragma once

#include "sprite_art/image.hpp"

namespace quarnelis::sprite_art {

// The tile strips: one TILE_SIZE frame per column of the strip, each showing its column's
// shape (tile_shape.hpp) with an edge drawn along every open side.
Image draw_dirt_strip();
Image draw_wood_strip();
Image draw_stone_strip();
// The dirt frames with grass over open tops, down the sides below an open top, and in the
// inner corners under the rim of a step.
Image draw_grass_strip();

}  // namespace quarnelis::sprite_art
