#include "renderer_vulkan/layers/tile_layer.hpp"

#include "engine/material_chunks/material_chunk.hpp"
#include "renderer_vulkan/layers/grid_world.hpp"
#include "renderer_vulkan/layers/material_layer.hpp"
#include "renderer_vulkan/offscreen_target.hpp"
#include "renderer_vulkan/png_files.hpp"

#include <gtest/gtest.h>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::Masked;
using engine::Material;
using engine::MaterialCell;
using engine::MaterialTag;
using engine::TileKind;
using testing::OffscreenTarget;
using testing::Rgba;

constexpr std::uint32_t TILE_PX = 32;
constexpr std::uint32_t TORCH = 5;

// Texel (column, row) of tile id `kind`'s hand-made strip: one texel per column, all
// distinct. The torch strip has two rows, the others one, so the array pads them.
Rgba strip_texel(std::uint32_t kind, std::uint32_t column, std::uint32_t row) {
    return {static_cast<std::uint8_t>(40 * kind), static_cast<std::uint8_t>(5 + 10 * column),
            static_cast<std::uint8_t>(row == 0 ? 100 : 200), 255};
}

std::uint32_t strip_rows(std::uint32_t kind) { return kind == TORCH ? 2 : 1; }

TileLayer::TextureFiles write_strips(const testing::TemporaryFolder& folder) {
    TileLayer::TextureFiles files;
    for (std::uint32_t kind = 1; kind <= TileLayer::KINDS; ++kind) {
        const std::uint32_t columns = TileLayer::FRAMES[kind - 1];
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t row = 0; row < strip_rows(kind); ++row) {
            for (std::uint32_t column = 0; column < columns; ++column) {
                const Rgba texel = strip_texel(kind, column, row);
                bytes.insert(bytes.end(), {texel.r, texel.g, texel.b, texel.a});
            }
        }
        files[kind - 1] = folder / ("strip-" + std::to_string(kind) + ".png");
        testing::write_rgba_png(files[kind - 1], columns, strip_rows(kind), bytes);
    }
    return files;
}

// A 5 x 3 tile window whose view starts at world tile (0, 0) in the window's corner, so
// that tile (x, y) covers the pixels from (32 x, 32 y).
class TileLayerWindowTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t WIDTH = 5 * TILE_PX;
    static constexpr std::uint32_t HEIGHT = 3 * TILE_PX;

    void put(std::int64_t x, std::int64_t y, TileKind kind, std::uint8_t style,
             Masked masked = {}) {
        engine::Tile* tile = engine::tile_at(tiles, x, y);
        ASSERT_NE(tile, nullptr);
        tile->tile_type.kind = kind;
        tile->style = style;
        tile->masked = masked;
    }

    // Scans the view from `origin` and draws the chosen grids over a clear, empty mask.
    testing::Pixels draw(bool back, bool front, engine::WorldTilePosition origin = {0, 0}) {
        layer.scan_pass(testing::view_from(origin, {0, 0}), tiles);
        target.draw_mask([](const DrawContext&) {});
        return target.draw_main([&](const DrawContext& draw) {
            if (back) {
                layer.draw_back(draw);
            }
            if (front) {
                layer.draw(draw);
            }
        });
    }

    OffscreenTarget target{WIDTH, HEIGHT};
    testing::TemporaryFolder folder;
    TileLayer layer{target.layer_context(), target.mask_view(), write_strips(folder)};
    engine::ChunkMap<engine::TileChunk> tiles =
        testing::chunks_at<engine::TileChunk>(engine::tile_chunk_key, {{0, 0}});
};

// Pixels spread over one tile: its corners, the middle and both sides of its half-height.
const std::vector<std::pair<std::uint32_t, std::uint32_t>> SPOTS_IN_A_TILE{
    {0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 15}, {16, 16}, {5, 27}};

// Each tile shows the one column of its style over its whole 32 x 32 pixels, and over the
// strip's full height although the strips are padded to the widest and tallest.
TEST_F(TileLayerWindowTest, ShowsTheColumnOfItsStyleOverTheWholeTile) {
    struct Case {
        TileKind kind;
        std::uint8_t style;
        std::int64_t x;
        std::int64_t y;
    };
    const std::vector<Case> cases{
        {TileKind::Dirt, 3, 0, 0},   {TileKind::Grass, 21, 1, 0}, {TileKind::Wood, 0, 2, 0},
        {TileKind::Stone, 19, 3, 0}, {TileKind::Torch, 2, 4, 0},  {TileKind::Torch, 0, 0, 1},
        {TileKind::Grass, 0, 1, 1},
    };
    for (const Case& c : cases) {
        put(c.x, c.y, c.kind, c.style);
    }
    const auto pixels = draw(true, true);
    for (const Case& c : cases) {
        const auto kind = static_cast<std::uint32_t>(c.kind);
        for (const auto& [dx, dy] : SPOTS_IN_A_TILE) {
            const std::uint32_t row = dy * strip_rows(kind) / TILE_PX;
            EXPECT_EQ(pixels.at(static_cast<std::uint32_t>(c.x) * TILE_PX + dx,
                                static_cast<std::uint32_t>(c.y) * TILE_PX + dy),
                      strip_texel(kind, c.style, row))
                << "kind " << kind << " style " << int{c.style} << " at (" << dx << ", " << dy
                << ")";
        }
    }
    // An empty tile draws nothing.
    EXPECT_EQ(pixels.at(2 * TILE_PX + 16, TILE_PX + 16), OffscreenTarget::CLEARED);
}

