/*
 * Checks GlyphRasterizer on Roboto at 64 pixels. A glyph's image has GLYPH_PIXEL_BYTES bytes for
 * each pixel of its placement, and every byte of a pixel carries the same coverage. A blank yields
 * an image with no pixels, while an id beyond the font's glyphs yields no image at all.
 */
#include "renderer_vulkan/text/glyph_rasterizer.hpp"

#include "renderer_vulkan/text/text_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarnelis::renderer_vulkan::text {
namespace {

class GlyphRasterizerTest : public ::testing::Test {
protected:
    GlyphRasterizerTest() : rasterizer(*read_font("fonts/Roboto-Regular.ttf"), 64.0f) {}

    GlyphRasterizer rasterizer;
};

TEST_F(GlyphRasterizerTest, CoverageGoesIntoEveryChannel) {
    const std::optional<GlyphImage> image = rasterizer.rasterize(rasterizer.glyph_id(U'H'));
    ASSERT_TRUE(image);
    const Placement& placement = image->placement;
    ASSERT_GT(placement.width, 0u);
    ASSERT_GT(placement.height, 0u);
    ASSERT_EQ(image->pixels.size(), placement.width * placement.height * GLYPH_PIXEL_BYTES);
    for (std::size_t i = 0; i < image->pixels.size(); i += GLYPH_PIXEL_BYTES) {
        // Compares bytes 1 to 3 of each pixel with bytes 0 to 2, so in a chain all four bytes must
        // match byte 0.
        ASSERT_TRUE(std::equal(&image->pixels[i + 1], &image->pixels[i + 4], &image->pixels[i]))
            << "pixel " << i / GLYPH_PIXEL_BYTES;
    }
    // Solid stems and empty counters.
    EXPECT_EQ(*std::max_element(image->pixels.begin(), image->pixels.end()), 255);
    EXPECT_EQ(*std::min_element(image->pixels.begin(), image->pixels.end()), 0);
}

TEST_F(GlyphRasterizerTest, BlanksAreEmptyAndUnknownGlyphsFail) {
    const std::optional<GlyphImage> space = rasterizer.rasterize(rasterizer.glyph_id(U' '));
    ASSERT_TRUE(space);
    EXPECT_EQ(space->placement.width * space->placement.height, 0u);
    EXPECT_TRUE(space->pixels.empty());

    // An unassigned code point maps to glyph id 0 rather than failing.
    EXPECT_EQ(rasterizer.glyph_id(U'\u0378'), 0);  // unassigned
    EXPECT_FALSE(rasterizer.rasterize(60000));     // beyond the font's glyphs
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::text
