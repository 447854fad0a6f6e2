/*
 * Draws one textured icon as a unit square placed in window pixel space. The constructor loads the
 * texture once, keeps its size, and builds a pipeline and a descriptor set from one shared layout.
 * The pipeline is built for context.render_pass, the pass that draw records into. After that, draw
 * only computes a matrix and records the binds.
 */
#include "renderer_vulkan/sprite.hpp"

#include "renderer_vulkan/editor.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/sampler.hpp"
#include "renderer_vulkan/gpu/texture_loader.hpp"
#include "renderer_vulkan/unit_square.hpp"
#include "renderer_vulkan_shaders.hpp"

namespace quarnelis::renderer_vulkan {

namespace {

// Set 0 of lighting.frag: `tex`, the texture with its sampler.
constexpr std::uint32_t TEXTURE_BINDING = 0;

}  // namespace

Sprite::Sprite(const LayerContext& context, const std::string& path) {
    const auto texture =
        gpu::load_texture(context.memory_allocator, context.command_buffer_allocator, path);
    // The size is read here because the texture handle is a local that ends with the constructor;
    // draw sizes the quad from these two fields.
    texture_width = texture->image()->extent().width;
    texture_height = texture->image()->extent().height;

    // The same layout object feeds both the pipeline and the allocated set, so the set matches
    // what the pipeline expects at set 0.
    auto set_layout = std::make_shared<gpu::DescriptorSetLayout>(
        context.device, std::vector{gpu::DescriptorBinding{
                            .binding = TEXTURE_BINDING,
                            .type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER}});
    pipeline = std::make_shared<gpu::GraphicsPipeline>(
        context.render_pass,
        unit_square_pipeline(
            std::make_shared<gpu::ShaderModule>(context.device, shaders::sprite_vert),
            std::make_shared<gpu::ShaderModule>(context.device, shaders::lighting_frag),
            set_layout, gpu::Blend::Alpha));
    descriptor_set = context.descriptor_set_allocator.allocate(set_layout);
    // Nearest filtering takes single texels without blending neighbours; repeat addressing matters
    // only for coordinates outside 0..1.
    descriptor_set->write_image(
        TEXTURE_BINDING, 0, texture,
        std::make_shared<gpu::Sampler>(
            context.device, gpu::SamplerInfo{.filter = VK_FILTER_NEAREST,
                                             .address_mode = VK_SAMPLER_ADDRESS_MODE_REPEAT}));
    square = make_unit_square(context.memory_allocator);
}

void Sprite::draw(const DrawContext& draw) const {
    const ScreenPosition corner = anchored_position({x, y}, draw.width, draw.height);
    // Clip units per pixel.
    const float per_pixel_x = 2.0f / draw.width;
    const float per_pixel_y = 2.0f / draw.height;
    // Example: in an 800x600 window, a 32x32 texture at corner (100, 50) with scale 2 gives
    // per-pixel factors of 0.0025 and 1/300. The translation is then (-0.75, -0.833) and the quad
    // measures 0.16 by 0.213 clip units.
    const Mat4 projection = mat4_mul(
        mat4_mul(mat4_translation(corner.x * per_pixel_x - 1.0f, corner.y * per_pixel_y - 1.0f),
                 mat4_scale(scale.x, scale.y)),
        mat4_scale(static_cast<float>(texture_width) * per_pixel_x,
                   static_cast<float>(texture_height) * per_pixel_y));

    // The viewport spans the whole window, which is the space the per-pixel factors above assume.
    draw.builder.set_viewport(0.0f, 0.0f, draw.width, draw.height);
    draw.builder.bind_pipeline(pipeline);
    draw.builder.bind_descriptor_set(0, descriptor_set);
    draw_unit_square(draw.builder, square, projection);
}

}  // namespace quarnelis::renderer_vulkan
