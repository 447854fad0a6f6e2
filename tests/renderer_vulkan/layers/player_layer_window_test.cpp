#include "renderer_vulkan/layers/player_layer.hpp"

#include "renderer_vulkan/offscreen_target.hpp"
#include "renderer_vulkan/png_files.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using testing::OffscreenTarget;
using testing::Rgba;

// A test sheet of 10 x 6 frames of 4 x 4 texels, so that one texel covers 32 x 32 window
// pixels of the 128-pixel sprite. Each frame has its own colour, one shade per texel column
// to tell a mirrored frame from the frame itself; texel (1, 0) of every frame is transparent.
constexpr std::uint32_t FRAME_TEXELS = 4;
constexpr std::uint32_t TEXEL_PIXELS = 32;

Rgba frame_texel(std::uint32_t row, std::uint32_t column, std::uint32_t texel_x,
                 std::uint32_t texel_y) {
    const auto r = static_cast<std::uint8_t>(10 + 24 * column);
    const auto g = static_cast<std::uint8_t>(20 + 45 * row);
    const auto b = static_cast<std::uint8_t>(40 + 60 * texel_x);
    const bool transparent = texel_x == 1 && texel_y == 0;
    return {r, g, b, static_cast<std::uint8_t>(transparent ? 0 : 255)};
}

std::string write_sheet(const testing::TemporaryFolder& folder) {
    const std::uint32_t width = PlayerLayer::SHEET_COLUMNS * FRAME_TEXELS;
    const std::uint32_t height = PlayerLayer::SHEET_ROWS * FRAME_TEXELS;
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgba texel =
                frame_texel(y / FRAME_TEXELS, x / FRAME_TEXELS, x % FRAME_TEXELS, y % FRAME_TEXELS);
            bytes.insert(bytes.end(), {texel.r, texel.g, texel.b, texel.a});
        }
    }
    const auto path = folder / "sheet.png";
    testing::write_rgba_png(path, width, height, bytes);
    return path;
}

// The sprite's 128 x 128 pixels start 40 pixels left of and 34 above the body's top-left
// corner, on windows of any size; its transparent texels show what lies beneath.
TEST(PlayerLayerWindowTest, DrawsTheSpriteAroundTheBodyOnTheWindow) {
    const testing::TemporaryFolder folder;
    const std::string sheet = write_sheet(folder);
    for (const auto& [width, height] : {std::pair{320u, 240u}, std::pair{256u, 400u}}) {
        OffscreenTarget target(width, height);
        PlayerLayer layer(target.layer_context(), sheet);
        layer.screen_position = {100.0f, 70.0f};
        layer.animation.facing = 1;
        const auto pixels = target.draw_main([&](const DrawContext& draw) { layer.draw(draw); });

        // The sprite covers x 60 to 187 and y 36 to 163.
        struct Case {
            std::uint32_t x;
            std::uint32_t y;
            Rgba expected;
        };
        const std::vector<Case> cases{
            {60, 36, frame_texel(0, 0, 0, 0)},     {187, 36, frame_texel(0, 0, 3, 0)},
            {60, 163, frame_texel(0, 0, 0, 3)},    {187, 163, frame_texel(0, 0, 3, 3)},
            {59, 100, OffscreenTarget::CLEARED},   {188, 100, OffscreenTarget::CLEARED},
            {120, 35, OffscreenTarget::CLEARED},   {120, 164, OffscreenTarget::CLEARED},
            {60 + 40, 36 + 10, OffscreenTarget::CLEARED},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(pixels.at(c.x, c.y), c.expected)
                << "pixel (" << c.x << ", " << c.y << ") of " << width << " x " << height;
        }
    }
}

// The body's centre and a pixel near the sprite's left edge show the frame of the current
// animation's row and frame's column, mirrored for a player facing left.
TEST(PlayerLayerWindowTest, ShowsTheAnimationsFrameMirroredWhenFacingLeft) {
    const testing::TemporaryFolder folder;
    const std::string sheet = write_sheet(folder);
    OffscreenTarget target(256, 256);
    PlayerLayer layer(target.layer_context(), sheet);
    layer.screen_position = {80.0f, 60.0f};
    // In sprite pixels: the body's centre, and a point in the sprite's first texel column.
    const std::uint32_t sprite_left = 80 - 40;
    const std::uint32_t sprite_top = 60 - 34;
    const std::uint32_t points[] = {40 + 24, 8};
    const std::uint32_t point_y = 34 + 46;

    struct Case {
        std::uint8_t animation;
        std::uint8_t frame;
        std::uint32_t row;
        std::uint32_t column;
    };
    const std::vector<Case> cases{
        {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 5, 1, 5}, {2, 9, 1, 9},
        {3, 3, 1, 3}, {4, 1, 2, 1}, {5, 3, 3, 3}, {6, 1, 4, 1},
    };
    for (const Case& c : cases) {
        for (const std::uint8_t facing : {1, 0}) {
            layer.animation.animation = c.animation;
            layer.animation.frame = c.frame;
            layer.animation.facing = facing;
            const auto pixels =
                target.draw_main([&](const DrawContext& draw) { layer.draw(draw); });
            for (const std::uint32_t x : points) {
                const std::uint32_t texel_x = x / TEXEL_PIXELS;
                const std::uint32_t shown = facing == 1 ? texel_x : FRAME_TEXELS - 1 - texel_x;
                EXPECT_EQ(pixels.at(sprite_left + x, sprite_top + point_y),
                          frame_texel(c.row, c.column, shown, point_y / TEXEL_PIXELS))
                    << "animation " << int{c.animation} << ", frame " << int{c.frame}
                    << ", facing " << int{facing} << ", sprite pixel x " << x;
            }
        }
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
