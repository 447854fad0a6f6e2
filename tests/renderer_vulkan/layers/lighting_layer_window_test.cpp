#include "renderer_vulkan/layers/lighting_layer.hpp"

#include "renderer_vulkan/layers/grid_world.hpp"
#include "renderer_vulkan/offscreen_target.hpp"
#include "renderer_vulkan/png_files.hpp"
#include "renderer_vulkan/sprite.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::TileKind;
using testing::OffscreenTarget;
using testing::Rgba;

constexpr Rgba BLACK{0, 0, 0, 255};
constexpr Rgba WHITE{255, 255, 255, 255};

// Tile, wall and fullness chunk (0, 0) at quality 1: sky where tile x and y are both below
// 70, stone elsewhere, and a torch at tile (80, 80), deep inside the stone.
struct CliffWorld {
    static constexpr std::uint8_t QUALITY = 1;
    static constexpr std::int64_t SKY_END = 70;
    static constexpr std::int64_t TORCH = 80;

    CliffWorld() {
        tiles.insert({0, 0}, engine::TileChunk({0, 0}));
        walls.insert({0, 0}, engine::WallChunk({0, 0}));
        fullness.insert({0, 0}, engine::FullnessChunk(engine::FULLNESS_SIZES[QUALITY], 0, 0));
        for (std::int64_t y = 0; y < 128; ++y) {
            for (std::int64_t x = 0; x < 128; ++x) {
                if (x >= SKY_END || y >= SKY_END) {
                    engine::tile_at(tiles, x, y)->tile_type.kind = TileKind::Stone;
                }
            }
        }
        engine::tile_at(tiles, TORCH, TORCH)->tile_type.kind = TileKind::Torch;
    }

    engine::ChunkMap<engine::TileChunk> tiles{engine::tile_chunk_key};
    engine::ChunkMap<engine::WallChunk> walls{engine::tile_chunk_key};
    engine::FullnessMap fullness{engine::tile_chunk_key};
};

// The window's pixel at the centre of a world tile, for a camera at (camera, camera).
std::uint32_t tile_centre_px(std::int64_t tile, std::int64_t camera) {
    return static_cast<std::uint32_t>(tile * 32 + 16 - camera);
}

// A white scene under the light, so that each pixel shows the light itself.
class WhiteScene {
public:
    explicit WhiteScene(const LayerContext& context)
        : sprite(context, write_white_png(folder)) {
        sprite.scale = {context.width, context.height};
    }

    void draw(const DrawContext& draw) const { sprite.draw(draw); }

private:
    static std::string write_white_png(const testing::TemporaryFolder& folder) {
        const auto path = folder / "white.png";
        testing::write_rgba_png(path, 1, 1, {255, 255, 255, 255});
        return path;
    }

    testing::TemporaryFolder folder;
    Sprite sprite;
};

