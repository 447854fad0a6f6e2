/*
 * Checks BackgroundLayer in an offscreen target. It writes a 4 x 2 PNG, loads it as the layer's
 * texture and draws it. Chosen window pixels are then compared with the texel they should show or
 * with the cleared colour.
 */
#include "renderer_vulkan/layers/background_layer.hpp"

#include "renderer_vulkan/offscreen_target.hpp"
#include "renderer_vulkan/png_files.hpp"

#include <gtest/gtest.h>

namespace quarnelis::renderer_vulkan {
namespace {

using testing::OffscreenTarget;
using testing::Rgba;

// A 4 x 2 picture of distinct texels; texel (2, 1) is fully transparent.
const std::vector<Rgba> PICTURE{
    {255, 0, 0, 255}, {0, 255, 0, 255},   {0, 0, 255, 255}, {255, 255, 0, 255},
    {0, 255, 255, 255}, {255, 0, 255, 255}, {10, 20, 30, 0},  {120, 60, 30, 255},
};

std::string write_picture(const testing::TemporaryFolder& folder) {
    std::vector<std::uint8_t> bytes;
    for (const Rgba& texel : PICTURE) {
        bytes.insert(bytes.end(), {texel.r, texel.g, texel.b, texel.a});
    }
    const auto path = folder / "background.png";
    testing::write_rgba_png(path, 4, 2, bytes);
    return path;
}

// PICTURE is row-major, with four texels per row.
Rgba texel(std::uint32_t x, std::uint32_t y) { return PICTURE.at(y * 4 + x); }

// Five window pixels per texel from the window's top-left corner, whatever the window's
// size; the clear colour beyond the picture and through its transparent texels.
TEST(BackgroundLayerWindowTest, DrawsFivePixelsPerTexelFromTheTopLeftCorner) {
    const testing::TemporaryFolder folder;
    const std::string picture = write_picture(folder);
    struct Case {
        std::uint32_t x;
        std::uint32_t y;
        Rgba expected;
    };
    // Each texel covers 5 x 5 pixels, so pixel (19, 9) shows texel (3, 1). Pixel (12, 7) falls on
    // the transparent texel (2, 1) and shows the clear colour. x = 20 and y = 10 lie just past the
    // 20 x 10 picture.
    const std::vector<Case> cases{
        {0, 0, texel(0, 0)},   {2, 2, texel(0, 0)},   {4, 4, texel(0, 0)},
        {5, 0, texel(1, 0)},   {7, 2, texel(1, 0)},   {19, 9, texel(3, 1)},
        {4, 5, texel(0, 1)},   {12, 7, OffscreenTarget::CLEARED},
        {20, 2, OffscreenTarget::CLEARED},            {2, 10, OffscreenTarget::CLEARED},
    };
    // Two window sizes, so the scale cannot depend on the window.
    for (const auto& [width, height] : {std::pair{30u, 15u}, std::pair{64u, 48u}}) {
        OffscreenTarget target(width, height);
        const BackgroundLayer layer(target.layer_context(), picture);
        EXPECT_EQ(layer.texture_width, 4u);
        EXPECT_EQ(layer.texture_height, 2u);
        const auto pixels = target.draw_main([&](const DrawContext& draw) { layer.draw(draw); });
        for (const auto& c : cases) {
            EXPECT_EQ(pixels.at(c.x, c.y), c.expected)
                << "pixel (" << c.x << ", " << c.y << ") of " << width << " x " << height;
        }
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
