/*
 * Checks GlyphAtlas::pack, which gives each glyph image its own layer, with every layer the same
 * size. The layer size takes the largest width and the largest height among the images. Layer 0
 * stays all zero, and image n lies at the top-left corner of layer n + 1 with the rest of that
 * layer zero. With no images, only a single 1 x 1 zero layer remains.
 */
#include "renderer_vulkan/text/glyph_atlas.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quarnelis::renderer_vulkan::text {
namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;

// An image whose pixels count up from first, so that a misplaced byte shows.
GlyphImage counting_image(std::uint32_t width, std::uint32_t height, std::uint8_t first) {
    GlyphImage image{{1, 2, width, height}, {}};
    for (std::uint32_t i = 0; i < width * height * GLYPH_PIXEL_BYTES; ++i) {
        image.pixels.push_back(static_cast<std::uint8_t>(first + i));
    }
    return image;
}

TEST(GlyphAtlasTest, EachImageLiesAtItsLayersTopLeftCorner) {
    // The widest image is not the tallest.
    const std::vector<GlyphImage> images = {counting_image(2, 3, 1), counting_image(4, 1, 101)};
    const GlyphAtlas atlas = GlyphAtlas::pack(images);

    // The 2 x 3 and 4 x 1 images give 4 x 3 layers, and 3 layers in all: the empty one plus one
    // for each image.
    ASSERT_EQ(atlas.layer_width, 4u);
    ASSERT_EQ(atlas.layer_height, 3u);
    ASSERT_EQ(atlas.layer_count, 3u);
    ASSERT_EQ(atlas.pixels.size(), 4u * 3 * 3 * GLYPH_PIXEL_BYTES);
    EXPECT_THAT(atlas.layer(0), Each(0));

    // Rows of 4 pixels of 4 bytes; the images' rows are 2 and 4 pixels wide.
    std::vector<std::uint8_t> first(48, 0);
    std::vector<std::uint8_t> second(48, 0);
    // Each 2-pixel row of the first image is 8 bytes and starts a 16-byte layer row. Row 1
    // therefore begins at byte 16 with the value 1 + 8 = 9.
    for (std::uint8_t i = 0; i < 8; ++i) {
        for (std::uint8_t row = 0; row < 3; ++row) {
            first[row * 16 + i] = static_cast<std::uint8_t>(1 + row * 8 + i);
        }
    }
    // The second image is a single 16-byte row, so it fills only the first row of layer 2.
    for (std::uint8_t i = 0; i < 16; ++i) {
        second[i] = static_cast<std::uint8_t>(101 + i);
    }
    EXPECT_THAT(atlas.layer(1), ElementsAreArray(first));
    EXPECT_THAT(atlas.layer(2), ElementsAreArray(second));
}

TEST(GlyphAtlasTest, WithoutImagesOnlyTheOnePixelPlaceholderRemains) {
    const GlyphAtlas atlas = GlyphAtlas::pack({});
    EXPECT_EQ(atlas.layer_width, 1u);
    EXPECT_EQ(atlas.layer_height, 1u);
    EXPECT_EQ(atlas.layer_count, 1u);
    EXPECT_THAT(atlas.pixels, ElementsAreArray({0, 0, 0, 0}));
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::text
