#include "renderer_vulkan/layers/material_layer.hpp"

#include "renderer_vulkan/layers/grid_world.hpp"
#include "renderer_vulkan/offscreen_target.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::Gas;
using engine::Material;
using engine::MaterialCell;
using engine::MaterialTag;
using testing::OffscreenTarget;
using testing::Rgba;

constexpr Rgba NO_MASK{0, 0, 0, 0};
constexpr Rgba STONE{86, 101, 113, 255};

engine::ChunkMap<engine::MaterialChunk> materials_at(
    const std::vector<engine::ChunkPosition>& positions) {
    return testing::chunks_at<engine::MaterialChunk>(engine::material_chunk_key, positions);
}

void put(engine::ChunkMap<engine::MaterialChunk>& materials, std::int64_t x, std::int64_t y,
         Material material) {
    engine::MaterialChunk* chunk = materials.get(x, y);
    ASSERT_NE(chunk, nullptr);
    chunk->cells[static_cast<std::size_t>((x - chunk->origin.x) + 1024 * (y - chunk->origin.y))] =
        MaterialCell::of(material, engine::UpdateState::NotUpdatedYet);
}

struct Frame {
    testing::Pixels mask;
    testing::Pixels screen;
};

// Prepares the view and draws it into the mask and on screen, as a frame does.
Frame draw_frame(OffscreenTarget& target, MaterialLayer& layer, const RenderView& view,
                 const engine::ChunkMap<engine::MaterialChunk>& materials) {
    layer.prepare(view, materials);
    target.draw_mask(
        [&](const DrawContext& draw) { layer.draw(draw, MaterialLayer::Pass::Mask); });
    Frame frame;
    frame.mask = target.read_mask();
    frame.screen = target.draw_main(
        [&](const DrawContext& draw) { layer.draw(draw, MaterialLayer::Pass::Main); });
    return frame;
}

// Each cell covers its own 4 x 4 pixels from the view's first tile (here the window's corner)
// in its table colour, in both passes; the mask materials' blue only in the mask.
TEST(MaterialLayerWindowTest, CellsShowTheirColoursOnScreenAndInTheMask) {
    struct Case {
        std::int64_t x;  // the cell, in a row of its own
        Material material;
        Rgba screen;
        Rgba mask;
    };
    const std::vector<Case> cases{
        {1, Material{MaterialTag::Sand1}, {221, 213, 128, 255}, {221, 213, 128, 255}},
        {3, Material{MaterialTag::Dirt3}, {77, 43, 50, 255}, {77, 43, 50, 255}},
        {5, Material{MaterialTag::MaskKeep}, OffscreenTarget::CLEARED, {0, 0, 255, 255}},
        {7, Material{MaterialTag::FlammableMaskKeep}, OffscreenTarget::CLEARED, {0, 0, 255, 255}},
        {9, Material::smoke(Gas{}, 200), {255, 255, 255, 255}, {255, 255, 255, 255}},
        {11, Material::fire({.life_left = 65, .spread_at = 0}), {255, 217, 28, 255},
         {255, 217, 28, 255}},
    };
    OffscreenTarget target(64, 16);
    MaterialLayer layer(target.layer_context());
    auto materials = materials_at({{0, 0}});
    for (const Case& c : cases) {
        put(materials, c.x, 1, c.material);
    }
    const Frame frame = draw_frame(target, layer, testing::view_from({0, 0}, {0, 0}), materials);
    for (const Case& c : cases) {
        const auto left = static_cast<std::uint32_t>(4 * c.x);
        for (const auto& [x, y] : {std::pair{left, 4u}, std::pair{left + 3, 7u}}) {
            EXPECT_EQ(frame.screen.at(x, y), c.screen) << "cell " << c.x << " pixel " << x;
            EXPECT_EQ(frame.mask.at(x, y), c.mask) << "cell " << c.x << " pixel " << x;
        }
        // The empty cells around it.
        EXPECT_EQ(frame.screen.at(left + 4, 4), OffscreenTarget::CLEARED) << "after " << c.x;
        EXPECT_EQ(frame.mask.at(left, 3), NO_MASK) << "above " << c.x;
    }
}

