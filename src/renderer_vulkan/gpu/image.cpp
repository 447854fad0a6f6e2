#include "renderer_vulkan/gpu/image.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

namespace quarnelis::renderer_vulkan::gpu {

Image::Image(MemoryAllocator& allocator, const ImageInfo& info)
    : device_(allocator.device()), info_(info) {
    const vk::ImageCreateInfo create_info(
        {}, vk::ImageType::e2D, vk::Format(info.format),
        vk::Extent3D(info.extent.width, info.extent.height, 1), info.mip_levels, info.array_layers,
        vk::SampleCountFlagBits::e1, vk::ImageTiling::eOptimal, vk::ImageUsageFlags(info.usage),
        vk::SharingMode::eExclusive, {}, vk::ImageLayout::eUndefined);
    try {
        owned = std::make_unique<vk::raii::Image>(device_->raii(), create_info);
        allocation = allocator.allocate(
            static_cast<VkMemoryRequirements>(owned->getMemoryRequirements()),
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
    : device_(std::move(device)), info_(info), swapchain(std::move(swapchain)),
      image(swapchain_image) {}

Image::~Image() = default;

ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
    const auto& info = image_->info();
    const vk::ImageViewCreateInfo create_info(
        {}, image_->handle(),
        info.array_layers > 1 ? vk::ImageViewType::e2DArray : vk::ImageViewType::e2D,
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
