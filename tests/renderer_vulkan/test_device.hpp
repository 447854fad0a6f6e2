#pragma once

#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/memory_allocator.hpp"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {
class Device;
class Image;
}  // namespace quarnelis::renderer_vulkan::gpu

namespace quarnelis::renderer_vulkan::testing {

// One texel or pixel as 8-bit red, green, blue and alpha, whatever order its image stores.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    bool operator==(const Rgba&) const = default;
};

void PrintTo(const Rgba& pixel, std::ostream* out);

// One layer of an image read back, rows from the top.
struct Pixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Rgba> rgba;

    Rgba at(std::uint32_t x, std::uint32_t y) const;
};

// A real device without a window, with the allocators that layers and the support layer take,
// for tests that draw or upload on the GPU and read the result back. Under the window tests'
// runner this is the virtual display's software Vulkan with the validation layer on.
class TestDevice {
public:
    // The first device with a graphics queue and geometry shaders; a test fails without one.
    TestDevice();

    // Copies one layer of an image with 8-bit RGBA or BGRA texels to the host. The image was
    // made with TRANSFER_SRC usage and is in `layout`, which it is left in; the work that
    // wrote it has been waited for.
    Pixels read(const std::shared_ptr<gpu::Image>& image, VkImageLayout layout,
                std::uint32_t layer = 0);

    std::shared_ptr<gpu::Device> device;
    gpu::MemoryAllocator memory;
    gpu::CommandBufferAllocator commands;
    gpu::DescriptorSetAllocator descriptor_sets;
};

}  // namespace quarnelis::renderer_vulkan::testing