// Half-transparent cells blend over what lies below; in the cleared mask they never become
// opaque, so no masked tile shows over them.
TEST(MaterialLayerWindowTest, HalfTransparentCellsStayBelowOpaqueInTheMask) {
    OffscreenTarget target(16, 16);
    MaterialLayer layer(target.layer_context());
    auto materials = materials_at({{0, 0}});
    put(materials, 0, 0, Material::water({}));
    put(materials, 1, 0, Material::methane({}));
    put(materials, 2, 0, Material::smoke(Gas{}, 50));
    const Frame frame = draw_frame(target, layer, testing::view_from({0, 0}, {0, 0}), materials);
    for (std::uint32_t x : {0u, 4u, 8u}) {
        EXPECT_LT(frame.mask.at(x, 0).a, 255) << x;
        EXPECT_NE(frame.screen.at(x, 0), OffscreenTarget::CLEARED) << x;
    }
}

// From the lowest pixel offset the quad still reaches the window's last column and row,
// also for sizes that are not a multiple of four.
TEST(MaterialLayerWindowTest, MaterialsReachTheLastColumnAndRowFromTheLowestOffset) {
    auto materials = materials_at({{0, 0}});
    std::ranges::fill(materials.lookup({0, 0})->cells,
                      MaterialCell::of(Material{MaterialTag::Stone},
                                       engine::UpdateState::NotUpdatedYet));
    for (const auto& [width, height] : {std::pair{1366u, 768u}, std::pair{1367u, 771u}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        OffscreenTarget target(width, height);
        MaterialLayer layer(target.layer_context());
        const Frame frame =
            draw_frame(target, layer, testing::view_from({0, 0}, {-95, -95}), materials);
        for (std::uint32_t y = 0; y < height; ++y) {
            ASSERT_EQ(frame.screen.at(width - 1, y), STONE) << "row " << y;
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            ASSERT_EQ(frame.screen.at(x, height - 1), STONE) << "column " << x;
        }
        EXPECT_EQ(frame.mask.at(width - 1, height - 1), STONE);
    }
}

// After a frame over materials, a view past the last chunk leaves both targets clear.
TEST(MaterialLayerWindowTest, PastTheLastChunkNothingIsDrawn) {
    auto materials = materials_at({{0, 0}});
    std::ranges::fill(materials.lookup({0, 0})->cells,
                      MaterialCell::of(Material{MaterialTag::MaskKeep},
                                       engine::UpdateState::NotUpdatedYet));
    put(materials, 0, 0, Material{MaterialTag::Sand2});
    OffscreenTarget target(48, 32);
    MaterialLayer layer(target.layer_context());
    ASSERT_EQ(draw_frame(target, layer, testing::view_from({0, 0}, {0, 0}), materials)
                  .mask.at(10, 10),
              (Rgba{0, 0, 255, 255}));
    const Frame frame =
        draw_frame(target, layer, testing::view_from({-300, 0}, {-64, -64}), materials);
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 48; ++x) {
            ASSERT_EQ(frame.screen.at(x, y), OffscreenTarget::CLEARED) << x << ", " << y;
            ASSERT_EQ(frame.mask.at(x, y), NO_MASK) << x << ", " << y;
        }
    }
}

// A resize sizes the image for the new window; it shows nothing until the next prepare.
TEST(MaterialLayerWindowTest, ResizeSizesTheImageForTheNewWindow) {
    OffscreenTarget target(32, 32);
    MaterialLayer layer(target.layer_context());
    auto materials = materials_at({{0, 0}});
    put(materials, 2, 2, Material{MaterialTag::Stone});
    const RenderView view = testing::view_from({0, 0}, {0, 0});
    ASSERT_EQ(draw_frame(target, layer, view, materials).screen.at(9, 9), STONE);

    LayerContext resized = target.layer_context();
    resized.width = 800.0f;
    resized.height = 600.0f;
    layer.resize(resized);
    EXPECT_EQ(layer.texels().texel_width(), 224u);
    EXPECT_EQ(layer.texels().texel_height(), 174u);
    const auto blank = target.draw_main(
        [&](const DrawContext& draw) { layer.draw(draw, MaterialLayer::Pass::Main); });
    EXPECT_EQ(blank.at(9, 9), OffscreenTarget::CLEARED);
    EXPECT_EQ(draw_frame(target, layer, view, materials).screen.at(9, 9), STONE);
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
