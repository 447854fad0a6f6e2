#include "renderer_vulkan/layers/render_layers.hpp"

#include "renderer_vulkan/gpu/png_image.hpp"
#include "renderer_vulkan/offscreen_target.hpp"

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using testing::OffscreenTarget;
using testing::Rgba;

// No chunks: the light map is all open sky, which leaves the scene's colours as they are.
struct EmptyWorld {
    WorldMaps maps() const { return {tiles, walls, fullness, materials}; }

    engine::ChunkMap<engine::TileChunk> tiles{engine::tile_chunk_key};
    engine::ChunkMap<engine::WallChunk> walls{engine::tile_chunk_key};
    engine::FullnessMap fullness{engine::tile_chunk_key};
    engine::ChunkMap<engine::MaterialChunk> materials{engine::material_chunk_key};
};

RenderView window_view(std::uint64_t width, std::uint64_t height) {
    return split_into_chunk_rects(0.0, 0.0, width, height, 2);
}

std::vector<std::size_t> draw_samples(const DrawCounters& counters) {
    return {counters.tile_draw.samples.size(),     counters.tile_draw_back.samples.size(),
            counters.wall_draw.samples.size(),     counters.player_draw.samples.size(),
            counters.material_draw.samples.size(), counters.light_draw.samples.size(),
            counters.background_draw.samples.size()};
}

TEST(RenderLayersWindowTest, CountersHaveTheirNames) {
    OffscreenTarget target(8, 8);
    const RenderLayers layers(target.layer_context(), 1, target.mask_view());
    const DrawCounters& draws = layers.draw_counters;
    const PrepCounters& preps = layers.prep_counters;
    EXPECT_EQ((std::vector{draws.tile_draw.name, draws.tile_draw_back.name, draws.wall_draw.name,
                           draws.player_draw.name, draws.material_draw.name,
                           draws.light_draw.name, draws.background_draw.name}),
              (std::vector<std::string>{"Tile Draw", "Tile Draw Back", "Wall Draw", "Player Draw",
                                        "Material Draw", "Light Draw", "Background Draw"}));
    EXPECT_EQ((std::vector{preps.tile_prep.name, preps.wall_prep.name, preps.light_prep.name,
                           preps.player_prep.name, preps.material_prep.name}),
              (std::vector<std::string>{"Tile Prep", "Wall Prep", "Light Prep", "Player Prep",
                                        "Material Prep"}));
}

// The program's own background file, read from the working directory as the program does.
TEST(RenderLayersWindowTest, MainPassDrawsTheBackgroundInItsCounterAndResizesFollow) {
    const auto picture = gpu::load_png(BackgroundLayer::TEXTURE_FILE, 1u << 16);
    const auto texel = [&](std::uint32_t x, std::uint32_t y) {
        const auto channel = [&](std::size_t c) {
            const std::size_t first = (std::size_t{y} * picture.width + x) * 4;
            return std::to_integer<std::uint8_t>(picture.pixels.at(first + c));
        };
        return Rgba{channel(0), channel(1), channel(2), channel(3)};
    };
    OffscreenTarget target(40, 20);
    RenderLayers layers(target.layer_context(), 1, target.mask_view());
    const EmptyWorld world;

    layers.prepare(window_view(40, 20), world.maps(), {0.0f, 0.0f});
    EXPECT_EQ(layers.prep_counters.light_prep.samples.size(), 1u);
    target.draw_mask([&](const DrawContext& draw) { layers.draw_mask(draw); });
    const auto pixels = target.draw_main([&](const DrawContext& draw) { layers.draw_main(draw); });
    EXPECT_EQ(pixels.at(2, 2), texel(0, 0));
    EXPECT_EQ(pixels.at(37, 17), texel(7, 3));
    EXPECT_EQ(draw_samples(layers.draw_counters),
              (std::vector<std::size_t>{0, 0, 0, 0, 0, 1, 1}));

    LayerContext resized = target.layer_context();
    resized.width = 1280.0f;
    resized.height = 720.0f;
    layers.resize(resized, target.mask_view());
    EXPECT_EQ(layers.background.viewport.width, 1280.0f);
    EXPECT_EQ(layers.background.viewport.height, 720.0f);
    // 40 + 3 and 23 + 3 tiles, and the margins, at two light cells per tile.
    EXPECT_EQ(layers.lighting.lightmap().width, 126u);
    EXPECT_EQ(layers.lighting.lightmap().height, 92u);
}

// The panel comes last and unlit: a pixel that a label's glyph covers fully is white over
// whatever lies beneath, even where the light is black.
TEST(RenderLayersWindowTest, MainPassEndsWithTheEditorPanel) {
    OffscreenTarget target(320, 100);
    RenderLayers layers(target.layer_context(), 1, target.mask_view());
    const text::Font& font = layers.text.large_text->font();
    const text::GlyphVertex first = layers.text.editor_panel.material_label().text.glyphs.at(0);
    const std::span<const std::uint8_t> image = font.atlas.layer(first.glyph_index);
    const auto glyph_width = static_cast<std::uint32_t>(first.dimensions[0]);
    const auto glyph_height = static_cast<std::uint32_t>(first.dimensions[1]);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> covered;
    for (std::uint32_t y = 0; y < glyph_height; ++y) {
        for (std::uint32_t x = 0; x < glyph_width; ++x) {
            if (image[(y * font.atlas.layer_width + x) * text::GLYPH_PIXEL_BYTES] == 255) {
                // The label's baseline starts at (0, 64); the image's top lies its height
                // above the quad's bottom-left corner.
                covered.emplace_back(
                    static_cast<std::uint32_t>(first.offset[0] + static_cast<float>(x)),
                    static_cast<std::uint32_t>(64.0f + first.offset[1] - first.dimensions[1] +
                                               static_cast<float>(y)));
            }
        }
    }
    ASSERT_FALSE(covered.empty());

    // Not prepared: the light image is still black, and the panel above it stays white.
    const auto pixels = target.draw_main([&](const DrawContext& draw) { layers.draw_main(draw); });
    for (const auto& [x, y] : covered) {
        EXPECT_EQ(pixels.at(x, y), (Rgba{255, 255, 255, 255})) << "pixel (" << x << ", " << y << ")";
    }
    EXPECT_EQ(draw_samples(layers.draw_counters),
              (std::vector<std::size_t>{0, 0, 0, 0, 0, 1, 1}));
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
