/*
 * Draws the view's material cells from one texel image. The constructor builds the set layout, an
 * alpha-blended unit-square pipeline with a nearest-filter sampler and the square buffer, and then
 * calls resize. resize sizes the texel grid from the window and makes the image and its descriptor
 * set at that size. Each frame, prepare lets MaterialTexels fill the mapped image, which also
 * records the grid's screen offset, and then uploads it. draw, called once per pass, places the
 * square from that offset and pushes a flag that tells the mask pass from the main one.
 */
#include "renderer_vulkan/layers/material_layer.hpp"

#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"
#include "renderer_vulkan/gpu/reusable_upload.hpp"
#include "renderer_vulkan/gpu/sampler.hpp"
#include "renderer_vulkan/unit_square.hpp"
#include "renderer_vulkan_shaders.hpp"

#include <cstddef>
#include <span>

namespace quarnelis::renderer_vulkan {

namespace {

// Set 0 of material.frag: `tex`, the image with its sampler.
constexpr std::uint32_t IMAGE_BINDING = 0;
// Pixels per cell side.
constexpr float CELL_PX = 4.0f;

// Matches the fragment shader's push block: the 64-byte projection, then the flag at byte 64.
struct PushConstantData {
    Mat4 projection;
    std::int32_t is_for_tile_layer;
};
// With 68 bytes, nothing follows the flag, so the push range covers the block exactly.
static_assert(sizeof(PushConstantData) == 68);

}  // namespace

MaterialLayer::MaterialLayer(const LayerContext& context) {
    auto set_layout = std::make_shared<gpu::DescriptorSetLayout>(
        context.device, std::vector{gpu::DescriptorBinding{
                            .binding = IMAGE_BINDING,
                            .type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER}});
    // The background's vertex stage places the unit square as this layer needs.
    gpu::GraphicsPipelineInfo info = unit_square_pipeline(
        std::make_shared<gpu::ShaderModule>(context.device, shaders::background_vert),
        std::make_shared<gpu::ShaderModule>(context.device, shaders::material_frag),
        std::move(set_layout), gpu::Blend::Alpha);
    // Set on the info before the pipeline is built, because the push size is part of its layout.
    info.push_constant_size = sizeof(PushConstantData);
    pipeline = std::make_shared<gpu::GraphicsPipeline>(context.render_pass, std::move(info));
    // Nearest filtering keeps each cell a hard 4 x 4 block, with no blending into its neighbours.
    sampler = std::make_shared<gpu::Sampler>(
        context.device, gpu::SamplerInfo{.filter = VK_FILTER_NEAREST,
                                         .address_mode = VK_SAMPLER_ADDRESS_MODE_REPEAT});
    square = make_unit_square(context.memory_allocator);
    // This must come last, because resize needs the pipeline's set layout and the sampler.
    resize(context);
}

MaterialLayer::~MaterialLayer() = default;

void MaterialLayer::resize(const LayerContext& context) {
    // An 800-pixel side gives 800 / 4 + (0 + 95 + 3) / 4 = 224 texels, which is ceil((800 + 95) /
    // 4). The image below is made from these sizes, as fill aborts on any other buffer length.
    texels_.resize(context.width, context.height);
    // Starts all zero: transparent, nothing drawn.
    image = std::make_unique<gpu::ReusableUpload>(
        context.memory_allocator, context.command_buffer_allocator,
        gpu::ImageInfo{.extent = {static_cast<std::uint32_t>(texels_.texel_width()),
                                  static_cast<std::uint32_t>(texels_.texel_height())},
                       .format = VK_FORMAT_R8G8B8A8_SRGB});
    // A new set is needed for the new image's view; the old set is released by the assignment.
    descriptor_set = context.descriptor_set_allocator.allocate(pipeline->info().set_layouts[0]);
    descriptor_set->write_image(IMAGE_BINDING, 0, image->view(), sampler);
}

void MaterialLayer::prepare(const RenderView& view,
                            const engine::ChunkMap<engine::MaterialChunk>& materials) {
    {
        // The inner block ends the mapping's lifetime before image->upload() runs.
        const auto mapping = image->write();
        const std::span<std::byte> bytes = mapping.bytes();
        // fill writes every word, including zeros for missing cells, and stores the pixel offset
        // that draw uses.
        texels_.fill(view, materials,
                     {reinterpret_cast<std::uint32_t*>(bytes.data()),
                      bytes.size() / sizeof(std::uint32_t)});
    }
    image->upload();
}

void MaterialLayer::draw(const DrawContext& draw, Pass pass) const {
    // The unit square covers the texel grid at its screen position.
    const Mat4 projection = pixel_rect_projection(
        texels_.pixel_offset(), CELL_PX * static_cast<float>(texels_.texel_width()),
        CELL_PX * static_cast<float>(texels_.texel_height()), draw.width, draw.height);
    // The flag is 1 only for the mask pass.
    const PushConstantData push{.projection = projection,
                                .is_for_tile_layer = pass == Pass::Mask ? 1 : 0};

    draw.builder.set_viewport(0.0f, 0.0f, draw.width, draw.height);
    draw.builder.bind_pipeline(pipeline);
    draw.builder.bind_descriptor_set(0, descriptor_set);
    draw.builder.push_constants(std::as_bytes(std::span(&push, 1)));
    draw.builder.bind_vertex_buffer(square);
    // The vertex count is that of UNIT_SQUARE, whose vertices the square buffer holds.
    draw.builder.draw(static_cast<std::uint32_t>(UNIT_SQUARE.size()));
}

}  // namespace quarnelis::renderer_vulkan
