/*
 * Renders layers into an off-screen sRGB target and a mask target on the test device, then reads
 * their pixels back for checks. The constructor builds both render passes, the target image with
 * its framebuffer, and then the mask image with its framebuffer. draw_mask and draw_main both go
 * through run_pass, which records the caller's draws inside the pass, submits the commands and
 * waits for them. Each read names the layout its pass ends in.
 */
#include "renderer_vulkan/offscreen_target.hpp"

#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/gpu_future.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/render_pass.hpp"
#include "renderer_vulkan/vulkan_context.hpp"

namespace quarnelis::renderer_vulkan::testing {

namespace {

// Both passes and both images share this format, so pipelines that layers build against main_pass
// render into the target unchanged.
constexpr VkFormat SWAPCHAIN_FORMAT = VK_FORMAT_B8G8R8A8_SRGB;

}  // namespace

OffscreenTarget::OffscreenTarget(std::uint32_t width, std::uint32_t height)
    : width(width),
      height(height),
      // As the renderer's passes, but the main one ends ready for the read-back, not for a
      // present.
      main_pass(std::make_shared<gpu::RenderPass>(
          gpu.device,
          gpu::RenderPassInfo{.format = SWAPCHAIN_FORMAT,
                              .load_op = VK_ATTACHMENT_LOAD_OP_CLEAR,
                              .initial_layout = VK_IMAGE_LAYOUT_UNDEFINED,
                              .final_layout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL})),
      mask_pass(std::make_shared<gpu::RenderPass>(
          gpu.device,
          gpu::RenderPassInfo{.format = SWAPCHAIN_FORMAT,
                              .load_op = VK_ATTACHMENT_LOAD_OP_CLEAR,
                              .initial_layout = VK_IMAGE_LAYOUT_UNDEFINED,
                              .final_layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL})),
      target(std::make_shared<gpu::Image>(
          gpu.memory,
          gpu::ImageInfo{.extent = {width, height},
                         .format = SWAPCHAIN_FORMAT,
                         .usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                                  VK_IMAGE_USAGE_TRANSFER_SRC_BIT})),
      target_framebuffer(
          std::make_shared<gpu::Framebuffer>(main_pass, std::make_shared<gpu::ImageView>(target))) {
    // This runs in the body because the helper returns the image and framebuffer as a pair;
    // mask_pass is already built by this point.
    std::tie(mask, mask_framebuffer) = create_mask_target(gpu.memory, {width, height}, mask_pass);
}

OffscreenTarget::~OffscreenTarget() = default;

LayerContext OffscreenTarget::layer_context() {
    return LayerContext{.device = gpu.device,
                        .memory_allocator = gpu.memory,
                        .command_buffer_allocator = gpu.commands,
                        .descriptor_set_allocator = gpu.descriptor_sets,
                        .render_pass = main_pass,
                        .width = static_cast<float>(width),
                        .height = static_cast<float>(height)};
}

std::shared_ptr<gpu::ImageView> OffscreenTarget::mask_view() const {
    return std::make_shared<gpu::ImageView>(mask);
}

void OffscreenTarget::run_pass(const std::shared_ptr<gpu::Framebuffer>& framebuffer,
                               const std::array<float, 4>& clear, const RecordDraws& draws) {
    gpu::CommandBufferBuilder builder(gpu.commands);
    builder.begin_render_pass(framebuffer, clear);
    // Layers get the target's size as floats, so an 800 x 600 target gives them 800.0 x 600.0, as
    // a window would.
    draws(DrawContext{gpu.memory, static_cast<float>(width), static_cast<float>(height), builder});
    builder.end_render_pass();
    // The wait means the pass has finished before any read-back, and before a later main pass
    // samples the mask.
    gpu::GpuFuture::submit(builder.build())->wait();
}

void OffscreenTarget::draw_mask(const RecordDraws& draws) {
    run_pass(mask_framebuffer, MASK_PASS_CLEAR, draws);
}

Pixels OffscreenTarget::draw_main(const RecordDraws& draws) {
    run_pass(target_framebuffer, MAIN_PASS_CLEAR, draws);
    // This layout must be main_pass's final layout, since that is the layout the pass leaves the
    // target in.
    return gpu.read(target, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
}

Pixels OffscreenTarget::read_mask() {
    // This is the mask pass's final layout.
    return gpu.read(mask, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
}

}  // namespace quarnelis::renderer_vulkan::testing
