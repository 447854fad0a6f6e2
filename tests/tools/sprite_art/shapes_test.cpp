/*
 * Checks drawing helpers. Sine and cosine of angles in turns must match the library within 2e-6.
 * outlined must ink the four side neighbours of an opaque pixel but not its diagonals.
 * fill_capsule must fill exactly the pixels whose centres the capsule covers.
 */
#include "sprite_art/shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quarnelis::sprite_art {
namespace {

TEST(ShapesTest, SineAndCosineOfTurnsMatchTheLibraryClosely) {
    for (int i = -40; i <= 40; ++i) {
        // Steps of 0.0371 turn span about -1.48 to 1.48 turns, so negative angles and angles past
        // a full turn are checked too.
        const float turns = static_cast<float>(i) * 0.0371f;
        const double radians = static_cast<double>(turns) * 6.283185307179586;
        EXPECT_NEAR(sin_turns(turns), std::sin(radians), 2e-6) << turns;
        EXPECT_NEAR(cos_turns(turns), std::cos(radians), 2e-6) << turns;
    }
}

TEST(ShapesTest, OutlineRingsTheOpaquePixelsSidewaysAndUpAndDown) {
    Image image(5, 5);
    const Rgba red = rgb(0xff0000);
    const Rgba ink = rgb(0x000000);
    image.set(2, 2, red);
    const Image result = outlined(image, ink);
    const char* expected[5] = {".....", "..o..", ".oxo.", "..o..", "....."};
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const char c = expected[y][x];
            EXPECT_EQ(result.at(x, y), c == 'x' ? red : (c == 'o' ? ink : TRANSPARENT))
                << x << ", " << y;
        }
    }
}

TEST(ShapesTest, ShapesFillThePixelsWhoseCentresTheyCover) {
    Image image(10, 10);
    const Rgba c = rgb(0x00ff00);
    // Pixel (1, 4), centred at (1.5, 4.5), lies about 0.71 from the end point (2, 5) and is
    // filled. Pixel (0, 5), centred at (0.5, 5.5), lies about 1.58 away and stays clear.
    fill_capsule(image, {2.0f, 5.0f}, {8.0f, 5.0f}, 1.0f, c);
    int filled = 0;
    for (const Rgba p : image.pixels()) {
        filled += p == c ? 1 : 0;
    }
    // Rows 4 and 5 (centres 4.5 and 5.5) from column 1 (centre 1.5) to 8 (8.5).
    EXPECT_EQ(filled, 16);
    EXPECT_EQ(image.at(1, 4), c);
    EXPECT_EQ(image.at(8, 5), c);
    EXPECT_EQ(image.at(0, 5), TRANSPARENT);
    EXPECT_EQ(image.at(5, 6), TRANSPARENT);
}

}  // namespace
}  // namespace quarnelis::sprite_art
