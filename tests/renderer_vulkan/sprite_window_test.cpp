#include "renderer_vulkan/sprite.hpp"

#include "renderer_vulkan/offscreen_target.hpp"
#include "renderer_vulkan/png_files.hpp"

#include <gtest/gtest.h>

namespace quarnelis::renderer_vulkan {
namespace {

using testing::OffscreenTarget;
using testing::Rgba;

constexpr std::uint32_t ICON_WIDTH = 8;
constexpr std::uint32_t ICON_HEIGHT = 6;

// In blocks of 2 x 2 texels, so that at half size each pixel shows one block, wherever in
// it the sample falls.
Rgba texel(std::uint32_t x, std::uint32_t y) {
    return {static_cast<std::uint8_t>(x / 2 * 60), static_cast<std::uint8_t>(y / 2 * 80), 100,
            255};
}

std::string write_icon(const testing::TemporaryFolder& folder) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t y = 0; y < ICON_HEIGHT; ++y) {
        for (std::uint32_t x = 0; x < ICON_WIDTH; ++x) {
            const Rgba t = texel(x, y);
            bytes.insert(bytes.end(), {t.r, t.g, t.b, t.a});
        }
    }
    const auto path = folder / "icon.png";
    testing::write_rgba_png(path, ICON_WIDTH, ICON_HEIGHT, bytes);
    return path;
}

// In an 800 x 600 window; negative coordinates count from the right and bottom edges.
TEST(SpriteWindowTest, CoversItsScaledSizeFromItsAnchor) {
    const testing::TemporaryFolder folder;
    const std::string icon = write_icon(folder);
    OffscreenTarget target(800, 600);
    struct Probe {
        std::uint32_t x;
        std::uint32_t y;
        Rgba expected;
    };
    struct Case {
        std::int32_t x;
        std::int32_t y;
        Sprite::Scale scale;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases{
        // As built: its own size at the top-left corner.
        {0, 0, {1.0f, 1.0f},
         {{0, 0, texel(0, 0)}, {7, 5, texel(7, 5)}, {8, 0, OffscreenTarget::CLEARED},
          {0, 6, OffscreenTarget::CLEARED}}},
        // x 0 is the left edge, not the right.
        {0, 64, {1.0f, 1.0f},
         {{0, 64, texel(0, 0)}, {7, 69, texel(7, 5)}, {0, 63, OffscreenTarget::CLEARED},
          {0, 70, OffscreenTarget::CLEARED}}},
        // At half size, 4 x 3 pixels from (800 - 224, 600 - 192).
        {-224, -192, {0.5f, 0.5f},
         {{576, 408, texel(0, 0)}, {577, 409, texel(2, 2)}, {579, 410, texel(7, 5)},
          {575, 407, OffscreenTarget::CLEARED}, {580, 408, OffscreenTarget::CLEARED},
          {576, 411, OffscreenTarget::CLEARED}}},
    };
    for (const auto& c : cases) {
        Sprite sprite(target.layer_context(), icon);
        EXPECT_EQ(sprite.texture_width, ICON_WIDTH);
        EXPECT_EQ(sprite.texture_height, ICON_HEIGHT);
        sprite.x = c.x;
        sprite.y = c.y;
        sprite.scale = c.scale;
        const auto pixels = target.draw_main([&](const DrawContext& draw) { sprite.draw(draw); });
        for (const auto& probe : c.probes) {
            EXPECT_EQ(pixels.at(probe.x, probe.y), probe.expected)
                << "sprite at (" << c.x << ", " << c.y << "), pixel (" << probe.x << ", "
                << probe.y << ")";
        }
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
