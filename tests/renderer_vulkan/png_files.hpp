#pragma once

// Writes small PNG files of every kind for tests, with libpng's full writing interface (the
// program itself only reads them).
#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::testing {

// One PNG file as it is stored: the sample bytes of each row as the format packs them
// (several samples per byte below 8 bits, big-endian 16-bit samples).
struct PngFile {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int colour_type = PNG_COLOR_TYPE_RGBA;
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<png_color> palette;              // palette files only
    std::vector<std::uint8_t> palette_alphas;    // palette files only: the tRNS chunk
};

inline void write_png(const std::filesystem::path& path, const PngFile& png_file) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        FAIL() << "libpng could not write " << path;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_file.width, png_file.height, png_file.bit_depth,
                 png_file.colour_type,
                 png_file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!png_file.palette.empty()) {
        png_set_PLTE(png, info, png_file.palette.data(), static_cast<int>(png_file.palette.size()));
    }
    if (!png_file.palette_alphas.empty()) {
        png_set_tRNS(png, info, png_file.palette_alphas.data(),
                     static_cast<int>(png_file.palette_alphas.size()), nullptr);
    }
    std::vector<png_bytep> row_pointers;
    for (const auto& row : png_file.rows) {
        row_pointers.push_back(const_cast<png_bytep>(row.data()));
    }
    png_set_rows(png, info, row_pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// An 8-bit RGBA file from its texels, rows from the top.
inline void write_rgba_png(const std::filesystem::path& path, std::uint32_t width,
                           std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    PngFile png_file{.width = width, .height = height};
    for (std::uint32_t y = 0; y < height; ++y) {
        const auto row = rgba.begin() + std::ptrdiff_t{y} * width * 4;
        png_file.rows.emplace_back(row, row + std::ptrdiff_t{width} * 4);
    }
    write_png(path, png_file);
}

// A folder of its own under the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarnelis-test.XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        path_ = pattern;
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace quarnelis::renderer_vulkan::testing
