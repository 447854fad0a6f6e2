#include "sprite_art/mountain_background.hpp"

#include <gtest/gtest.h>

namespace quarnelis::sprite_art {
namespace {

TEST(MountainBackgroundTest, CoversAFourKWindowOpaquelyWithSkyAboveAndLandBelow) {
    const Image image = draw_mountain_background();
    // Drawn at five screen pixels per texel from the top-left corner.
    EXPECT_GE(image.width() * 5, 3840);
    EXPECT_GE(image.height() * 5, 2160);
    for (const Rgba pixel : image.pixels()) {
        ASSERT_EQ(pixel.a, 255);
    }
    // The top-left corner, which every window shows, is sky; the bottom is green land.
    const Rgba sky = image.at(0, 0);
    EXPECT_GT(sky.b, sky.r + 60);
    const Rgba land = image.at(image.width() / 2, image.height() - 1);
    EXPECT_GT(land.g, land.r);
    EXPECT_GT(land.g, land.b);
}

}  // namespace
}  // namespace quarnelis::sprite_art
