#include "renderer_vulkan/layers/wall_layer.hpp"

#include "renderer_vulkan/layers/grid_world.hpp"
#include "renderer_vulkan/offscreen_target.hpp"
#include "renderer_vulkan/png_files.hpp"

#include <gtest/gtest.h>

namespace quarnelis::renderer_vulkan {
namespace {

using testing::OffscreenTarget;
using testing::Rgba;

// The hand-made strip: 20 columns of 4 x 4 texels, each an opaque margin around a 2 x 2
// centre. On a 64 x 64 pixel quad a texel covers 16 x 16 pixels, so the centre covers the
// wall's tile and the margin the 16 pixels around it.
constexpr std::uint32_t COLUMN_TEXELS = 4;

Rgba centre(std::uint32_t column) { return {static_cast<std::uint8_t>(10 * column), 200, 50, 255}; }
Rgba margin(std::uint32_t column) { return {static_cast<std::uint8_t>(10 * column), 50, 200, 255}; }

std::string write_strip(const testing::TemporaryFolder& folder) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t y = 0; y < COLUMN_TEXELS; ++y) {
        for (std::uint32_t column = 0; column < WallLayer::FRAMES; ++column) {
            for (std::uint32_t x = 0; x < COLUMN_TEXELS; ++x) {
                const bool inner = x == 1 || x == 2;
                const bool inner_row = y == 1 || y == 2;
                const Rgba texel = inner && inner_row ? centre(column) : margin(column);
                bytes.insert(bytes.end(), {texel.r, texel.g, texel.b, texel.a});
            }
        }
    }
    const auto path = folder / "wall.png";
    testing::write_rgba_png(path, WallLayer::FRAMES * COLUMN_TEXELS, COLUMN_TEXELS, bytes);
    return path;
}

// A 5 x 3 tile window whose view starts at world tile (0, 0) in the window's corner, so
// that tile (x, y) covers the pixels from (32 x, 32 y).
class WallLayerWindowTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t WIDTH = 160;
    static constexpr std::uint32_t HEIGHT = 96;

    void put(std::int64_t x, std::int64_t y, std::uint8_t wall_id, std::uint8_t style) {
        engine::Wall* wall = engine::wall_at(walls, x, y);
        ASSERT_NE(wall, nullptr);
        *wall = engine::Wall{wall_id, style};
    }

    testing::Pixels draw(engine::WorldTilePosition origin = {0, 0}) {
        layer.scan_pass(testing::view_from(origin, {0, 0}), walls);
        return target.draw_main([&](const DrawContext& draw) { layer.draw(draw); });
    }

    OffscreenTarget target{WIDTH, HEIGHT};
    testing::TemporaryFolder folder;
    WallLayer layer{target.layer_context(), write_strip(folder)};
    engine::ChunkMap<engine::WallChunk> walls =
        testing::chunks_at<engine::WallChunk>(engine::tile_chunk_key, {{0, 0}});
};

// A lone wall at tile (2, 1), whose tile covers pixels 64 to 95 by 32 to 63.
TEST_F(WallLayerWindowTest, LoneWallCoversItsTileAndSixteenPixelsAround) {
    put(2, 1, 1, 7);
    put(0, 0, 0, 5);  // no wall, whatever its style
    const auto pixels = draw();
    struct Case {
        std::uint32_t x;
        std::uint32_t y;
        Rgba expected;
    };
    const std::vector<Case> cases{
        {80, 48, centre(7)},  {64, 32, centre(7)},  {95, 63, centre(7)},
        {56, 48, margin(7)},  {104, 48, margin(7)}, {80, 24, margin(7)},
        {80, 72, margin(7)},  {48, 16, margin(7)},  {111, 79, margin(7)},
        {47, 48, OffscreenTarget::CLEARED},         {112, 48, OffscreenTarget::CLEARED},
        {80, 15, OffscreenTarget::CLEARED},         {80, 80, OffscreenTarget::CLEARED},
        {10, 10, OffscreenTarget::CLEARED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixels.at(c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
    }
}

// Walls at tiles (1, 1) and (2, 1) overlap from pixel 48 to 79: the later one in the grid's
// row-major order is on top, its margin over the first one's centre and its centre over the
// first one's margin.
TEST_F(WallLayerWindowTest, LaterCellsAreDrawnOverEarlierOnes) {
    put(1, 1, 1, 3);
    put(2, 1, 1, 9);
    const auto pixels = draw();
    EXPECT_EQ(pixels.at(40, 48), centre(3));
    EXPECT_EQ(pixels.at(56, 48), margin(9));
    EXPECT_EQ(pixels.at(72, 48), centre(9));
    EXPECT_EQ(pixels.at(24, 48), margin(3));
}

// After a frame over walls everywhere, a view past the last chunk draws nothing at all.
TEST_F(WallLayerWindowTest, PastTheLastChunkOnlyTheClearColourShows) {
    for (std::int64_t y = 0; y < 10; ++y) {
        for (std::int64_t x = 0; x < 10; ++x) {
            put(x, y, 1, static_cast<std::uint8_t>(x % WallLayer::FRAMES));
        }
    }
    ASSERT_NE(draw().at(5, 5), OffscreenTarget::CLEARED);
    const auto pixels = draw({0, -200});
    for (std::uint32_t y = 0; y < HEIGHT; ++y) {
        for (std::uint32_t x = 0; x < WIDTH; ++x) {
            ASSERT_EQ(pixels.at(x, y), OffscreenTarget::CLEARED) << x << ", " << y;
        }
    }
}

TEST_F(WallLayerWindowTest, AfterResizeNothingIsDrawnUntilTheNextScan) {
    put(2, 1, 1, 4);
    ASSERT_EQ(draw().at(80, 48), centre(4));
    layer.resize(target.layer_context());
    const auto resized = target.draw_main([&](const DrawContext& draw) { layer.draw(draw); });
    EXPECT_EQ(resized.at(80, 48), OffscreenTarget::CLEARED);
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
