#pragma once

#include "sprite_art/image.hpp"

namespace quarnelis::sprite_art {

// Points and sizes in pixels; pixel (x, y) covers [x, x + 1) x [y, y + 1) and counts as
// inside a shape when its centre does.
struct Point {
    float x;
    float y;
};

void fill_disc(Image& image, Point centre, float radius, Rgba color);
void fill_ellipse(Image& image, Point centre, float radius_x, float radius_y, Rgba color);
// A thick line with round ends: every point within `radius` of the segment a-b.
void fill_capsule(Image& image, Point a, Point b, float radius, Rgba color);
// A rectangle from (left, top) to (right, bottom) with corners rounded by `radius`.
void fill_rounded_rect(Image& image, float left, float top, float right, float bottom, float radius,
                       Rgba color);

// The picture with every transparent pixel that touches an opaque one (sideways or up and
// down) turned into the outline colour.
Image outlined(const Image& image, Rgba outline);

// sin and cos of an angle in turns (1 = a full circle), from a fixed polynomial rather
// than the C library, so that the drawings come out the same on every machine.
float sin_turns(float turns);
float cos_turns(float turns);

}  // namespace quarnelis::sprite_art
