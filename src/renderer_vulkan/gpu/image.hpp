#pragma once

#include "renderer_vulkan/gpu/memory_allocator.hpp"
#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <cstddef>
#include <memory>
#include <span>

namespace quarnelis::renderer_vulkan::gpu {

class CommandBufferAllocator;
class Device;

struct ImageInfo {
    VkExtent2D extent{0, 0};
    VkFormat format = VK_FORMAT_B8G8R8A8_SRGB;
    VkImageUsageFlags usage = VK_IMAGE_USAGE_SAMPLED_BIT;
    std::uint32_t mip_levels = 1;
    std::uint32_t array_layers = 1;
};

// A 2-D image: either with its own device memory, or one of a swapchain's images, which
// the swapchain owns (the image then keeps the swapchain alive).
class Image {
public:
    // Stops the program when the image cannot be created.
    Image(MemoryAllocator& allocator, const ImageInfo& info);
    Image(std::shared_ptr<Device> device, VkImage swapchain_image, const ImageInfo& info,
          std::shared_ptr<const void> swapchain);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    // An image filled with `pixels` (rows packed tightly, the layers one after another; one
    // mip level) for sampling: the upload is waited for, and the image is left in
    // SHADER_READ_ONLY_OPTIMAL. `info.usage` gains TRANSFER_DST. Stops the program when
    // `pixels` does not hold exactly the image's texels.
    static std::shared_ptr<Image> upload(MemoryAllocator& allocator,
                                         CommandBufferAllocator& commands, ImageInfo info,
                                         std::span<const std::byte> pixels);

    VkImage handle() const { return image; }
    const ImageInfo& info() const { return info_; }
    VkFormat format() const { return info_.format; }
    VkExtent2D extent() const { return info_.extent; }
    const std::shared_ptr<Device>& device() const { return device_; }

private:
    std::shared_ptr<Device> device_;
    ImageInfo info_;
    std::unique_ptr<vk::raii::Image> owned;
    Allocation allocation;
    std::shared_ptr<const void> swapchain;
    VkImage image = VK_NULL_HANDLE;
};

// How shaders see a view: an image of several layers is always an array.
enum class ViewDimension {
    Plain,  // two-dimensional, or an array when the image has several layers
    Array,  // an array, also of an image with one layer
};

// A view of a whole image in the image's own format.
class ImageView {
public:
    // Stops the program when the view cannot be created.
    explicit ImageView(std::shared_ptr<Image> image,
                       ViewDimension dimension = ViewDimension::Plain);
    ImageView(const ImageView&) = delete;
    ImageView& operator=(const ImageView&) = delete;
    ~ImageView();

    VkImageView handle() const;
    const std::shared_ptr<Image>& image() const { return image_; }

private:
    std::shared_ptr<Image> image_;
    std::unique_ptr<vk::raii::ImageView> view;
};

}  // namespace quarnelis::renderer_vulkan::gpu
