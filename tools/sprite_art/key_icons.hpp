#pragma once

#include "sprite_art/font_face.hpp"
#include "sprite_art/image.hpp"

namespace quarnelis::sprite_art {

// The editor panel's icons are this many pixels square; the game draws them at half size.
inline constexpr int ICON_SIZE = 100;

// A dark key cap seen from the front, its digit (or letter) in a light colour.
Image draw_key_icon(const FontFace& font, char32_t label);

enum class MouseButton { Left, Middle, Right };

// A dark mouse seen from above, with one button (the wheel for the middle one) lit.
Image draw_mouse_icon(MouseButton lit);

}  // namespace quarnelis::sprite_art
