/*
 * Runs the frame's steps over all layers, each wrapped by timed in its performance counter.
 * prepare fills the layers' data for the view. draw_mask records the material mask, and draw_main
 * records the layers back to front. resize hands the layers a new window size and mask view.
 */
#include "renderer_vulkan/layers/render_layers.hpp"

namespace quarnelis::renderer_vulkan {

namespace {

// Starts and stops the counter around the work alone.
template <typename Work>
void timed(engine::PerfCounter& counter, const Work& work) {
    counter.start();
    work();
    counter.stop();
}

}  // namespace

DrawCounters create_draw_counters() {
    // The locals fix the counters' creation order, which differs from the struct's field order.
    // The braced return moves them into the fields in declaration order.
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

// Members are built in declaration order, not this list's, so text is set up after every layer.
RenderLayers::RenderLayers(const LayerContext& context, std::uint8_t quality,
                           std::shared_ptr<gpu::ImageView> mask_view)
    : background(context),
      walls(context),
      player(context),
      materials(context),
      tiles(context, std::move(mask_view)),
      text(text::setup_text(context)),
      quality(quality) {}

RenderLayers::~RenderLayers() = default;

void RenderLayers::resize(const LayerContext& context,
                          std::shared_ptr<gpu::ImageView> mask_view) {
    // Background and player only take the new size. Tiles also take the new mask view, since their
    // descriptor set points at the mask target.
    background.viewport.width = context.width;
    background.viewport.height = context.height;
    player.viewport.width = context.width;
    player.viewport.height = context.height;
    tiles.resize(context, std::move(mask_view));
    walls.resize(context);
    materials.resize(context);
}

void RenderLayers::prepare(const RenderView& view, const WorldMaps& world,
                           ScreenPosition player_position) {
    timed(prep_counters.tile_prep, [&] { tiles.scan_pass(view, world.tiles); });
    timed(prep_counters.wall_prep, [&] { walls.scan_pass(view, world.walls); });
    // Only stores the body's window position, which the player's draw reads.
    timed(prep_counters.player_prep, [&] { player.screen_position = player_position; });
    timed(prep_counters.material_prep, [&] { materials.prepare(view, world.materials); });
}

void RenderLayers::draw_mask(const DrawContext& draw) {
    // Shares material_draw with the main pass's material draw.
    timed(draw_counters.material_draw,
          [&] { materials.draw(draw, MaterialLayer::Pass::Mask); });
}

void RenderLayers::draw_main(const DrawContext& draw) {
    timed(draw_counters.background_draw, [&] { background.draw(draw); });
    timed(draw_counters.wall_draw, [&] { walls.draw(draw); });
    timed(draw_counters.tile_draw_back, [&] { tiles.draw_back(draw); });
    timed(draw_counters.player_draw, [&] { player.draw(draw); });
    timed(draw_counters.material_draw,
          [&] { materials.draw(draw, MaterialLayer::Pass::Main); });
    timed(draw_counters.tile_draw, [&] { tiles.draw(draw); });
    // Drawn last, over everything, and outside any counter.
    text.editor_panel.draw(draw);
}

}  // namespace quarnelis::renderer_vulkan
