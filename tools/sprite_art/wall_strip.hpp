#pragma once

#include "sprite_art/image.hpp"

namespace quarnelis::sprite_art {

// A wall frame is drawn 64 x 64 pixels centred on its 32 x 32 tile: the wall itself and a
// margin of this many pixels all round.
inline constexpr int WALL_FRAME_SIZE = 64;
inline constexpr int WALL_MARGIN = 16;

// The dirt wall strip, one frame per column of the tile strip layout: dark packed earth
// (so that walls read as background) whose margin fades out on the open sides and goes
// on as wall on the connected ones.
Image draw_dirt_wall_strip();

}  // namespace quarnelis::sprite_art
