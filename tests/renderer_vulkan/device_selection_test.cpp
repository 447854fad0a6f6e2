/*
 * Tests how a physical device is chosen from plain DeviceCandidate records of type, swapchain
 * support, the geometryShader feature and queue-family support, with no Vulkan instance.
 * select_physical_device returns the index of the chosen candidate and the queue family it will
 * use. When no candidate qualifies, the process exits with code 101 and a message.
 * usable_queue_family and device_type_name are checked on their own.
 */
#include "renderer_vulkan/device_selection.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

// Queue-family capabilities used to build candidates; only a family with both flags serves
// graphics and present.
constexpr QueueFamilySupport GRAPHICS_AND_PRESENT{.graphics = true, .present = true};
constexpr QueueFamilySupport GRAPHICS_ONLY{.graphics = true, .present = false};
constexpr QueueFamilySupport PRESENT_ONLY{.graphics = false, .present = true};

// A candidate that meets every requirement, so only its type decides its rank.
DeviceCandidate usable(VkPhysicalDeviceType type) {
    return {.type = type,
            .has_swapchain = true,
            .geometry_shader = true,
            .queue_families = {GRAPHICS_AND_PRESENT}};
}

// Each case lists device types in order and gives the expected index. The cases rank discrete
// above integrated, virtual above CPU, and CPU above other. A tie goes to the earlier entry: {CPU,
// CPU, integrated} chooses 2, and {discrete, discrete} chooses 0.
TEST(DeviceSelectionTest, PrefersTheMostCapableTypeAndTheFirstAmongEquals) {
    struct Case {
        std::vector<VkPhysicalDeviceType> types;
        std::size_t chosen;
    };
    const std::vector<Case> cases{
        {{VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU}, 1},
        {{VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU}, 0},
        {{VK_PHYSICAL_DEVICE_TYPE_CPU, VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU}, 1},
        {{VK_PHYSICAL_DEVICE_TYPE_OTHER, VK_PHYSICAL_DEVICE_TYPE_CPU}, 1},
        {{VK_PHYSICAL_DEVICE_TYPE_CPU, VK_PHYSICAL_DEVICE_TYPE_CPU,
          VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU},
         2},
        {{VK_PHYSICAL_DEVICE_TYPE_CPU}, 0},
    };
    for (const auto& c : cases) {
        std::vector<DeviceCandidate> candidates;
        for (const auto type : c.types) {
            candidates.push_back(usable(type));
        }
        EXPECT_EQ(select_physical_device(candidates).index, c.chosen);
    }
}

TEST(DeviceSelectionTest, UsesTheFirstGraphicsFamilyThatCanPresent) {
    const DeviceCandidate candidate{.type = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU,
                                    .has_swapchain = true,
                                    .geometry_shader = true,
                                    .queue_families = {PRESENT_ONLY, GRAPHICS_ONLY,
                                                       GRAPHICS_AND_PRESENT, GRAPHICS_AND_PRESENT}};
    // Family 0 cannot draw and family 1 cannot present. Family 2 is the first with both, ahead of
    // the equal family 3.
    EXPECT_EQ(usable_queue_family(candidate), 2u);
    EXPECT_EQ(select_physical_device(std::vector{candidate}).queue_family, 2u);
}

TEST(DeviceSelectionTest, DevicesThatCannotPresentOrLackSwapchainsDoNotQualify) {
    const DeviceCandidate no_present{.type = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU,
                                     .has_swapchain = true,
                                     .geometry_shader = true,
                                     .queue_families = {GRAPHICS_ONLY, PRESENT_ONLY}};
    DeviceCandidate no_swapchain = usable(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU);
    no_swapchain.has_swapchain = false;
    DeviceCandidate no_geometry_shader = usable(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU);
    no_geometry_shader.geometry_shader = false;
    // Graphics and present in two different families do not count, because one family must have
    // both.
    EXPECT_EQ(usable_queue_family(no_present), std::nullopt);
    // A missing swapchain rules a device out even though it has a good queue family.
    EXPECT_EQ(usable_queue_family(no_swapchain), std::nullopt);

    // A worse device that qualifies wins over better ones that do not.
    const std::vector candidates{no_present, no_swapchain, no_geometry_shader,
                                 usable(VK_PHYSICAL_DEVICE_TYPE_CPU)};
    // Indices 0..2 each fail one requirement, so the CPU at index 3 is chosen.
    EXPECT_EQ(select_physical_device(candidates).index, 3u);
}

TEST(DeviceSelectionDeathTest, StopsWhenNoDeviceQualifies) {
    const DeviceCandidate only{.type = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU,
                               .has_swapchain = true,
                               .queue_families = {GRAPHICS_ONLY}};
    // The death test expects code 101 and exactly one line of output. An empty candidate list ends
    // the same way.
    EXPECT_EXIT(select_physical_device(std::vector{only}), ::testing::ExitedWithCode(101),
                "^No suitable physical device found\n$");
    EXPECT_EXIT(select_physical_device({}), ::testing::ExitedWithCode(101),
                "^No suitable physical device found\n$");
}

// The geometryShader clause is added only when a device that can present was turned away for the
// feature alone. The CPU here cannot present at all.
TEST(DeviceSelectionDeathTest, NamesGeometryShadersWhenOnlyTheyAreMissing) {
    DeviceCandidate without = usable(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU);
    without.geometry_shader = false;
    const DeviceCandidate cannot_present{.type = VK_PHYSICAL_DEVICE_TYPE_CPU,
                                         .has_swapchain = true,
                                         .geometry_shader = true,
                                         .queue_families = {GRAPHICS_ONLY}};
    EXPECT_EXIT(select_physical_device(std::vector{without, cannot_present}),
                ::testing::ExitedWithCode(101),
                "^No suitable physical device found: no device that can draw to the window "
                "supports the geometryShader feature\n$");
}

// Each device type maps to a fixed name.
TEST(DeviceSelectionTest, NamesTheDeviceTypes) {
    EXPECT_EQ(device_type_name(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU), "DiscreteGpu");
    EXPECT_EQ(device_type_name(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU), "IntegratedGpu");
    EXPECT_EQ(device_type_name(VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU), "VirtualGpu");
    EXPECT_EQ(device_type_name(VK_PHYSICAL_DEVICE_TYPE_CPU), "Cpu");
    EXPECT_EQ(device_type_name(VK_PHYSICAL_DEVICE_TYPE_OTHER), "Other");
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