// Sky on the left and above, stone to the right and below: the sky stays white, the light
// fades into the stone, deep stone is black and the torch glows in it. The camera puts the
// view grid's first tile 95 pixels before the window's corner, so that the grid's far edges
// lie one pixel beyond the window's: the last pixel column and row sample the outer half of
// the last light cells, which must not blend with the sky of the opposite edges.
TEST(LightingLayerWindowTest, LightsSkyStoneAndTorchWithDarkEdges) {
    constexpr std::uint32_t SIZE = 960;
    constexpr std::int64_t CAMERA = 64 * 32 + 31;
    const CliffWorld world;
    OffscreenTarget target(SIZE, SIZE);
    const WhiteScene scene(target.layer_context());
    LightingLayer layer(target.layer_context(), CliffWorld::QUALITY);
    const RenderView view = testing::window_view(CAMERA, CAMERA, SIZE, SIZE);
    ASSERT_EQ(view.pixel_offset.x, -95);
    ASSERT_EQ(view.tile_origin, (engine::WorldTilePosition{62, 62}));

    layer.prepare(view, world.tiles, world.walls, world.fullness);
    EXPECT_EQ(layer.lightmap().origin, (engine::WorldTilePosition{52, 52}));
    EXPECT_EQ(layer.tile_origin(), view.tile_origin);
    const auto pixels = target.draw_main([&](const DrawContext& draw) {
        scene.draw(draw);
        layer.draw(draw);
    });

    const auto at_tile = [&](std::int64_t x, std::int64_t y) {
        return pixels.at(tile_centre_px(x, CAMERA), tile_centre_px(y, CAMERA));
    };
    EXPECT_EQ(at_tile(66, 66), WHITE);
    EXPECT_EQ(at_tile(90, 66), BLACK);
    EXPECT_EQ(at_tile(66, 90), BLACK);
    // The centre of the torch's tile lies between its four light cells.
    EXPECT_EQ(at_tile(CliffWorld::TORCH, CliffWorld::TORCH), (Rgba{255, 219, 143, 255}));
    const Rgba near_torch = at_tile(CliffWorld::TORCH + 3, CliffWorld::TORCH);
    EXPECT_GT(near_torch.r, near_torch.g);
    EXPECT_GT(near_torch.g, near_torch.b);
    EXPECT_GT(near_torch.b, 0);
    const Rgba in_the_cliff = at_tile(CliffWorld::SKY_END + 1, 66);
    EXPECT_GT(in_the_cliff.r, 0);
    EXPECT_LT(in_the_cliff.r, 255);
    EXPECT_EQ(in_the_cliff.r, in_the_cliff.b);

    for (std::uint32_t k = 0; k < SIZE; ++k) {
        ASSERT_EQ(pixels.at(SIZE - 1, k), BLACK) << "right edge, row " << k;
        ASSERT_EQ(pixels.at(k, SIZE - 1), BLACK) << "bottom edge, column " << k;
    }
    // The sky reaches the top and left edges.
    EXPECT_EQ(pixels.at(0, 0), WHITE);
    EXPECT_EQ(pixels.at(0, 100), WHITE);
    EXPECT_EQ(pixels.at(100, 0), WHITE);
}

// Until the first prepare, and again after each resize, the light image is black: it
// blacks out everything it covers, the whole window.
TEST(LightingLayerWindowTest, IsBlackUntilPreparedAndAfterAResize) {
    struct Case {
        std::uint8_t quality;
        std::uint64_t width;  // of the light map for an 800 x 600 window
        std::uint64_t height;
        std::uint64_t inner_width;
        std::uint64_t inner_height;
    };
    // 28 x 22 tiles: ceil(800 / 32) + 3 and ceil(600 / 32) + 3, and 20 tiles of margins.
    const Case cases[] = {{0, 48, 42, 28, 22}, {1, 96, 84, 56, 44}, {2, 192, 168, 112, 88}};
    OffscreenTarget target(64, 48);
    const WhiteScene scene(target.layer_context());
    const engine::ChunkMap<engine::TileChunk> tiles(engine::tile_chunk_key);
    const engine::ChunkMap<engine::WallChunk> walls(engine::tile_chunk_key);
    const engine::FullnessMap fullness(engine::tile_chunk_key);
    const auto all_black = [](const testing::Pixels& pixels) {
        return std::ranges::all_of(pixels.rgba, [](const Rgba& p) { return p == BLACK; });
    };
    for (const Case& c : cases) {
        LightingLayer layer(target.layer_context(), c.quality);
        const auto draw = [&] {
            return target.draw_main([&](const DrawContext& context) {
                scene.draw(context);
                layer.draw(context);
            });
        };
        EXPECT_TRUE(all_black(draw())) << int{c.quality};

        // No chunks: all sky.
        layer.prepare(testing::window_view(-500.0, 700.0, 64, 48), tiles, walls, fullness);
        EXPECT_TRUE(std::ranges::all_of(draw().rgba, [](const Rgba& p) { return p == WHITE; }))
            << int{c.quality};

        LayerContext resized = target.layer_context();
        resized.width = 800.0f;
        resized.height = 600.0f;
        layer.resize(resized);
        const LightmapScreen& map = layer.lightmap();
        EXPECT_EQ(map.width, c.width);
        EXPECT_EQ(map.height, c.height);
        EXPECT_EQ(map.inner_width(), c.inner_width);
        EXPECT_EQ(map.inner_height(), c.inner_height);
        EXPECT_EQ(map.quality, c.quality);
        EXPECT_TRUE(all_black(draw())) << int{c.quality};
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
