/*
 * Checks that result_name gives a Vulkan result's name without its e prefix, its Error part or
 * vendor suffixes such as KHR and EXT.
 */
#include "renderer_vulkan/gpu/raii.hpp"

#include <gtest/gtest.h>

namespace quarnelis::renderer_vulkan::gpu {
namespace {

TEST(ResultNameTest, DropsVulkansDecoration) {
    EXPECT_EQ(result_name(vk::Result::eErrorDeviceLost), "DeviceLost");
    EXPECT_EQ(result_name(vk::Result::eErrorSurfaceLostKHR), "SurfaceLost");
    EXPECT_EQ(result_name(vk::Result::eErrorOutOfDateKHR), "OutOfDate");
    EXPECT_EQ(result_name(vk::Result::eTimeout), "Timeout");
    EXPECT_EQ(result_name(vk::Result::eErrorValidationFailedEXT), "ValidationFailed");
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::gpu
