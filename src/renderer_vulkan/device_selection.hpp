#pragma once

#include <vulkan/vulkan_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quarnelis::renderer_vulkan {

struct QueueFamilySupport {
    bool graphics = false;
    // Whether the family can present to the window's surface (a failed query counts as no).
    bool present = false;
};

// What the choice of a physical device looks at, in enumeration order.
struct DeviceCandidate {
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
    bool has_swapchain = false;
    // The feature that the tile, wall, player and text pipelines need.
    bool geometry_shader = false;
    std::vector<QueueFamilySupport> queue_families;
};

struct DeviceChoice {
    std::size_t index;           // of the candidate
    std::uint32_t queue_family;  // the first graphics family that can present
};

// The family a qualifying device would use; empty when the device does not qualify.
std::optional<std::uint32_t> usable_queue_family(const DeviceCandidate& candidate);

// Lower is preferred: discrete 0, integrated 1, virtual 2, CPU 3, other 4.
int device_type_preference(VkPhysicalDeviceType type);

// "DiscreteGpu", "IntegratedGpu", "VirtualGpu", "Cpu" or "Other".
std::string_view device_type_name(VkPhysicalDeviceType type);

// The qualifying device of the most preferred type, the first enumerated among equals. A
// device qualifies with a usable queue family and geometry shaders. Stops the program with
// "No suitable physical device found" when none qualifies, naming the missing feature when
// devices with a usable family lack it.
DeviceChoice select_physical_device(std::span<const DeviceCandidate> candidates);

}  // namespace quarnelis::renderer_vulkan
