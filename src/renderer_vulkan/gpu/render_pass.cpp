/*
 * Builds single-subpass render passes with one colour attachment, and framebuffers that bind one
 * image view to such a pass. RenderPassInfo supplies the attachment's format, its load operation
 * and its initial and final layouts; the attachment's contents are always stored. A Framebuffer
 * takes its size from the view's image. It holds shared pointers to both the pass and the view, so
 * neither handle is destroyed while the framebuffer exists.
 */
#include "renderer_vulkan/gpu/render_pass.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <array>

namespace quarnelis::renderer_vulkan::gpu {

RenderPass::RenderPass(std::shared_ptr<Device> device, const RenderPassInfo& info)
    : device_(std::move(device)), info_(info) {
    // The stencil operations have no effect on a colour-only format. The colour store is always
    // kept, so later passes or presentation see what was drawn.
    const vk::AttachmentDescription attachment(
        {}, vk::Format(info.format), vk::SampleCountFlagBits::e1,
        vk::AttachmentLoadOp(info.load_op), vk::AttachmentStoreOp::eStore,
        vk::AttachmentLoadOp::eClear, vk::AttachmentStoreOp::eStore,
        vk::ImageLayout(info.initial_layout), vk::ImageLayout(info.final_layout));
    // The subpass works on attachment 0 in COLOR_ATTACHMENT_OPTIMAL. The pass moves the attachment
    // into that layout from initial_layout, and afterwards on to final_layout.
    const vk::AttachmentReference colour(0, vk::ImageLayout::eColorAttachmentOptimal);
    const vk::SubpassDescription subpass({}, vk::PipelineBindPoint::eGraphics, {}, colour);

    // Every pass carries the same two dependencies, so that all of them stay compatible.
    // In: the attachment's layout change waits for the image (a swapchain image's acquire
    // semaphore is waited for at the colour output stage) and for earlier reads of it.
    // Out: what the pass wrote is visible to fragment shaders that sample it later.
    using Stage = vk::PipelineStageFlagBits;
    using Access = vk::AccessFlagBits;
    const std::array dependencies{
        vk::SubpassDependency(VK_SUBPASS_EXTERNAL, 0,
                              Stage::eColorAttachmentOutput | Stage::eFragmentShader,
                              Stage::eColorAttachmentOutput, {},
                              Access::eColorAttachmentWrite | Access::eColorAttachmentRead),
        vk::SubpassDependency(0, VK_SUBPASS_EXTERNAL, Stage::eColorAttachmentOutput,
                              Stage::eFragmentShader, Access::eColorAttachmentWrite,
                              Access::eShaderRead),
    };
    const vk::RenderPassCreateInfo create_info({}, attachment, subpass, dependencies);
    try {
        render_pass = std::make_unique<vk::raii::RenderPass>(device_->raii(), create_info);
    } catch (const vk::SystemError& error) {
        fatal("Could not create a render pass: {}", error.what());
    }
}

RenderPass::~RenderPass() = default;

VkRenderPass RenderPass::handle() const { return static_cast<VkRenderPass>(**render_pass); }

Framebuffer::Framebuffer(std::shared_ptr<RenderPass> render_pass, std::shared_ptr<ImageView> view)
    : render_pass_(std::move(render_pass)), view_(std::move(view)) {
    const auto extent = view_->image()->extent();
    const auto attachment = view_->handle();
    // vk::ImageView wraps a single VkImageView handle with the same layout, so the raw handle's
    // address serves as a one-element array. The framebuffer has one layer.
    const vk::FramebufferCreateInfo create_info({}, render_pass_->handle(), 1,
                                                reinterpret_cast<const vk::ImageView*>(&attachment),
                                                extent.width, extent.height, 1);
    try {
        framebuffer =
            std::make_unique<vk::raii::Framebuffer>(render_pass_->device()->raii(), create_info);
    } catch (const vk::SystemError& error) {
        fatal("Could not create a framebuffer: {}", error.what());
    }
}

Framebuffer::~Framebuffer() = default;

VkFramebuffer Framebuffer::handle() const { return static_cast<VkFramebuffer>(**framebuffer); }

// Read from the image on each call rather than stored.
VkExtent2D Framebuffer::extent() const { return view_->image()->extent(); }

}  // namespace quarnelis::renderer_vulkan::gpu
