#pragma once

// The RAII header with the loader opened at run time; included by the support layer's
// sources only.
#include <vulkan/vulkan_raii.hpp>

#include <string>

namespace quarnelis::renderer_vulkan::gpu {

// A result's name without Vulkan's decoration: "DeviceLost", "SurfaceLost", "OutOfDate",
// "Timeout".
std::string result_name(vk::Result result);

}  // namespace quarnelis::renderer_vulkan::gpu
