#pragma once

#include "sprite_art/image.hpp"

namespace quarnelis::sprite_art {

// The game draws the background at five screen pixels per texel from the window's top-left
// corner; this size covers a 3840 x 2160 window.
inline constexpr int BACKGROUND_WIDTH = 768;
inline constexpr int BACKGROUND_HEIGHT = 432;

// A daytime sky over layered mountain ranges, the farther ones paler.
Image draw_mountain_background();

}  // namespace quarnelis::sprite_art
