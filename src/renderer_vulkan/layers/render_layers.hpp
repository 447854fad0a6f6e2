#pragma once

#include "engine/perf.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/editor.hpp"
#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/background_layer.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"
#include "renderer_vulkan/layers/material_layer.hpp"
#include "renderer_vulkan/layers/player_layer.hpp"
#include "renderer_vulkan/layers/tile_layer.hpp"
#include "renderer_vulkan/layers/wall_layer.hpp"
#include "renderer_vulkan/layers/world_maps.hpp"
#include "renderer_vulkan/text/setup_text.hpp"

#include <cstdint>
#include <memory>

namespace quarnelis::renderer_vulkan {

namespace gpu {
class ImageView;
}  // namespace gpu

// The counters around the layers' draws; "Material Draw" counts the mask pass's draw and
// the main pass's.
struct DrawCounters {
    engine::PerfCounter tile_draw;
    engine::PerfCounter tile_draw_back;
    engine::PerfCounter wall_draw;
    engine::PerfCounter player_draw;
    engine::PerfCounter material_draw;
    engine::PerfCounter light_draw;
    engine::PerfCounter background_draw;
};

// "Tile Draw", "Tile Draw Back", "Wall Draw", "Light Draw", "Player Draw", "Material Draw",
// "Background Draw", created in that order.
DrawCounters create_draw_counters();

// The counters around the layers' preparations for a frame.
struct PrepCounters {
    engine::PerfCounter tile_prep{"Tile Prep"};
    engine::PerfCounter wall_prep{"Wall Prep"};
    engine::PerfCounter light_prep{"Light Prep"};
    engine::PerfCounter player_prep{"Player Prep"};
    engine::PerfCounter material_prep{"Material Prep"};
};

// Every layer of the picture and the frame's steps over all of them: the one place that knows
// the layers' order. A layer is a member here, built from the LayerContext in the
// constructor, and takes part in the steps below that it has. Each step says its order;
// every draw and preparation runs inside its counter.
//
// Built, back to front: background, walls, player, materials, tiles (with the material mask),
// lighting, then the text drawer and the editor panel.
class RenderLayers {
public:
    // `quality` (0, 1 or 2) sets the light map's resolution; `mask_view` is a view of the
    // material-mask target, which the tile layer samples.
    RenderLayers(const LayerContext& context, std::uint8_t quality,
                 std::shared_ptr<gpu::ImageView> mask_view);
    RenderLayers(const RenderLayers&) = delete;
    RenderLayers& operator=(const RenderLayers&) = delete;
    ~RenderLayers();

    // After a swapchain recreation: context.width and context.height are the new window
    // size, `mask_view` a view of the new mask target. Background and player take the new
    // size as their viewport; tiles, lighting, walls and materials resize, in that order.
    void resize(const LayerContext& context, std::shared_ptr<gpu::ImageView> mask_view);

    // The layers' data for this frame's view, in the order tiles, light, walls, player (the
    // top-left corner of its body on the window), materials. Their rows run in parallel on
    // the worker pool; each layer is done before the next starts.
    void prepare(const RenderView& view, const WorldMaps& world, ScreenPosition player_position);

    // The mask pass: the material cells as the tile layer's mask.
    void draw_mask(const DrawContext& draw);

    // The main pass, back to front: background, walls, torches (the tile layer's back
    // tiles), player, materials, front tiles, light, editor panel (not timed).
    void draw_main(const DrawContext& draw);

    BackgroundLayer background;
    WallLayer walls;
    PlayerLayer player;
    MaterialLayer materials;
    TileLayer tiles;

    // The text renderers and the editor panel, built after every other layer: keep it the
    // last layer member. The panel is drawn last, unlit, and holds the editor's state, which
    // the controls change between frames.
    text::TextSetup text;

    // The light map's resolution, 0 to 2, for the lighting layer.
    const std::uint8_t quality;

    DrawCounters draw_counters = create_draw_counters();
    PrepCounters prep_counters;
};

}  // namespace quarnelis::renderer_vulkan
