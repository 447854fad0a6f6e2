/*
 * Provides a headless Vulkan device for GPU tests, along with a way to copy an image back to the
 * host. The constructor picks the device through make_device, then builds the memory, command and
 * descriptor set allocators on it. read records a layout transition to transfer source, a copy
 * into a host-readable buffer, a transition back and a host barrier, all in one command buffer. It
 * waits for that work, then returns the texels as RGBA, swapping red and blue for formats stored
 * blue first.
 */
#include "renderer_vulkan/test_device.hpp"

#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/gpu_future.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/instance.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace quarnelis::renderer_vulkan::testing {

namespace {

// Walks the physical devices in enumeration order and takes the first one with geometry shaders,
// using its lowest-numbered graphics queue family. A device with geometry shaders but no graphics
// family is skipped. If no device qualifies, the test is marked failed and a null pointer is
// returned, which the constructor still hands to the allocators.
std::shared_ptr<gpu::Device> make_device() {
    auto instance = std::make_shared<gpu::Instance>(gpu::InstanceInfo{});
    for (const auto& physical : instance->raii().enumeratePhysicalDevices()) {
        if (!physical.getFeatures().geometryShader) {
            continue;
        }
        const auto families = physical.getQueueFamilyProperties();
        for (std::uint32_t i = 0; i < families.size(); ++i) {
            if (families[i].queueFlags & vk::QueueFlagBits::eGraphics) {
                return std::make_shared<gpu::Device>(instance, physical,
                                                     gpu::DeviceInfo{.queue_family = i});
            }
        }
    }
    ADD_FAILURE() << "no Vulkan device with a graphics queue and geometry shaders";
    return nullptr;
}

bool blue_first(VkFormat format) {
    // Only these two formats are treated as blue first. Any other format is returned in memory
    // order, so it must already be stored as RGBA for the channels to come out right.
    return format == VK_FORMAT_B8G8R8A8_SRGB || format == VK_FORMAT_B8G8R8A8_UNORM;
}

}  // namespace

// Channels are printed as numbers, because a uint8_t would otherwise print as a character in
// failure messages.
void PrintTo(const Rgba& pixel, std::ostream* out) {
    *out << "(" << int{pixel.r} << ", " << int{pixel.g} << ", " << int{pixel.b} << ", "
         << int{pixel.a} << ")";
}

Rgba Pixels::at(std::uint32_t x, std::uint32_t y) const {
    // Rows are packed with no padding: texel (x, y) is element y * width + x, with y widened
    // before the multiply so large images cannot overflow 32 bits.
    return rgba.at(std::size_t{y} * width + x);
}

TestDevice::TestDevice()
    : device(make_device()), memory(device), commands(device), descriptor_sets(device) {}

Pixels TestDevice::read(const std::shared_ptr<gpu::Image>& image, VkImageLayout layout,
                        std::uint32_t layer) {
    const VkExtent2D extent = image->extent();
    // The buffer holds four tightly packed bytes per texel, so an 800 x 600 image needs 1,920,000
    // bytes.
    auto readback = std::make_shared<gpu::Buffer>(
        memory, gpu::BufferInfo{.size = VkDeviceSize{extent.width} * extent.height * 4,
                                .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                .memory = gpu::MemoryUse::Download});
    const vk::ImageSubresourceRange range(vk::ImageAspectFlagBits::eColor, 0, 1, layer, 1);
    // The barrier is deliberately coarse: all memory writes before it against all reads and writes
    // after it, across all stages. It therefore needs no knowledge of what last wrote the image.
    const auto transition = [&](vk::ImageLayout from, vk::ImageLayout to) {
        return vk::ImageMemoryBarrier(vk::AccessFlagBits::eMemoryWrite,
                                      vk::AccessFlagBits::eMemoryRead |
                                          vk::AccessFlagBits::eMemoryWrite,
                                      from, to, VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED,
                                      image->handle(), range);
    };
    gpu::CommandBufferBuilder builder(commands);
    auto& cmd = builder.raii();
    cmd.pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands,
                        vk::PipelineStageFlagBits::eAllCommands, {}, nullptr, nullptr,
                        transition(vk::ImageLayout(layout), vk::ImageLayout::eTransferSrcOptimal));
    cmd.copyImageToBuffer(image->handle(), vk::ImageLayout::eTransferSrcOptimal,
                          readback->handle(),
                          vk::BufferImageCopy(0, 0, 0,
                                              {vk::ImageAspectFlagBits::eColor, 0, layer, 1},
                                              {0, 0, 0}, {extent.width, extent.height, 1}));
    // Putting the image back in the caller's layout lets it be drawn to or read again as if it had
    // never been read.
    cmd.pipelineBarrier(vk::PipelineStageFlagBits::eAllCommands,
                        vk::PipelineStageFlagBits::eAllCommands, {}, nullptr, nullptr,
                        transition(vk::ImageLayout::eTransferSrcOptimal, vk::ImageLayout(layout)));
    // This makes the copy's writes to the buffer visible to host reads once the wait below
    // returns.
    cmd.pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer, vk::PipelineStageFlagBits::eHost, {},
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eHostRead),
        nullptr, nullptr);
    builder.keep_alive(image);
    builder.keep_alive(readback);
    // Blocks until the GPU finishes, so the buffer holds the complete copy before it is mapped.
    gpu::GpuFuture::submit(builder.build())->wait();

    Pixels pixels{.width = extent.width, .height = extent.height, .rgba = {}};
    pixels.rgba.resize(std::size_t{extent.width} * extent.height);
    const auto mapping = readback->read();
    // Copies width * height * 4 bytes straight into the Rgba vector, which relies on Rgba being
    // four packed bytes in r, g, b, a order.
    std::memcpy(pixels.rgba.data(), mapping.bytes().data(), pixels.rgba.size() * 4);
    if (blue_first(image->format())) {
        for (Rgba& pixel : pixels.rgba) {
            std::swap(pixel.r, pixel.b);
        }
    }
    return pixels;
}

}  // namespace quarnelis::renderer_vulkan::testing
