/*
 * Exercises the pixel image: straight-alpha compositing with over, drawing clipped to the image,
 * out-of-range reads that exit with code 101, and copies made by mirroring and cropping.
 */
#include "sprite_art/image.hpp"

#include <gtest/gtest.h>

namespace quarnelis::sprite_art {
namespace {

TEST(ImageTest, OverLaysStraightAlphaColours) {
    struct Case {
        Rgba top, bottom, expected;
    };
    // Half over half: the result alpha is 128 + 128 × 127/255 ≈ 192, and each colour is weighted
    // by its layer's share of that: red 255 × 128/192 ≈ 170, blue 255 × 64/192 ≈ 85.
    const Case cases[] = {
        {rgb(0xff0000), rgb(0x0000ff), rgb(0xff0000)},            // opaque top wins
        {TRANSPARENT, rgb(0x0000ff), rgb(0x0000ff)},              // clear top: no change
        {{255, 0, 0, 128}, rgb(0x0000ff), {128, 0, 127, 255}},    // half over opaque
        {{255, 0, 0, 128}, TRANSPARENT, {255, 0, 0, 128}},        // over nothing: itself
        {{255, 0, 0, 128}, {0, 0, 255, 128}, {170, 0, 85, 192}},  // half over half
    };
    for (const Case& c : cases) {
        EXPECT_EQ(over(c.top, c.bottom), c.expected);
    }
}

TEST(ImageTest, DrawingOutsideIsClippedAndReadingOutsideStops) {
    Image image(3, 2);
    // The 7 × 6 rectangle from (-5, -5) covers x -5 to 1 and y -5 to 0, so inside the image only
    // (0, 0) and (1, 0) are filled.
    image.fill_rect(-5, -5, 7, 6, rgb(0x123456));
    EXPECT_EQ(image.at(1, 0), rgb(0x123456));
    EXPECT_EQ(image.at(2, 0), TRANSPARENT);
    EXPECT_EQ(image.at(1, 1), TRANSPARENT);
    // std::as_const selects the const overload of at, which the death test expects to exit with
    // code 101 and the message below.
    EXPECT_EXIT(static_cast<void>(std::as_const(image).at(3, 0)), ::testing::ExitedWithCode(101),
                "Pixel \\(3, 0\\) lies outside a 3 x 2 image");
}

TEST(ImageTest, CropAndMirrorKeepEveryPixel) {
    Image image(3, 2);
    image.set(0, 0, rgb(0x010101));
    image.set(2, 1, rgb(0x020202));
    const Image mirrored = image.mirrored();
    EXPECT_EQ(mirrored.at(2, 0), rgb(0x010101));
    EXPECT_EQ(mirrored.at(0, 1), rgb(0x020202));
    // A crop 3 wide from x 1 runs one column past the right edge, so that column has no source
    // pixel.
    const Image part = image.crop(1, 1, 3, 1);
    EXPECT_EQ(part.at(1, 0), rgb(0x020202));
    EXPECT_EQ(part.at(2, 0), TRANSPARENT);  // beyond the picture
}

}  // namespace
}  // namespace quarnelis::sprite_art
