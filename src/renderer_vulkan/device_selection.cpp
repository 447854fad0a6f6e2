/*
 * Picks the physical device and queue family to render with from a list of candidates.
 * usable_queue_family finds the first family with both graphics and present on a device with
 * swapchain support. select_physical_device considers only devices that have such a family and
 * support geometry shaders, and keeps the one whose type ranks lowest in device_type_preference.
 * It stops the program when none qualifies.
 */
#include "renderer_vulkan/device_selection.hpp"

#include "engine/fatal.hpp"

namespace quarnelis::renderer_vulkan {

std::optional<std::uint32_t> usable_queue_family(const DeviceCandidate& candidate) {
    if (!candidate.has_swapchain) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < candidate.queue_families.size(); ++i) {
        const auto& family = candidate.queue_families[i];
        // The first index with both flags wins, even when a later family also has them.
        if (family.graphics && family.present) {
            return static_cast<std::uint32_t>(i);
        }
    }
    return std::nullopt;
}

int device_type_preference(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return 0;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return 1;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        return 3;
    default:
        return 4;
    }
}

std::string_view device_type_name(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return "DiscreteGpu";
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return "IntegratedGpu";
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return "VirtualGpu";
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        return "Cpu";
    default:
        return "Other";
    }
}

DeviceChoice select_physical_device(std::span<const DeviceCandidate> candidates) {
    std::optional<DeviceChoice> chosen;
    int chosen_preference = 0;
    bool lacking_geometry_shaders = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto family = usable_queue_family(candidates[i]);
        if (!family) {
            continue;
        }
        if (!candidates[i].geometry_shader) {
            lacking_geometry_shaders = true;
            continue;
        }
        const int preference = device_type_preference(candidates[i].type);
        // Only a strictly lower preference replaces the choice, so among equal types the earliest
        // candidate stays. Two discrete GPUs at indices 0 and 2 give 0.
        if (!chosen || preference < chosen_preference) {
            chosen = DeviceChoice{i, *family};
            chosen_preference = preference;
        }
    }
    // The more specific message is used only when some device could draw to the window but lacked
    // geometry shaders. Otherwise the plain one follows.
    if (!chosen && lacking_geometry_shaders) {
        fatal("No suitable physical device found: no device that can draw to the window "
              "supports the geometryShader feature");
    }
    if (!chosen) {
        fatal("No suitable physical device found");
    }
    return *chosen;
}

}  // namespace quarnelis::renderer_vulkan
