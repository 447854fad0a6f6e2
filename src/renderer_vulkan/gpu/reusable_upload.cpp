/*
 * Builds an image that the host can refill and re-upload any number of times. It makes a staging
 * buffer sized to the image's texels and zeroes it, then creates the image and its view. It
 * records, once, a command buffer meant for repeated submission that copies the buffer into the
 * image. The constructor submits that copy straight away so the image starts with defined zero
 * texels; each later upload() resubmits the same commands and blocks until they finish.
 */
#include "renderer_vulkan/gpu/reusable_upload.hpp"

#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/gpu_future.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <vulkan/vulkan_format_traits.hpp>

#include <cstring>

namespace quarnelis::renderer_vulkan::gpu {

ReusableUpload::ReusableUpload(MemoryAllocator& memory, CommandBufferAllocator& commands,
                               ImageInfo info) {
    info.mip_levels = 1;
    info.array_layers = 1;
    info.usage |= VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    // Width × height × the format's bytes per block; for example, 256 × 128 in a four-byte format
    // gives 131072 bytes.
    const VkDeviceSize size = VkDeviceSize{info.extent.width} * info.extent.height *
                              vk::blockSize(vk::Format(info.format));
    buffer = std::make_shared<Buffer>(memory, BufferInfo{.size = size,
                                                         .usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                                                         .memory = MemoryUse::Upload});
    {
        const auto mapping = buffer->write();
        std::memset(mapping.bytes().data(), 0, mapping.bytes().size());
    }
    auto image = std::make_shared<Image>(memory, info);
    view_ = std::make_shared<ImageView>(image);
    CommandBufferBuilder builder(commands, Submissions::Repeated);
    builder.copy_buffer_to_image(buffer, std::move(image));
    copy = builder.build();
    upload();
}

ReusableUpload::~ReusableUpload() = default;

void ReusableUpload::upload() { GpuFuture::submit(copy)->wait(); }

}  // namespace quarnelis::renderer_vulkan::gpu
