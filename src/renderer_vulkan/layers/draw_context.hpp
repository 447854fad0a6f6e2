#pragma once

namespace quarnelis::renderer_vulkan {

namespace gpu {
class CommandBufferBuilder;
class MemoryAllocator;
}  // namespace gpu

// Where a layer draws on the render target, in pixels; the depth range is 0 to 1.
struct Viewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// What every draw of a layer is given: it records into `builder`, which is inside a render
// pass compatible with the main one (the main pass or the mask pass), at subpass 0, and takes
// the buffers it draws from `memory_allocator`. Such buffers live as long as the recorded
// command buffer, which keeps them.
struct DrawContext {
    gpu::MemoryAllocator& memory_allocator;
    float width;  // of the window (the render target) in pixels
    float height;
    gpu::CommandBufferBuilder& builder;
};

}  // namespace quarnelis::renderer_vulkan
