/*
 * Creates 2-D images and views over them. An owned image is optimally tiled and bound to a range
 * from MemoryAllocator. A swapchain image wraps the swapchain's handle and has no memory of its
 * own. Either way, `image` holds the raw handle. upload builds an owned image, copies host pixels
 * into it through a staging buffer on one command buffer, and waits, so the result can be sampled
 * as soon as it returns. ImageView keeps its image alive through a shared pointer and covers every
 * mip level and every layer of it.
 */
#include "renderer_vulkan/gpu/image.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/gpu_future.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <vulkan/vulkan_format_traits.hpp>

namespace quarnelis::renderer_vulkan::gpu {

Image::Image(MemoryAllocator& allocator, const ImageInfo& info)
    : device_(allocator.device()), info_(info) {
    // One depth slice and one sample: the extent's depth is always 1, and there is no
    // multisampling.
    const vk::ImageCreateInfo create_info(
        {}, vk::ImageType::e2D, vk::Format(info.format),
        vk::Extent3D(info.extent.width, info.extent.height, 1), info.mip_levels, info.array_layers,
        vk::SampleCountFlagBits::e1, vk::ImageTiling::eOptimal, vk::ImageUsageFlags(info.usage),
        vk::SharingMode::eExclusive, {}, vk::ImageLayout::eUndefined);
    try {
        owned = std::make_unique<vk::raii::Image>(device_->raii(), create_info);
        // The memory requirements can only be read once the image exists, and memory must be bound
        // before any use. linear is false because the tiling is optimal, which keeps the range out
        // of the blocks that buffers use.
        allocation =
            allocator.allocate(static_cast<VkMemoryRequirements>(owned->getMemoryRequirements()),
                               MemoryUse::DeviceOnly, false);
        owned->bindMemory(allocation.memory(), allocation.offset());
    } catch (const vk::SystemError& error) {
        fatal("Could not create a {}x{} image: {}", info.extent.width, info.extent.height,
              error.what());
    }
    image = static_cast<VkImage>(**owned);
}

Image::Image(std::shared_ptr<Device> device, VkImage swapchain_image, const ImageInfo& info,
             std::shared_ptr<const void> swapchain)
    : device_(std::move(device)),
      info_(info),
      swapchain(std::move(swapchain)),
      image(swapchain_image) {}

Image::~Image() = default;

std::shared_ptr<Image> Image::upload(MemoryAllocator& allocator, CommandBufferAllocator& commands,
                                     ImageInfo info, std::span<const std::byte> pixels) {
    if (info.mip_levels != 1) {
        fatal("Uploads fill one mip level, not {}", info.mip_levels);
    }
    const auto texel_size = vk::blockSize(vk::Format(info.format));
    // The product is computed in size_t from the first factor on, so 32-bit extents do not wrap.
    // For example, 256 x 128 with 2 layers of a 4-byte format needs 256 x 128 x 2 x 4 = 262144
    // bytes.
    const std::size_t expected = std::size_t{info.extent.width} * info.extent.height *
                                 info.array_layers * texel_size;
    if (pixels.size() != expected) {
        fatal("A {}x{} image of {} layers needs {} bytes, not {}", info.extent.width,
              info.extent.height, info.array_layers, expected, pixels.size());
    }
    // The copy writes into the image, which Vulkan allows only for images created with
    // TRANSFER_DST usage.
    info.usage |= VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    auto image = std::make_shared<Image>(allocator, info);
    CommandBufferBuilder builder(commands);
    builder.copy_buffer_to_image(
        Buffer::from_bytes(allocator, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, pixels), image);
    // Blocks until the GPU has finished the copy.
    GpuFuture::submit(builder.build())->wait();
    return image;
}

ImageView::ImageView(std::shared_ptr<Image> image, ViewDimension dimension)
    : image_(std::move(image)) {
    const auto& info = image_->info();
    // With Plain, a 1-layer image gets a 2D view and a 6-layer image gets a 2D array view; with
    // Array, even the 1-layer image gets an array view.
    const bool array = dimension == ViewDimension::Array || info.array_layers > 1;
    const vk::ImageViewCreateInfo create_info(
        {}, image_->handle(), array ? vk::ImageViewType::e2DArray : vk::ImageViewType::e2D,
        vk::Format(info.format), {},
        vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, info.mip_levels, 0,
                                  info.array_layers));
    try {
        view = std::make_unique<vk::raii::ImageView>(image_->device()->raii(), create_info);
    } catch (const vk::SystemError& error) {
        fatal("Could not create an image view: {}", error.what());
    }
}

ImageView::~ImageView() = default;

VkImageView ImageView::handle() const { return static_cast<VkImageView>(**view); }

}  // namespace quarnelis::renderer_vulkan::gpu
