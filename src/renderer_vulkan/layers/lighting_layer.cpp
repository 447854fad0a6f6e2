/*
 * Draws the light map as a multiplying overlay. The constructor builds the pipeline, the clamped
 * linear sampler and the square buffer, then calls resize, which builds the map, the image and the
 * descriptor set for the window's size. Each frame, prepare records the view's position,
 * recomputes the map from the tiles, walls and fullness, and uploads it. draw then stretches that
 * image over the view grid. resize and prepare both upload through upload_light, which writes the
 * image's mapped memory and then copies it to the GPU.
 */
#include "renderer_vulkan/layers/lighting_layer.hpp"

#include "engine/world_tile_position.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"
#include "renderer_vulkan/gpu/reusable_upload.hpp"
#include "renderer_vulkan/gpu/sampler.hpp"
#include "renderer_vulkan/layers/grid_rows.hpp"
#include "renderer_vulkan/unit_square.hpp"
#include "renderer_vulkan_shaders.hpp"

#include <cstddef>
#include <span>

namespace quarnelis::renderer_vulkan {

namespace {

// Set 0 of lighting.frag: `tex`, the light image with its sampler.
constexpr std::uint32_t IMAGE_BINDING = 0;
// Pixels per tile side.
constexpr auto TILE_PX = static_cast<std::uint64_t>(engine::TILE_PIXELS);

// The light map of a window of this size: its view grid plus the margins.
LightmapScreen sized_lightmap(float window_width, float window_height, std::uint8_t quality,
                              engine::WorldTilePosition origin) {
    // The arguments are the view grid in tiles. An 800 x 600 window gives ceil(800 / 32) + 3 = 28
    // by ceil(600 / 32) + 3 = 22. Widening to 64 bits keeps the + 3 from overflowing a saturated
    // count.
    return LightmapScreen(std::uint64_t{tiles_across(window_width)} + GRID_EXTRA_TILES,
                          std::uint64_t{tiles_across(window_height)} + GRID_EXTRA_TILES, quality,
                          origin.x, origin.y);
}

}  // namespace

// The map is built here only to hold the quality: resize, called at the end, rebuilds it from
// lightmap_.quality.
LightingLayer::LightingLayer(const LayerContext& context, std::uint8_t quality)
    : lightmap_(sized_lightmap(context.width, context.height, quality, {0, 0})) {
    auto set_layout = std::make_shared<gpu::DescriptorSetLayout>(
        context.device, std::vector{gpu::DescriptorBinding{
                            .binding = IMAGE_BINDING,
                            .type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER}});
    // Multiply blending scales each framebuffer colour by the light texel, so a black texel hides
    // what lies below it.
    pipeline = std::make_shared<gpu::GraphicsPipeline>(
        context.render_pass,
        unit_square_pipeline(
            std::make_shared<gpu::ShaderModule>(context.device, shaders::lighting_vert),
            std::make_shared<gpu::ShaderModule>(context.device, shaders::lighting_frag),
            std::move(set_layout), gpu::Blend::Multiply));
    // Clamped, not repeated: the linear filter would otherwise blend the outer half of each
    // edge cell with the light of the opposite edge.
    sampler = std::make_shared<gpu::Sampler>(
        context.device, gpu::SamplerInfo{.filter = VK_FILTER_LINEAR,
                                         .address_mode = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE});
    square = make_unit_square(context.memory_allocator);
    // This must come last, because resize takes its set layout from the pipeline and binds the
    // sampler.
    resize(context);
}

LightingLayer::~LightingLayer() = default;

void LightingLayer::resize(const LayerContext& context) {
    // The quality and the last view's tile origin carry over, so only the size changes.
    lightmap_ = sized_lightmap(context.width, context.height, lightmap_.quality, tile_origin_);
    // Replacing the unique_ptr destroys the previous upload. The descriptor set is remade below,
    // so the draw uses the new view.
    image = std::make_unique<gpu::ReusableUpload>(
        context.memory_allocator, context.command_buffer_allocator,
        gpu::ImageInfo{.extent = {static_cast<std::uint32_t>(lightmap_.inner_width()),
                                  static_cast<std::uint32_t>(lightmap_.inner_height())},
                       .format = VK_FORMAT_R8G8B8A8_SRGB});
    // The new map is all black: its texels are opaque black.
    upload_light();
    // A new set is allocated rather than the old one being rewritten. The old set's shared_ptr is
    // released by the assignment.
    descriptor_set = context.descriptor_set_allocator.allocate(pipeline->info().set_layouts[0]);
    descriptor_set->write_image(IMAGE_BINDING, 0, image->view(), sampler);
}

void LightingLayer::prepare(const RenderView& view,
                            const engine::ChunkMap<engine::TileChunk>& tiles,
                            const engine::ChunkMap<engine::WallChunk>& walls,
                            const engine::FullnessMap& fullness) {
    // Stored for draw, which places the quad at this prepare's view, not at the current one.
    pixel_offset_ = view.pixel_offset;
    tile_origin_ = view.tile_origin;
    const auto margin = static_cast<std::int64_t>(LIGHT_MARGIN_TILES);
    // The origin is moved up and left by the margin, so the lit area reaches past the view grid on
    // each side.
    lightmap_.origin = {tile_origin_.x - margin, tile_origin_.y - margin};
    lightmap_.compute(tiles, walls, fullness);
    upload_light();
}

void LightingLayer::upload_light() {
    {
        // The inner block ends the mapping's lifetime before image->upload() runs.
        const auto mapping = image->write();
        const std::span<std::byte> bytes = mapping.bytes();
        // Each 32-bit word is one RGBA8 texel, so the byte count is divided by 4.
        lightmap_.copy_inner({reinterpret_cast<std::uint32_t*>(bytes.data()),
                              bytes.size() / sizeof(std::uint32_t)});
    }
    image->upload();
}

void LightingLayer::draw(const DrawContext& draw) const {
    // The unit square covers the inner area (the view grid) at the grid's screen position.
    const std::uint64_t cell_px = TILE_PX / lightmap_.scale();
    const Mat4 projection = pixel_rect_projection(
        pixel_offset_, static_cast<float>(lightmap_.inner_width() * cell_px),
        static_cast<float>(lightmap_.inner_height() * cell_px), draw.width, draw.height);

    draw.builder.set_viewport(0.0f, 0.0f, draw.width, draw.height);
    draw.builder.bind_pipeline(pipeline);
    draw.builder.bind_descriptor_set(0, descriptor_set);
    draw_unit_square(draw.builder, square, projection);
}

}  // namespace quarnelis::renderer_vulkan
