/*
 * Builds and draws the background. texture_stage makes the fragment shader and a set-0 layout,
 * plus a descriptor set that holds a nearest, repeating sampler and the texture. The constructor
 * loads the texture and keeps its size. It joins that stage with the vertex shader into an
 * alpha-blended unit-square pipeline. draw() computes the square's scale on each call from the
 * current window size, so a resize needs no rebuild beyond the viewport.
 */
#include "renderer_vulkan/layers/background_layer.hpp"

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

// Set 0 of background.frag: `samp` and the array `textures` of one image.
constexpr std::uint32_t SAMPLER_BINDING = 0;
constexpr std::uint32_t TEXTURES_BINDING = 1;

}  // namespace

TextureStage texture_stage(const LayerContext& context, std::shared_ptr<gpu::ImageView> texture) {
    auto set_layout = std::make_shared<gpu::DescriptorSetLayout>(
        context.device,
        std::vector{gpu::DescriptorBinding{.binding = SAMPLER_BINDING,
                                           .type = VK_DESCRIPTOR_TYPE_SAMPLER},
                    gpu::DescriptorBinding{.binding = TEXTURES_BINDING,
                                           .type = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}});
    auto descriptor_set = context.descriptor_set_allocator.allocate(set_layout);
    // The sampler is created for each call and written into the set, which holds it from then on.
    descriptor_set->write_sampler(
        SAMPLER_BINDING,
        std::make_shared<gpu::Sampler>(
            context.device, gpu::SamplerInfo{.filter = VK_FILTER_NEAREST,
                                             .address_mode = VK_SAMPLER_ADDRESS_MODE_REPEAT}));
    // Array element 0: the textures array in the shader holds a single image.
    descriptor_set->write_sampled_image(TEXTURES_BINDING, 0, std::move(texture));
    return {std::make_shared<gpu::ShaderModule>(context.device, shaders::background_frag),
            std::move(set_layout), std::move(descriptor_set)};
}

BackgroundLayer::BackgroundLayer(const LayerContext& context, const std::string& texture_file)
    : viewport{.x = 0.0f, .y = 0.0f, .width = context.width, .height = context.height} {
    auto vertex = std::make_shared<gpu::ShaderModule>(context.device, shaders::background_vert);
    auto texture = gpu::load_texture(context.memory_allocator, context.command_buffer_allocator,
                                     texture_file);
    // The size is read here because the view is moved into texture_stage below.
    texture_width = texture->image()->extent().width;
    texture_height = texture->image()->extent().height;

    TextureStage stage = texture_stage(context, std::move(texture));
    pipeline = std::make_shared<gpu::GraphicsPipeline>(
        context.render_pass,
        unit_square_pipeline(std::move(vertex), std::move(stage.fragment_shader),
                             std::move(stage.set_layout), gpu::Blend::Alpha));
    descriptor_set = std::move(stage.descriptor_set);
    square = make_unit_square(context.memory_allocator);
}

void BackgroundLayer::draw(const DrawContext& draw) const {
    // The unit square grows to the texture's size in window pixels, five per texel, then
    // maps from pixels to clip space, whose y grows downward too.
    const float width_factor =
        static_cast<float>(texture_width) * (1.0f / draw.width) * PIXELS_PER_TEXEL;
    const float height_factor =
        static_cast<float>(texture_height) * (1.0f / draw.height) * PIXELS_PER_TEXEL;
    // For example, a 320 × 180 texture in a 1600 × 900 window gives factors of 320 / 1600 × 5 = 1
    // and 180 / 900 × 5 = 1, because at five pixels per texel the picture is exactly window-sized.
    const Mat4 projection =
        mat4_mul(mat4_mul(mat4_translation(-1.0f, -1.0f), mat4_scale(2.0f, 2.0f)),
                 mat4_scale(width_factor, height_factor));

    // The viewport comes from the public field the renderer updates after a resize, while the
    // factors above use the draw's size.
    draw.builder.set_viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    draw.builder.bind_pipeline(pipeline);
    // Set 0 matches the layout the pipeline was built with in the constructor.
    draw.builder.bind_descriptor_set(0, descriptor_set);
    draw_unit_square(draw.builder, square, projection);
}

}  // namespace quarnelis::renderer_vulkan
