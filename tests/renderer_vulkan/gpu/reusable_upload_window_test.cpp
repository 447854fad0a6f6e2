/*
 * Checks ReusableUpload over three rounds: the test writes bytes through write(), calls upload(),
 * and reads the image back on the test device.
 */
#include "renderer_vulkan/gpu/reusable_upload.hpp"

#include "renderer_vulkan/test_device.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace quarnelis::renderer_vulkan::gpu {
namespace {

using testing::Rgba;

TEST(ReusableUploadWindowTest, EachUploadReplacesTheImageWithTheBuffer) {
    testing::TestDevice gpu;
    ReusableUpload upload(gpu.memory, gpu.commands,
                          ImageInfo{.extent = {3, 2},
                                    .format = VK_FORMAT_R8G8B8A8_UNORM,
                                    .usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT});
    const auto image = upload.view()->image();
    const auto read = [&] {
        return gpu.read(image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL).rgba;
    };
    // Before any upload, the image already reads back in SHADER_READ_ONLY_OPTIMAL as six default
    // texels.
    EXPECT_EQ(read(), std::vector<Rgba>(6));

    for (std::uint8_t round = 1; round <= 3; ++round) {
        std::vector<Rgba> texels;
        for (std::uint8_t i = 0; i < 6; ++i) {
            // The texels change every round, so a round that did not upload would show the
            // previous round's values.
            texels.push_back({round, i, static_cast<std::uint8_t>(round * 10 + i), 255});
        }
        std::memcpy(upload.write().bytes().data(), texels.data(), texels.size() * 4);
        upload.upload();
        EXPECT_EQ(read(), texels) << int{round};
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::gpu
