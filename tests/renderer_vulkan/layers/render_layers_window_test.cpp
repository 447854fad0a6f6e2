#include "renderer_vulkan/layers/render_layers.hpp"

#include "renderer_vulkan/gpu/png_image.hpp"
#include "renderer_vulkan/offscreen_target.hpp"

#include <gtest/gtest.h>

namespace quarnelis::renderer_vulkan {
namespace {

using testing::OffscreenTarget;
using testing::Rgba;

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

    target.draw_mask([&](const DrawContext& draw) { layers.draw_mask(draw); });
    const auto pixels = target.draw_main([&](const DrawContext& draw) { layers.draw_main(draw); });
    EXPECT_EQ(pixels.at(2, 2), texel(0, 0));
    EXPECT_EQ(pixels.at(37, 17), texel(7, 3));
    EXPECT_EQ(draw_samples(layers.draw_counters),
              (std::vector<std::size_t>{0, 0, 0, 0, 0, 0, 1}));

    LayerContext resized = target.layer_context();
    resized.width = 1280.0f;
    resized.height = 720.0f;
    layers.resize(resized, target.mask_view());
    EXPECT_EQ(layers.background.viewport.width, 1280.0f);
    EXPECT_EQ(layers.background.viewport.height, 720.0f);
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
