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
    : background(context), lighting(context, quality), text(text::setup_text(context)) {}

RenderLayers::~RenderLayers() = default;

void RenderLayers::resize(const LayerContext& context,
                          [[maybe_unused]] std::shared_ptr<gpu::ImageView> mask_view) {
    background.viewport.width = context.width;
    background.viewport.height = context.height;
    lighting.resize(context);
}

void RenderLayers::prepare(const RenderView& view, const WorldMaps& world,
                           [[maybe_unused]] ScreenPosition player) {
    timed(prep_counters.light_prep,
          [&] { lighting.prepare(view, world.tiles, world.walls, world.fullness); });
}

void RenderLayers::draw_mask([[maybe_unused]] const DrawContext& draw) {}

void RenderLayers::draw_main(const DrawContext& draw) {
    timed(draw_counters.background_draw, [&] { background.draw(draw); });
    timed(draw_counters.light_draw, [&] { lighting.draw(draw); });
    text.editor_panel.draw(draw);
}

}  // namespace quarnelis::renderer_vulkan
