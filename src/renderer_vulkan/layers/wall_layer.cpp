/*
 * Builds the wall layer and runs it each frame. The constructor loads the single wall strip, takes
 * the width of one column from it, builds the grid pipeline that reads the two 32-bit fields of
 * WallVertex, and fills the descriptor set with a nearest, repeating sampler and the strip. resize
 * sizes the grid from the window, scan_pass refills it from the wall map, and draw pushes the
 * grid's block with the column and the fringe before drawing the cells.
 */
#include "renderer_vulkan/layers/wall_layer.hpp"

#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/sampler.hpp"
#include "renderer_vulkan/gpu/texture_loader.hpp"
#include "renderer_vulkan/layers/grid_rows.hpp"
#include "renderer_vulkan_shaders.hpp"

namespace quarnelis::renderer_vulkan {

namespace {

// A wall's quad reaches this many pixels past its tile on each side.
constexpr float FRINGE_PX = 16.0f;

}  // namespace

WallLayer::WallLayer(const LayerContext& context, const std::string& texture_file) {
    // One strip per wall id from 1, though only the dirt wall exists.
    const std::string files[] = {texture_file};
    const gpu::TextureArray strips = gpu::load_texture_array(
        context.memory_allocator, context.command_buffer_allocator, files);
    // The strip is layer 0 of the array, so its size, the array image's extent and FRAMES give the
    // column that a style selects.
    column = column_size(strips.sizes[0], strips.view->image()->extent(), FRAMES);

    // One layout serves both the pipeline and the descriptor set allocated below, so the set's
    // bindings match what the shaders declare.
    const auto set_layout = grid_set_layout(context.device);
    pipeline = std::make_shared<gpu::GraphicsPipeline>(
        context.render_pass,
        grid_pipeline(std::make_shared<gpu::ShaderModule>(context.device, shaders::wall_vert),
                      std::make_shared<gpu::ShaderModule>(context.device, shaders::wall_geom),
                      std::make_shared<gpu::ShaderModule>(context.device, shaders::wall_frag),
                      set_layout, sizeof(WallVertex),
                      {{.location = 0,
                        .format = VK_FORMAT_R32_UINT,
                        .offset = offsetof(WallVertex, wall_id)},
                       {.location = 1,
                        .format = VK_FORMAT_R32_UINT,
                        .offset = offsetof(WallVertex, style)}},
                      sizeof(PushConstantData)));
    descriptor_set = context.descriptor_set_allocator.allocate(set_layout);
    descriptor_set->write_sampler(
        GRID_SAMPLER_BINDING,
        std::make_shared<gpu::Sampler>(
            context.device, gpu::SamplerInfo{.filter = VK_FILTER_NEAREST,
                                             .address_mode = VK_SAMPLER_ADDRESS_MODE_REPEAT}));
    descriptor_set->write_sampled_image(GRID_TEXTURES_BINDING, 0, strips.view);
    // Sizes the grid for the context's window; it stays empty until the first scan pass.
    resize(context);
}

WallLayer::~WallLayer() = default;

void WallLayer::resize(const LayerContext& context) {
    grid_.resize(tiles_across(context.width), tiles_across(context.height));
}

void WallLayer::scan_pass(const RenderView& view,
                          const engine::ChunkMap<engine::WallChunk>& walls) {
    grid_.scan_pass(view, walls);
}

void WallLayer::draw(const DrawContext& draw) const {
    // The fringe is turned into clip units, which span 2 across the window: at a width of 1280, 16
    // × 2 / 1280 gives 0.025.
    const PushConstantData push{
        .grid = grid_push_constants(grid_.grid_width(), grid_.grid_height(), grid_.pixel_offset(),
                                    draw.width, draw.height),
        .column_size = column,
        .padding = {FRINGE_PX * (2.0f / draw.width), FRINGE_PX * (2.0f / draw.height)}};
    draw_grid(draw, pipeline, descriptor_set, grid_.vertices(), push);
}

}  // namespace quarnelis::renderer_vulkan
