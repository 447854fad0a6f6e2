#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <memory>

namespace quarnelis::renderer_vulkan::gpu {

class Device;
class ImageView;

// One colour attachment, one subpass. Passes that differ only in their layouts and load
// operations are compatible, so a pipeline built for one draws in the others.
struct RenderPassInfo {
    VkFormat format = VK_FORMAT_B8G8R8A8_SRGB;
    VkAttachmentLoadOp load_op = VK_ATTACHMENT_LOAD_OP_CLEAR;
    VkImageLayout initial_layout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImageLayout final_layout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
};

class RenderPass {
public:
    // Stops the program when the render pass cannot be created.
    RenderPass(std::shared_ptr<Device> device, const RenderPassInfo& info);
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;
    ~RenderPass();

    VkRenderPass handle() const;
    const RenderPassInfo& info() const { return info_; }
    const std::shared_ptr<Device>& device() const { return device_; }

private:
    std::shared_ptr<Device> device_;
    RenderPassInfo info_;
    std::unique_ptr<vk::raii::RenderPass> render_pass;
};

// A framebuffer whose only attachment is `view`; its extent is the view's image's.
class Framebuffer {
public:
    // Stops the program when the framebuffer cannot be created.
    Framebuffer(std::shared_ptr<RenderPass> render_pass, std::shared_ptr<ImageView> view);
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;
    ~Framebuffer();

    VkFramebuffer handle() const;
    VkExtent2D extent() const;
    const std::shared_ptr<RenderPass>& render_pass() const { return render_pass_; }
    const std::shared_ptr<ImageView>& view() const { return view_; }

private:
    std::shared_ptr<RenderPass> render_pass_;
    std::shared_ptr<ImageView> view_;
    std::unique_ptr<vk::raii::Framebuffer> framebuffer;
};

}  // namespace quarnelis::renderer_vulkan::gpu
