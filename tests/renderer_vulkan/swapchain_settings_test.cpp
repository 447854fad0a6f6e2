/*
 * Checks swapchain_settings, which turns surface capabilities and a list of surface formats into
 * the parameters for a swapchain. Each test starts from one baseline capabilities value and
 * changes only the field under test, so every other result stays at what the baseline gives. The
 * death tests check that an empty format list, or a surface with no supported composite alpha
 * mode, ends the process with code 101 and a fixed one-line message.
 */
#include "renderer_vulkan/swapchain_settings.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

// The baseline surface has a fixed 1280 x 720 current extent, allows 2 to 8 images, uses the
// identity transform, and supports both the opaque and inherit alpha modes.
VkSurfaceCapabilitiesKHR capabilities() {
    VkSurfaceCapabilitiesKHR c{};
    c.minImageCount = 2;
    c.maxImageCount = 8;
    c.currentExtent = {1280, 720};
    c.minImageExtent = {1, 1};
    c.maxImageExtent = {4096, 4096};
    c.maxImageArrayLayers = 1;
    c.supportedTransforms = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    c.currentTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    c.supportedCompositeAlpha =
        VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR | VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
    c.supportedUsageFlags = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    return c;
}

// The UNORM format comes first and the sRGB format is paired with a different colour space. A test
// can therefore tell whether the sRGB entry is searched for or just taken by its position, and
// whether its listed colour space is carried over.
const std::vector<VkSurfaceFormatKHR> UNORM_FIRST{
    {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
    {VK_FORMAT_B8G8R8A8_SRGB, VK_COLOR_SPACE_DISPLAY_P3_NONLINEAR_EXT}};

// From the baseline, the image count is exactly minImageCount (2) with nothing added, and the
// extent is currentExtent. Opaque is chosen even though inherit is also supported.
TEST(SwapchainSettingsTest, FixedSettings) {
    const auto info = swapchain_settings(capabilities(), UNORM_FIRST);
    EXPECT_EQ(info.min_image_count, 2u);
    EXPECT_EQ(info.extent.width, 1280u);
    EXPECT_EQ(info.extent.height, 720u);
    EXPECT_EQ(info.usage, static_cast<VkImageUsageFlags>(VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT));
    EXPECT_EQ(info.pre_transform, VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR);
    EXPECT_EQ(info.composite_alpha, VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR);
    EXPECT_EQ(info.present_mode, VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_TRUE(info.clipped);
}

TEST(SwapchainSettingsTest, TakesSrgbAnywhereInTheListElseTheFirstFormat) {
    const auto srgb = swapchain_settings(capabilities(), UNORM_FIRST);
    EXPECT_EQ(srgb.format, VK_FORMAT_B8G8R8A8_SRGB);
    // The colour space listed beside the format is not used.
    EXPECT_EQ(srgb.color_space, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR);

    const std::vector<VkSurfaceFormatKHR> without_srgb{
        {VK_FORMAT_R8G8B8A8_UNORM, VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT},
        {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
    // With no sRGB format the first entry is taken, yet the colour space still comes out as sRGB
    // nonlinear rather than that entry's extended linear one.
    const auto first = swapchain_settings(capabilities(), without_srgb);
    EXPECT_EQ(first.format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(first.color_space, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR);
}

TEST(SwapchainSettingsTest, SurfaceWithoutCurrentExtentGetsItsMinimum) {
    auto c = capabilities();
    // An all-ones width and height is the Vulkan value for a surface whose size the swapchain
    // decides. The settings then fall back to minImageExtent, 64 x 48 here, instead of the
    // baseline 1280 x 720.
    c.currentExtent = {0xFFFFFFFFu, 0xFFFFFFFFu};
    c.minImageExtent = {64, 48};
    const auto info = swapchain_settings(c, UNORM_FIRST);
    EXPECT_EQ(info.extent.width, 64u);
    EXPECT_EQ(info.extent.height, 48u);
}

TEST(SwapchainSettingsTest, FirstSupportedCompositeAlphaInOrder) {
    struct Case {
        VkCompositeAlphaFlagsKHR supported;
        VkCompositeAlphaFlagBitsKHR chosen;
    };
    // Each case pairs one mode with inherit. The mode other than inherit wins whenever it is
    // present, and inherit is chosen only when it stands alone.
    for (const auto& c : std::vector<Case>{
             {VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR | VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR,
              VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR},
             {VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR | VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR,
              VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR},
             {VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR, VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR}}) {
        auto caps = capabilities();
        caps.supportedCompositeAlpha = c.supported;
        EXPECT_EQ(swapchain_settings(caps, UNORM_FIRST).composite_alpha, c.chosen);
    }
}

TEST(SwapchainSettingsTest, ImageCountRisesToTheSurfaceMinimum) {
    auto c = capabilities();
    c.minImageCount = 3;
    // Both results equal the surface minimum, whether it is 3 or 1, so nothing is added above it.
    EXPECT_EQ(swapchain_settings(c, UNORM_FIRST).min_image_count, 3u);
    c.minImageCount = 1;
    c.maxImageCount = 1;
    EXPECT_EQ(swapchain_settings(c, UNORM_FIRST).min_image_count, 1u);
}

TEST(SwapchainSettingsDeathTest, StopsWithoutFormatsOrAlphaModes) {
    // EXPECT_EXIT runs the call in a child process and matches its stderr against the whole
    // anchored pattern, trailing newline included.
    EXPECT_EXIT(swapchain_settings(capabilities(), {}), ::testing::ExitedWithCode(101),
                "^The surface lists no formats\n$");
    auto c = capabilities();
    c.supportedCompositeAlpha = 0;
    EXPECT_EXIT(swapchain_settings(c, UNORM_FIRST), ::testing::ExitedWithCode(101),
                "^The surface supports none of the composite alpha modes\n$");
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
