/*
 * Checks load_png, which reads a PNG file into an 8-bit RGBA image and checks its sides against a
 * limit. Each case writes a file into a temporary folder with the png_files helpers and loads it.
 * For files that load, it compares width, height and pixels. For files that cannot load, it
 * compares the exit code and the message the process ends with.
 */
#include "renderer_vulkan/gpu/png_image.hpp"

#include "renderer_vulkan/png_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

namespace quarnelis::renderer_vulkan::gpu {
namespace {

using testing::PngFile;
using testing::TemporaryFolder;
using testing::write_png;

// The largest value a uint32 can hold, so no test file reaches the side limit.
constexpr std::uint32_t ANY_SIDE = std::numeric_limits<std::uint32_t>::max();

// Turns the std::byte pixels into numbers so they compare with, and print like, the expected
// lists.
std::vector<std::uint8_t> rgba_bytes(const PngImage& image) {
    std::vector<std::uint8_t> bytes;
    for (const std::byte b : image.pixels) {
        bytes.push_back(static_cast<std::uint8_t>(b));
    }
    return bytes;
}

// Every kind of PNG comes out as 8-bit RGBA with straight alpha: what the file means, not
// how it stores it.
TEST(PngImageTest, EveryKindDecodesToRgba8) {
    struct Case {
        const char* name;
        PngFile file;
        std::vector<std::uint8_t> rgba;
    };
    // In the palette case the bytes 0x01 0x20 hold the 4-bit indices 0, 1 and 2 and a padding
    // nibble; the alphas cover only the first two entries, so entry 2 comes out opaque. For grey
    // of 2 bits, 0x1b is 00 01 10 11, scaled by 85 to 0, 85, 170 and 255. 16-bit samples keep
    // their high byte, so 0x1234 becomes 0x12. The half-transparent case keeps its colours
    // unscaled by alpha.
    const std::vector<Case> cases{
        {"palette of 4 bits with transparency",
         {.width = 3,
          .colour_type = PNG_COLOR_TYPE_PALETTE,
          .bit_depth = 4,
          .rows = {{0x01, 0x20}},
          .palette = {{10, 20, 30}, {200, 100, 50}, {7, 8, 9}},
          .palette_alphas = {255, 128}},
         {10, 20, 30, 255, 200, 100, 50, 128, 7, 8, 9, 255}},
        {"grey of 8 bits",
         {.width = 3, .colour_type = PNG_COLOR_TYPE_GRAY, .rows = {{0, 77, 255}}},
         {0, 0, 0, 255, 77, 77, 77, 255, 255, 255, 255, 255}},
        {"grey of 2 bits",
         {.width = 4, .colour_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 2, .rows = {{0x1b}}},
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"grey and alpha",
         {.width = 2, .colour_type = PNG_COLOR_TYPE_GRAY_ALPHA, .rows = {{77, 255, 200, 64}}},
         {77, 77, 77, 255, 200, 200, 200, 64}},
        {"RGB",
         {.width = 2, .colour_type = PNG_COLOR_TYPE_RGB, .rows = {{1, 2, 3, 250, 251, 252}}},
         {1, 2, 3, 255, 250, 251, 252, 255}},
        {"RGBA of 16 bits",
         {.width = 2,
          .colour_type = PNG_COLOR_TYPE_RGBA,
          .bit_depth = 16,
          .rows = {{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xff, 0xff,
                    0x00, 0x00, 0xff, 0xff, 0x80, 0x80, 0xff, 0xff}}},
         {0x12, 0x56, 0x9a, 0xff, 0x00, 0xff, 0x80, 0xff}},
        {"RGBA of 16 bits, half transparent",
         {.width = 1,
          .colour_type = PNG_COLOR_TYPE_RGBA,
          .bit_depth = 16,
          .rows = {{0x80, 0x80, 0x40, 0x40, 0xc0, 0xc0, 0x80, 0x80}}},
         {0x80, 0x40, 0xc0, 0x80}},
        {"grey of 16 bits",
         {.width = 1, .colour_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 16, .rows = {{0x40, 0x40}}},
         {0x40, 0x40, 0x40, 0xff}},
        {"interlaced RGBA",
         {.width = 3,
          .height = 3,
          .colour_type = PNG_COLOR_TYPE_RGBA,
          .interlaced = true,
          .rows = {{1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255},
                   {4, 4, 4, 255, 5, 5, 5, 255, 6, 6, 6, 255},
                   {7, 7, 7, 255, 8, 8, 8, 255, 9, 9, 9, 0}}},
         {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255, 5, 5, 5, 255, 6, 6, 6, 255,
          7, 7, 7, 255, 8, 8, 8, 255, 9, 9, 9, 0}},
    };
    // Every case writes to the same path, each overwriting the one before.
    const TemporaryFolder folder;
    for (const auto& c : cases) {
        const auto path = folder / "kind.png";
        write_png(path, c.file);
        const PngImage image = load_png(path, ANY_SIDE);
        EXPECT_EQ(image.width, c.file.width) << c.name;
        EXPECT_EQ(image.height, c.file.height) << c.name;
        EXPECT_EQ(rgba_bytes(image), c.rgba) << c.name;
    }
}

// A side equal to the limit passes, so the limit is inclusive.
TEST(PngImageTest, SideAsLargeAsTheDeviceAllowsIsAccepted) {
    const TemporaryFolder folder;
    const auto path = folder / "wide.png";
    testing::write_rgba_png(path, 4, 1, std::vector<std::uint8_t>(16, 9));
    EXPECT_EQ(load_png(path, 4).width, 4u);
}

TEST(PngImageDeathTest, UnreadableFilesStopWithTheirPathAndCause) {
    const TemporaryFolder folder;
    const auto valid = folder / "valid.png";
    testing::write_rgba_png(valid, 5, 2, std::vector<std::uint8_t>(40, 200));
    std::ifstream in(valid, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});

    // The first half of a valid file, so it starts as a PNG and then runs out of data.
    const auto truncated = folder / "truncated.png";
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const auto text = folder / "text.png";
    std::ofstream(text) << "not a picture\n";

    struct Case {
        std::filesystem::path path;
        std::uint32_t max_side;
        std::string cause;
    };
    // Each expected message holds the file's absolute path and the cause; the last case loads a
    // valid 5 x 2 file with a side limit of 4.
    const std::vector<Case> cases{
        {folder / "missing.png", ANY_SIDE, "No such file or directory"},
        {truncated, ANY_SIDE, "read beyond end of data"},
        {text, ANY_SIDE, "Not a PNG file"},
        {valid, 4, "5 x 2 pixels exceed the device's largest image side of 4"},
    };
    for (const auto& c : cases) {
        // A death test runs the test again in a new process, which makes its own folder.
        EXPECT_EXIT(load_png(c.path, c.max_side), ::testing::ExitedWithCode(101),
                    "^Could not load texture file /.+/" + c.path.filename().string() + ": " +
                        c.cause + "\n$")
            << c.path;
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::gpu
