/*
 * Draws the tiles from the grids that TileGrid fills, sampling one texture array of per-kind
 * strips and the material mask. The constructor loads the strips, works out each kind's column
 * size, and builds a sampler and a pipeline. It then calls resize, which sizes the grid and writes
 * the descriptor set, and which runs again for each new window and mask view. scan_pass precedes
 * draw_back and draw, which share the pipeline, descriptor set and push-constant layout and differ
 * only in the grid they submit.
 */
#include "renderer_vulkan/layers/tile_layer.hpp"

#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/sampler.hpp"
#include "renderer_vulkan/gpu/texture_loader.hpp"
#include "renderer_vulkan/layers/grid_rows.hpp"
#include "renderer_vulkan_shaders.hpp"

#include <algorithm>

namespace quarnelis::renderer_vulkan {

namespace {

// Set 0 of tile.frag beside the sampler and the strips.
constexpr std::uint32_t MASK_BINDING = 2;

}  // namespace

TileLayer::TextureFiles TileLayer::default_texture_files() {
    TextureFiles files;
    // Copies the built-in file list into the fixed-size array the constructor takes.
    std::copy(TEXTURE_FILES.begin(), TEXTURE_FILES.end(), files.begin());
    return files;
}

TileLayer::TileLayer(const LayerContext& context, std::shared_ptr<gpu::ImageView> mask_view,
                     const TextureFiles& texture_files) {
    const gpu::TextureArray strips = gpu::load_texture_array(
        context.memory_allocator, context.command_buffer_allocator, texture_files);
    textures = strips.view;
    const VkExtent2D layer = textures->image()->extent();
    // One column size per kind, from that kind's strip size, the array's layer extent and its
    // frame count. All of them go to the shaders with every draw.
    for (std::size_t kind = 0; kind < KINDS; ++kind) {
        column_sizes[kind] = column_size(strips.sizes[kind], layer, FRAMES[kind]);
    }
    // Nearest filtering keeps the texels sharp, and repeat addressing wraps coordinates that run
    // outside a layer.
    sampler = std::make_shared<gpu::Sampler>(
        context.device, gpu::SamplerInfo{.filter = VK_FILTER_NEAREST,
                                         .address_mode = VK_SAMPLER_ADDRESS_MODE_REPEAT});
    pipeline = std::make_shared<gpu::GraphicsPipeline>(
        context.render_pass,
        grid_pipeline(std::make_shared<gpu::ShaderModule>(context.device, shaders::tile_vert),
                      std::make_shared<gpu::ShaderModule>(context.device, shaders::tile_geom),
                      std::make_shared<gpu::ShaderModule>(context.device, shaders::tile_frag),
                      grid_set_layout(context.device, {{.binding = MASK_BINDING}}),
                      sizeof(TileVertex),
                      {{.location = 0,
                        .format = VK_FORMAT_R32_UINT,
                        .offset = offsetof(TileVertex, tile_id)},
                       {.location = 1,
                        .format = VK_FORMAT_R32_UINT,
                        .offset = offsetof(TileVertex, style)},
                       {.location = 2,
                        .format = VK_FORMAT_R32_UINT,
                        .offset = offsetof(TileVertex, masked)}},
                      sizeof(PushConstantData)));
    // Called last, because writing the descriptor set reads the pipeline's set layout.
    resize(context, std::move(mask_view));
}

TileLayer::~TileLayer() = default;

void TileLayer::resize(const LayerContext& context, std::shared_ptr<gpu::ImageView> mask_view) {
    grid_.resize(tiles_across(context.width), tiles_across(context.height));
    write_descriptor_set(context, std::move(mask_view));
}

void TileLayer::write_descriptor_set(const LayerContext& context,
                                     std::shared_ptr<gpu::ImageView> mask_view) {
    // A new set is allocated on every resize so that it points at the current mask view.
    descriptor_set = context.descriptor_set_allocator.allocate(pipeline->info().set_layouts[0]);
    descriptor_set->write_sampler(GRID_SAMPLER_BINDING, sampler);
    descriptor_set->write_sampled_image(GRID_TEXTURES_BINDING, 0, textures);
    // The mask is fetched by texel, so the sampler's settings do not matter to it.
    descriptor_set->write_image(MASK_BINDING, 0, std::move(mask_view), sampler);
}

void TileLayer::scan_pass(const RenderView& view,
                          const engine::ChunkMap<engine::TileChunk>& tiles) {
    grid_.scan_pass(view, tiles);
}

void TileLayer::draw_back(const DrawContext& draw) const {
    draw_cells(draw, grid_.back_vertices());
}

void TileLayer::draw(const DrawContext& draw) const { draw_cells(draw, grid_.front_vertices()); }

void TileLayer::draw_cells(const DrawContext& draw, std::span<const TileVertex> cells) const {
    // Placement uses the grid's size and pixel offset from the last scan pass, against the current
    // draw size.
    const PushConstantData push{
        .grid = grid_push_constants(grid_.grid_width(), grid_.grid_height(), grid_.pixel_offset(),
                                    draw.width, draw.height),
        .column_size = column_sizes};
    draw_grid(draw, pipeline, descriptor_set, cells, push);
}

}  // namespace quarnelis::renderer_vulkan
