/*
 * Exercises the Vulkan context against a real window. Its layer context must report the built size
 * and the context's main render pass. A pipeline built for that main pass must then draw into a
 * mask target made with the context's mask pass, and the submitted work must finish. The two
 * passes are linked through the shared image format, which is what lets one pipeline serve both.
 */
#include "renderer_vulkan/vulkan_context.hpp"

#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/gpu_future.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/render_pass.hpp"
#include "test_shaders.hpp"

#include <gtest/gtest.h>

#include <array>

namespace quarnelis::renderer_vulkan {
namespace {

TEST(VulkanContextWindowTest, LayerContextHasTheDesktopSize) {
    VulkanContext context(1);
    const LayerContext layers = context.layer_context(context.built_size());
    // The width and height come from built_size, the size the context was built at, so they equal
    // the 1280 by 720 that this test expects of the display.
    EXPECT_EQ(layers.width, 1280.0f);
    EXPECT_EQ(layers.height, 720.0f);
    EXPECT_EQ(layers.render_pass, context.render_pass());
}

// Layers build their pipelines for the main pass; the material layer also draws them into
// the mask. The mask has the swapchain's format and a compatible pass, so this is valid
// (the validation layer reports incompatible passes).
TEST(VulkanContextWindowTest, PipelinesForTheMainPassDrawIntoTheMask) {
    VulkanContext context(1);
    const LayerContext layers = context.layer_context(context.built_size());
    // A matching format is what makes the mask pass compatible with the main pass; if the formats
    // differed, binding the main-pass pipeline below would be invalid.
    EXPECT_EQ(context.mask_image()->format(), context.render_pass()->info().format);
    // The mask pass leaves its image ready for sampling, so a later pass can read the mask without
    // its own layout transition.
    EXPECT_EQ(context.mask_render_pass()->info().final_layout,
              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);

    auto pipeline = std::make_shared<gpu::GraphicsPipeline>(
        layers.render_pass,
        gpu::GraphicsPipelineInfo{
            .vertex_shader =
                std::make_shared<gpu::ShaderModule>(layers.device, test_shaders::solid_vert),
            .fragment_shader =
                std::make_shared<gpu::ShaderModule>(layers.device, test_shaders::solid_frag),
            .vertex_stride = 2 * sizeof(float),
            .vertex_attributes = {{.location = 0, .format = VK_FORMAT_R32G32_SFLOAT}},
            .push_constant_size = 4 * sizeof(float)});
    // The target is a 64 by 64 mask image with its framebuffer for the mask pass, and the pipeline
    // built for layers.render_pass is bound inside this pass.
    const auto [mask, framebuffer] =
        create_mask_target(layers.memory_allocator, {64, 64}, context.mask_render_pass());

    // Three clip-space corners, (-1,-1), (1,-1) and (-1,1), which cover half of the target, split
    // along its diagonal.
    const std::array<float, 6> triangle{-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    const std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    gpu::CommandBufferBuilder builder(layers.command_buffer_allocator);
    builder.begin_render_pass(framebuffer, {0.0f, 0.0f, 0.0f, 0.0f});
    builder.bind_pipeline(pipeline);
    // The four floats exactly fill the pipeline's push-constant range of 4 * sizeof(float) and
    // give opaque white.
    builder.push_constants(std::as_bytes(std::span(colour)));
    builder.bind_vertex_buffer(gpu::Buffer::from_data<float>(
        layers.memory_allocator, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, triangle));
    builder.draw(3);
    builder.end_render_pass();
    auto future = gpu::GpuFuture::submit(builder.build());
    // Waiting first means the check only passes if the submission was accepted and ran to
    // completion.
    future->wait();
    EXPECT_TRUE(future->is_signalled());
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
