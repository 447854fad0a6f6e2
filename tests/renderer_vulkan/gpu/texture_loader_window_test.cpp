/*
 * Checks load_texture and load_texture_array on the test device. The fixture writes PNG files of
 * known texels into a temporary folder. The tests load them and read the images back, layer by
 * layer, in SHADER_READ_ONLY_OPTIMAL.
 */
#include "renderer_vulkan/gpu/texture_loader.hpp"

#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/png_files.hpp"
#include "renderer_vulkan/test_device.hpp"

#include <gtest/gtest.h>

#include <array>

namespace quarnelis::renderer_vulkan::gpu {
namespace {

using testing::Rgba;

// What a layer holds where its file does not reach.
constexpr Rgba NOTHING{0, 0, 0, 0};

class TextureLoaderWindowTest : public ::testing::Test {
protected:
    // A file of width x height whose texel (x, y) is (first + x, first + y, 7, 200).
    std::string write(const std::string& name, std::uint32_t width, std::uint32_t height,
                      std::uint8_t first) {
        // Rows go top to bottom, four bytes per texel, in the order write_rgba_png takes them.
        std::vector<std::uint8_t> rgba;
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                rgba.insert(rgba.end(), {static_cast<std::uint8_t>(first + x),
                                         static_cast<std::uint8_t>(first + y), 7, 200});
            }
        }
        const auto path = folder / name;
        testing::write_rgba_png(path, width, height, rgba);
        return path;
    }

    testing::TestDevice gpu;
    testing::TemporaryFolder folder;
};

TEST_F(TextureLoaderWindowTest, OneFileBecomesAnSrgbImageOfItsTexels) {
    const auto view = load_texture(gpu.memory, gpu.commands, write("one.png", 3, 2, 10));
    const auto& image = view->image();
    // A copy reads the stored bytes without conversion, so the sRGB texels come back as the bytes
    // written.
    EXPECT_EQ(image->format(), VK_FORMAT_R8G8B8A8_SRGB);
    EXPECT_EQ(image->info().array_layers, 1u);
    const auto pixels = gpu.read(image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(pixels.width, 3u);
    EXPECT_EQ(pixels.height, 2u);
    EXPECT_EQ(pixels.at(0, 0), (Rgba{10, 10, 7, 200}));
    // Texel (2, 1) of a file starting at 10 is (10 + 2, 10 + 1, 7, 200).
    EXPECT_EQ(pixels.at(2, 1), (Rgba{12, 11, 7, 200}));
}

// Each file keeps its own texels at its layer's top-left corner; the layers take the widest
// width and the tallest height, and what a smaller file does not cover is transparent black.
TEST_F(TextureLoaderWindowTest, FilesOfDifferentSizesBecomeLayersOfTheLargestSize) {
    const std::array<std::string, 2> paths{write("wide.png", 3, 1, 10),
                                           write("tall.png", 1, 2, 50)};
    // sizes keeps each file's own width and height, while the image takes the widest width, 3, and
    // the tallest height, 2.
    const TextureArray array = load_texture_array(gpu.memory, gpu.commands, paths);
    const auto& image = array.view->image();
    ASSERT_EQ(array.sizes.size(), 2u);
    EXPECT_EQ(array.sizes[0].width, 3u);
    EXPECT_EQ(array.sizes[0].height, 1u);
    EXPECT_EQ(array.sizes[1].width, 1u);
    EXPECT_EQ(array.sizes[1].height, 2u);
    EXPECT_EQ(image->info().array_layers, 2u);
    EXPECT_EQ(image->extent().width, 3u);
    EXPECT_EQ(image->extent().height, 2u);

    // Layer 0 holds the 3 x 1 file in its top row; the second row is uncovered.
    const auto wide = gpu.read(image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0);
    EXPECT_EQ(wide.rgba, (std::vector<Rgba>{{10, 10, 7, 200},
                                            {11, 10, 7, 200},
                                            {12, 10, 7, 200},
                                            NOTHING,
                                            NOTHING,
                                            NOTHING}));
    // Layer 1 holds the 1 x 2 file down its left column, at indices 0 and 3 of the row-major 3 x 2
    // layer.
    const auto tall = gpu.read(image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 1);
    EXPECT_EQ(tall.rgba, (std::vector<Rgba>{{50, 50, 7, 200},
                                            NOTHING,
                                            NOTHING,
                                            {50, 51, 7, 200},
                                            NOTHING,
                                            NOTHING}));
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::gpu
