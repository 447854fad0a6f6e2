#include "renderer_vulkan/layers/render_layers.hpp"

namespace quarnelis::renderer_vulkan {

namespace {

template <typename Work>
void timed(engine::PerfCounter& counter, const Work& work) {
    counter.start();
    work();
    counter.stop();
}

}  // namespace

DrawCounters create_draw_counters() {
    engine::PerfCounter tile_draw("Tile Draw");
    engine::PerfCounter tile_draw_back("Tile Draw Back");
    engine::PerfCounter wall_draw("Wall Draw");
    engine::PerfCounter light_draw("Light Draw");
    engine::PerfCounter player_draw("Player Draw");
    engine::PerfCounter material_draw("Material Draw");
    engine::PerfCounter background_draw("Background Draw");
    return {std::move(tile_draw),     std::move(tile_draw_back), std::move(wall_draw),
            std::move(player_draw),   std::move(material_draw),  std::move(light_draw),
            std::move(background_draw)};
}

RenderLayers::RenderLayers(const LayerContext& context, std::uint8_t quality,
                           [[maybe_unused]] std::shared_ptr<gpu::ImageView> mask_view)
    : background(context), player(context), text(text::setup_text(context)), quality(quality) {}

RenderLayers::~RenderLayers() = default;

void RenderLayers::resize(const LayerContext& context,
                          [[maybe_unused]] std::shared_ptr<gpu::ImageView> mask_view) {
    background.viewport.width = context.width;
    background.viewport.height = context.height;
    player.viewport.width = context.width;
    player.viewport.height = context.height;
}

void RenderLayers::prepare([[maybe_unused]] const RenderView& view,
                           [[maybe_unused]] const WorldMaps& world,
                           ScreenPosition player_position) {
    timed(prep_counters.player_prep, [&] { player.screen_position = player_position; });
}

void RenderLayers::draw_mask([[maybe_unused]] const DrawContext& draw) {}

void RenderLayers::draw_main(const DrawContext& draw) {
    timed(draw_counters.background_draw, [&] { background.draw(draw); });
    timed(draw_counters.player_draw, [&] { player.draw(draw); });
    text.editor_panel.draw(draw);
}

}  // namespace quarnelis::renderer_vulkan
