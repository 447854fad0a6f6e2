/*
 * Checks the PNG encoder and file writer. Encoded bytes must start with the PNG signature and an
 * IHDR for 8-bit RGBA without interlacing, hold only IDAT chunks between IHDR and IEND, and decode
 * through libpng's simplified API to the same pixels. write_file must create missing parent
 * folders and report a failed write as a runtime_error naming the path.
 */
#include "sprite_art/png_file.hpp"

#include "tools/temp_folder.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarnelis::sprite_art {
namespace {

// Reads four bytes as an unsigned big-endian number, the byte order PNG uses for chunk lengths and
// IHDR sizes. The caller must make sure all four bytes exist.
std::uint32_t big_endian(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

// The chunk types in file order.
std::vector<std::string> chunk_types(const std::vector<std::uint8_t>& png) {
    std::vector<std::string> types;
    // Chunks start after the 8-byte signature. Each is a 4-byte length, a 4-byte type, the data
    // and a 4-byte CRC, so the next starts 12 + length bytes later. The loop stops once fewer than
    // 8 bytes remain for a header.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        at += 12 + big_endian(&png[at]);
    }
    return types;
}

Image sample_image() {
    // Distinct values in every channel, alpha included, so a swapped or dropped channel
    // and a wrong row stride show.
    Image image(5, 3);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Every channel stays within a byte: at x 4, y 2 the pixel is (200, 180, 160, 242).
            image.set(
                x, y,
                {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 90),
                 static_cast<std::uint8_t>(200 - x * 10), static_cast<std::uint8_t>(x * 60 + y)});
        }
    }
    return image;
}

TEST(PngFileTest, EncodesEightBitRgbaWithNoOtherChunks) {
    const std::vector<std::uint8_t> png = encode_png(sample_image());
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes is the signature plus a complete 25-byte IHDR chunk, so every header byte read
    // below lies inside the buffer.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8), signature);
    // IHDR: width, height, bit depth, colour type, compression, filter, interlace.
    EXPECT_EQ(big_endian(&png[16]), 5u);
    EXPECT_EQ(big_endian(&png[20]), 3u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);  // RGBA
    EXPECT_EQ(png[28], 0);
    const std::vector<std::string> types = chunk_types(png);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    for (std::size_t i = 1; i + 1 < types.size(); ++i) {
        EXPECT_EQ(types[i], "IDAT");
    }
}

TEST(PngFileTest, DecodesToTheSamePixels) {
    const Image image = sample_image();
    const std::vector<std::uint8_t> png = encode_png(image);
    png_image decoded{};
    decoded.version = PNG_IMAGE_VERSION;
    // The simplified API reads the header first. Setting format afterwards asks libpng to convert
    // to 8-bit RGBA, PNG_IMAGE_SIZE then sizes the buffer for that format, and a row stride of 0
    // means tightly packed rows.
    ASSERT_NE(png_image_begin_read_from_memory(&decoded, png.data(), png.size()), 0);
    decoded.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(decoded));
    ASSERT_NE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr), 0);
    ASSERT_EQ(pixels.size(), image.pixels().size() * 4);
    for (std::size_t i = 0; i < image.pixels().size(); ++i) {
        const Rgba p = image.pixels()[i];
        EXPECT_EQ((std::vector<std::uint8_t>{pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2],
                                             pixels[i * 4 + 3]}),
                  (std::vector<std::uint8_t>{p.r, p.g, p.b, p.a}))
            << "pixel " << i;
    }
}

TEST(PngFileTest, WritesTheBytesCreatingTheFolder) {
    const test::TempFolder folder;
    const auto path = folder.path() / "a" / "b.png";
    // Folder a does not exist yet, so this also checks that write_file creates it.
    write_file(path, {1, 2, 3});
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), std::string("\1\2\3"));
}

TEST(PngFileTest, AFileThatCannotBeWrittenThrowsNamingIt) {
    const test::TempFolder folder;
    // A path below a plain file can be neither created nor written.
    write_file(folder.path() / "plain", {0});
    // Since plain is a regular file, folder plain cannot be created below it, so write_file must
    // throw.
    const auto path = folder.path() / "plain" / "x.png";
    try {
        write_file(path, {1});
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace quarnelis::sprite_art
