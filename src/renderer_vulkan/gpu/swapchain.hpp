#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

class Device;
class Image;
class Instance;
class Semaphore;
class SwapchainCore;

// A window surface; takes ownership of the handle it is given.
class Surface {
public:
    Surface(std::shared_ptr<Instance> instance, VkSurfaceKHR surface);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    VkSurfaceKHR handle() const;
    vk::raii::SurfaceKHR& raii() const { return *surface; }

private:
    std::shared_ptr<Instance> instance;
    std::unique_ptr<vk::raii::SurfaceKHR> surface;
};

struct SwapchainInfo {
    std::uint32_t min_image_count = 2;
    VkFormat format = VK_FORMAT_B8G8R8A8_SRGB;
    VkColorSpaceKHR color_space = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    VkExtent2D extent{0, 0};
    VkImageUsageFlags usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    VkSurfaceTransformFlagBitsKHR pre_transform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    VkCompositeAlphaFlagBitsKHR composite_alpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    VkPresentModeKHR present_mode = VK_PRESENT_MODE_FIFO_KHR;
    bool clipped = true;
};

class Swapchain {
public:
    enum class Status { Success, Suboptimal, OutOfDate, Failed };
    struct Acquired {
        Status status;
        std::uint32_t image_index = 0;
        std::string error;  // the failure's name when Failed
    };
    struct Presented {
        Status status;
        std::string error;
    };
    struct Recreated {
        std::shared_ptr<Swapchain> swapchain;  // empty when refused or failed
        bool extent_refused = false;
        std::string error;  // the failure's name when it failed otherwise
    };

    // Stops the program with "Could not create swapchain" when creation fails.
    static std::shared_ptr<Swapchain> create(std::shared_ptr<Device> device,
                                             std::shared_ptr<Surface> surface,
                                             const SwapchainInfo& info);
    Swapchain(const Swapchain&) = delete;
    Swapchain& operator=(const Swapchain&) = delete;
    ~Swapchain();

    // A swapchain with the same settings and another extent; this one is retired. Refused
    // when the extent lies outside what the surface supports now.
    Recreated recreate(VkExtent2D extent) const;

    // Waits without time-out; the image is ready once `signal` is.
    Acquired acquire_next_image(const Semaphore& signal);
    // Presents image `index` once `wait` is signalled.
    Presented present(std::uint32_t index, const Semaphore& wait);

    const SwapchainInfo& info() const { return info_; }
    const std::vector<std::shared_ptr<Image>>& images() const { return images_; }
    // Signalled by the frame that draws image `index`, waited for by its present. One per
    // image: an image is acquired again only after its previous present waited.
    const std::shared_ptr<Semaphore>& render_finished(std::uint32_t index) const {
        return render_finished_[index];
    }
    // Whether a frame has been submitted for image `index` (its layout defined).
    bool image_initialised(std::uint32_t index) const { return initialised[index]; }
    void mark_initialised(std::uint32_t index) { initialised[index] = true; }

private:
    Swapchain(std::shared_ptr<Device> device, std::shared_ptr<Surface> surface,
              const SwapchainInfo& info, const Swapchain* old);

    SwapchainInfo info_;
    std::shared_ptr<SwapchainCore> core;
    std::vector<std::shared_ptr<Image>> images_;
    std::vector<std::shared_ptr<Semaphore>> render_finished_;
    std::vector<bool> initialised;
};

}  // namespace quarnelis::renderer_vulkan::gpu