TEST_F(TileLayerWindowTest, TorchesAreDrawnByDrawBackAndEveryOtherTileByDraw) {
    put(0, 0, TileKind::Torch, 1);
    put(1, 0, TileKind::Dirt, 4);
    const Rgba torch = strip_texel(TORCH, 1, 0);
    const Rgba dirt = strip_texel(1, 4, 0);
    struct Case {
        bool back;
        bool front;
        Rgba at_torch;
        Rgba at_dirt;
    };
    for (const Case& c : {Case{true, false, torch, OffscreenTarget::CLEARED},
                          Case{false, true, OffscreenTarget::CLEARED, dirt}}) {
        const auto pixels = draw(c.back, c.front);
        EXPECT_EQ(pixels.at(10, 10), c.at_torch) << "back " << c.back;
        EXPECT_EQ(pixels.at(TILE_PX + 10, 10), c.at_dirt) << "back " << c.back;
    }
}

// The mask pass draws the material cells into the mask; a masked tile then shows on the
// 4 x 4 pixel blocks of its remaining mask cells only, an unmasked one everywhere.
TEST_F(TileLayerWindowTest, MaskedTileShowsOnlyWhereItsMaskCellsRemain) {
    auto materials =
        testing::chunks_at<engine::MaterialChunk>(engine::material_chunk_key, {{0, 0}});
    engine::MaterialChunk& chunk = *materials.lookup({0, 0});
    const auto put_cell = [&](std::int64_t x, std::int64_t y, MaterialTag tag) {
        chunk.cells[static_cast<std::size_t>(x + 1024 * y)] =
            MaterialCell::of(Material{tag}, engine::UpdateState::NotUpdatedYet);
    };
    // Tile (0, 0): only its right half of mask cells is left, of both mask materials.
    put(0, 0, TileKind::Dirt, 2, Masked::amount(32));
    for (std::int64_t y = 0; y < 8; ++y) {
        for (std::int64_t x = 4; x < 8; ++x) {
            put_cell(x, y, y < 4 ? MaterialTag::MaskKeep : MaterialTag::FlammableMaskKeep);
        }
    }
    // Tile (1, 0): unmasked, with no cells under it.
    put(1, 0, TileKind::Stone, 5);
    // Tile (2, 0): masked, every mask cell gone.
    put(2, 0, TileKind::Wood, 6, Masked::amount(0));
    // Tile (3, 0): masked, all 64 cells there.
    put(3, 0, TileKind::Grass, 7, Masked::amount(64));
    for (std::int64_t y = 0; y < 8; ++y) {
        for (std::int64_t x = 24; x < 32; ++x) {
            put_cell(x, y, MaterialTag::MaskKeep);
        }
    }
    // Tile (4, 0): masked, over cells of another material.
    put(4, 0, TileKind::Dirt, 8, Masked::amount(64));
    for (std::int64_t y = 0; y < 8; ++y) {
        for (std::int64_t x = 32; x < 40; ++x) {
            put_cell(x, y, MaterialTag::Stone);
        }
    }

    MaterialLayer material_layer(target.layer_context());
    const RenderView view = testing::view_from({0, 0}, {0, 0});
    material_layer.prepare(view, materials);
    layer.scan_pass(view, tiles);
    target.draw_mask(
        [&](const DrawContext& draw) { material_layer.draw(draw, MaterialLayer::Pass::Mask); });
    const auto pixels = target.draw_main([&](const DrawContext& draw) {
        material_layer.draw(draw, MaterialLayer::Pass::Main);
        layer.draw(draw);
    });

    const Rgba stone_cell{86, 101, 113, 255};
    struct Case {
        std::uint32_t x;
        std::uint32_t y;
        Rgba expected;
    };
    const std::vector<Case> cases{
        {0, 0, OffscreenTarget::CLEARED},  {15, 31, OffscreenTarget::CLEARED},
        {16, 0, strip_texel(1, 2, 0)},     {31, 31, strip_texel(1, 2, 0)},
        {40, 3, strip_texel(4, 5, 0)},     {63, 30, strip_texel(4, 5, 0)},
        {64, 0, OffscreenTarget::CLEARED}, {80, 20, OffscreenTarget::CLEARED},
        {96, 0, strip_texel(2, 7, 0)},     {127, 31, strip_texel(2, 7, 0)},
        {128, 0, stone_cell},              {150, 20, stone_cell},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixels.at(c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(TileLayerWindowTest, AfterResizeNothingIsDrawnUntilTheNextScan) {
    put(0, 0, TileKind::Stone, 1);
    ASSERT_EQ(draw(false, true).at(5, 5), strip_texel(4, 1, 0));

    layer.resize(target.layer_context(), target.mask_view());
    target.draw_mask([](const DrawContext&) {});
    const auto resized =
        target.draw_main([&](const DrawContext& draw) { layer.draw(draw); });
    EXPECT_EQ(resized.at(5, 5), OffscreenTarget::CLEARED);
    EXPECT_EQ(draw(false, true).at(5, 5), strip_texel(4, 1, 0));
}

// After a frame over tiles everywhere, a view past the last chunk draws nothing at all.
TEST_F(TileLayerWindowTest, PastTheLastChunkOnlyTheClearColourShows) {
    for (std::int64_t y = 0; y < 10; ++y) {
        for (std::int64_t x = 0; x < 10; ++x) {
            put(x, y, (x + y) % 2 == 0 ? TileKind::Torch : TileKind::Dirt, 1);
        }
    }
    ASSERT_NE(draw(true, true).at(5, 5), OffscreenTarget::CLEARED);
    const auto pixels = draw(true, true, {-200, 0});
    for (std::uint32_t y = 0; y < HEIGHT; ++y) {
        for (std::uint32_t x = 0; x < WIDTH; ++x) {
            ASSERT_EQ(pixels.at(x, y), OffscreenTarget::CLEARED) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
