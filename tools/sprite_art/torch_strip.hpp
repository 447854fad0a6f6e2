#pragma once

#include "sprite_art/image.hpp"

namespace quarnelis::sprite_art {

inline constexpr int TORCH_FRAMES = 3;

// The torch strip, one TILE_SIZE frame per attachment: standing on its own, leaning on a
// wall to its left, leaning on a wall to its right; a wooden stick with a bright flame.
Image draw_torch_strip();

}  // namespace quarnelis::sprite_art
