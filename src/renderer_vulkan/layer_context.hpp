#pragma once

#include <memory>

namespace quarnelis::renderer_vulkan {

namespace gpu {
class CommandBufferAllocator;
class DescriptorSetAllocator;
class Device;
class MemoryAllocator;
class RenderPass;
}  // namespace gpu

// What layers, sprites and text drawers are built from, and what the layers are resized
// from after a swapchain recreation. It lives only for that call; a drawer keeps its own
// handles of what it needs later. The queue is the device's.
struct LayerContext {
    const std::shared_ptr<gpu::Device>& device;
    gpu::MemoryAllocator& memory_allocator;
    gpu::CommandBufferAllocator& command_buffer_allocator;
    gpu::DescriptorSetAllocator& descriptor_set_allocator;
    // Pipelines are built for its subpass 0; the mask pass is compatible with it.
    const std::shared_ptr<gpu::RenderPass>& render_pass;
    float width;  // of the window in pixels: when the renderer was built, or its new size
    float height;
};

}  // namespace quarnelis::renderer_vulkan
