#pragma once

#include "renderer_vulkan/gpu/swapchain.hpp"

#include <vulkan/vulkan_core.h>

#include <span>

namespace quarnelis::renderer_vulkan {

// The window's swapchain settings for a surface: two images at least (more where the
// surface asks for more); B8G8R8A8_SRGB when the surface lists it anywhere, else the first
// listed format, always in the sRGB colour space; the current extent, or the minimum where
// the surface reports none; the first of opaque, pre-multiplied, post-multiplied and
// inherited alpha that the surface supports; FIFO presentation. Stops the program for an
// empty format list or a surface without any of those alpha modes.
gpu::SwapchainInfo swapchain_settings(const VkSurfaceCapabilitiesKHR& capabilities,
                                      std::span<const VkSurfaceFormatKHR> formats);

}  // namespace quarnelis::renderer_vulkan
