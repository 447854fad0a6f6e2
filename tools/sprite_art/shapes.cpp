/*
 * Rasterises discs, ellipses, capsules and rounded rectangles. Each shape tests every pixel centre
 * in its bounding box, clipped to the image, and blends its colour where the test passes.
 * `outlined` adds a one-pixel rim around the non-transparent pixels. `sin_turns` and `cos_turns`
 * compute from a fixed polynomial instead of the C library.
 */
#include "sprite_art/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace quarnelis::sprite_art {

namespace {

// Calls inside(cx, cy) for every pixel centre of the box and fills those it accepts.
template <typename Inside>
void fill_where(Image& image, float left, float top, float right, float bottom, Rgba color,
                Inside inside) {
    // Clip the box to the image; a box wholly outside it leaves the loops empty. Rounding right
    // outward with ceil can take in one pixel too many (right 7.6 gives x1 = 8, whose centre 8.5
    // lies outside), but the shape test rejects it.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(image.width() - 1, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(image.height() - 1, static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) {
                // Blended rather than overwritten, so translucent colours composite over what is
                // already there.
                image.blend(x, y, color);
            }
        }
    }
}

}  // namespace

void fill_disc(Image& image, Point centre, float radius, Rgba color) {
    fill_ellipse(image, centre, radius, radius, color);
}

void fill_ellipse(Image& image, Point centre, float radius_x, float radius_y, Rgba color) {
    fill_where(image, centre.x - radius_x, centre.y - radius_y, centre.x + radius_x,
               centre.y + radius_y, color, [&](float x, float y) {
                   const float dx = (x - centre.x) / radius_x;
                   const float dy = (y - centre.y) / radius_y;
                   return dx * dx + dy * dy <= 1.0f;
               });
}

void fill_capsule(Image& image, Point a, Point b, float radius, Rgba color) {
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    const float length2 = abx * abx + aby * aby;
    fill_where(image, std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius,
               std::max(a.x, b.x) + radius, std::max(a.y, b.y) + radius, color,
               [&](float x, float y) {
                   // Projects the pixel centre onto the segment. When a equals b, t stays 0 and
                   // the capsule becomes a disc around a.
                   float t = length2 > 0.0f ? ((x - a.x) * abx + (y - a.y) * aby) / length2 : 0.0f;
                   t = std::clamp(t, 0.0f, 1.0f);
                   const float dx = x - (a.x + abx * t);
                   const float dy = y - (a.y + aby * t);
                   return dx * dx + dy * dy <= radius * radius;
               });
}

void fill_rounded_rect(Image& image, float left, float top, float right, float bottom, float radius,
                       Rgba color) {
    fill_where(image, left, top, right, bottom, color, [&](float x, float y) {
        // The box that fill_where scans can reach past `right` and `bottom` through ceil, so
        // pixels outside the rectangle are rejected here.
        if (x < left || x > right || y < top || y > bottom) {
            return false;
        }
        // The distance past the inner, unrounded rectangle, which is 0 inside it. With left 0,
        // right 10, radius 3 and x = 0.5: dx = max(2.5, 0, -6.5) = 2.5.
        const float dx = std::max({left + radius - x, 0.0f, x - (right - radius)});
        const float dy = std::max({top + radius - y, 0.0f, y - (bottom - radius)});
        return dx * dx + dy * dy <= radius * radius;
    });
}

Image outlined(const Image& image, Rgba outline) {
    Image result = image;
    // Pixels outside the image count as transparent, so edge pixels need no special case.
    const auto opaque = [&](int x, int y) { return image.contains(x, y) && image.at(x, y).a > 0; };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!opaque(x, y) &&
                (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1))) {
                // Reads from `image` and writes to `result`, so new rim pixels do not spread
                // further in the same pass. Any alpha above 0 counts as opaque.
                result.at(x, y) = outline;
            }
        }
    }
    return result;
}

float sin_turns(float turns) {
    // Reduce to [-0.5, 0.5) turns, then to [-0.25, 0.25] by symmetry.
    float t = turns - std::floor(turns + 0.5f);
    // Uses sin(0.5 - t) = sin(t): for turns 0.4, t = 0.4 - floor(0.9) = 0.4, which becomes 0.1.
    if (t > 0.25f) {
        t = 0.5f - t;
    } else if (t < -0.25f) {
        t = -0.5f - t;
    }
    // Taylor series of sin(2 pi t) to the 11th power: error below 1e-6 on the interval.
    const float x = t * 6.28318531f;
    const float x2 = x * x;
    // Horner form of x - x^3/3! + x^5/5! - ..., since 6 = 2·3, 20 = 4·5, 42 = 6·7, 72 = 8·9 and
    // 110 = 10·11.
    return x * (1.0f -
                x2 / 6.0f *
                    (1.0f - x2 / 20.0f *
                                (1.0f - x2 / 42.0f * (1.0f - x2 / 72.0f * (1.0f - x2 / 110.0f)))));
}

// A quarter turn ahead: cos(a) = sin(a + 1/4 turn).
float cos_turns(float turns) { return sin_turns(turns + 0.25f); }

}  // namespace quarnelis::sprite_art
