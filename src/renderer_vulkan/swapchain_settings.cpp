/*
 * Picks the swapchain parameters from what the surface reports and fills a gpu::SwapchainInfo
 * field by field. It reads only its two arguments. Where no valid choice exists, it stops the
 * program through fatal.
 */
#include "renderer_vulkan/swapchain_settings.hpp"

#include "engine/fatal.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace quarnelis::renderer_vulkan {

gpu::SwapchainInfo swapchain_settings(const VkSurfaceCapabilitiesKHR& capabilities,
                                      std::span<const VkSurfaceFormatKHR> formats) {
    // This check comes first because formats.front() below needs at least one entry.
    if (formats.empty()) {
        fatal("The surface lists no formats");
    }
    gpu::SwapchainInfo info;
    info.format = formats.front().format;
    for (const auto& format : formats) {
        if (format.format == VK_FORMAT_B8G8R8A8_SRGB) {
            info.format = format.format;
            break;
        }
    }
    info.color_space = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;

    // A surface whose size follows the swapchain reports 0xFFFFFFFF for the current extent.
    constexpr auto NO_EXTENT = std::numeric_limits<std::uint32_t>::max();
    info.extent = capabilities.currentExtent.width == NO_EXTENT ? capabilities.minImageExtent
                                                                : capabilities.currentExtent;

    constexpr std::array ALPHA_MODES{
        VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR, VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR,
        VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR, VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR};
    bool found = false;
    // The array order is the preference order and the first supported bit wins, so a surface that
    // supports both opaque and inherit gets opaque.
    for (const auto mode : ALPHA_MODES) {
        if ((capabilities.supportedCompositeAlpha & mode) != 0) {
            info.composite_alpha = mode;
            found = true;
            break;
        }
    }
    if (!found) {
        fatal("The surface supports none of the composite alpha modes");
    }
    // Two images, or more where the surface needs more (fewer than its minimum is invalid).
    info.min_image_count = std::max<std::uint32_t>(2, capabilities.minImageCount);
    // A maximum of 0 means the surface sets no upper limit; otherwise the count is capped. For
    // example, minImageCount 1 and maxImageCount 1 give max(2, 1) = 2, which is then capped to 1.
    if (capabilities.maxImageCount != 0) {
        info.min_image_count = std::min(info.min_image_count, capabilities.maxImageCount);
    }
    info.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    info.pre_transform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    // FIFO is the one present mode every Vulkan surface must support, so it needs no check.
    info.present_mode = VK_PRESENT_MODE_FIFO_KHR;
    info.clipped = true;
    return info;
}

}  // namespace quarnelis::renderer_vulkan
