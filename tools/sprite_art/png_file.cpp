#include "sprite_art/png_file.hpp"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>

namespace quarnelis::sprite_art {

namespace {

// zlib's strongest level; with the filter choice fixed as well, the bytes depend only on
// the pixels (and on the libpng and zlib versions).
constexpr int COMPRESSION_LEVEL = 9;

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// Runs libpng over prepared rows. Every object with a destructor lives in the caller, so
// libpng's error jump (longjmp back to setjmp) skips no destructor.
bool write_rows(png_structp png, png_infop info, const Image& image, std::vector<png_bytep>& rows,
                std::vector<std::uint8_t>& out) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, COMPRESSION_LEVEL);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Image& image) {
    static_assert(sizeof(Rgba) == 4, "pixels are handed to libpng as R, G, B, A bytes");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start a PNG");
    }
    // libpng only reads the rows; its interface is not const-correct.
    auto* bytes = reinterpret_cast<png_bytep>(const_cast<Rgba*>(image.pixels().data()));
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
    const auto stride = static_cast<std::size_t>(image.width()) * sizeof(Rgba);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = bytes + y * stride;
    }
    std::vector<std::uint8_t> out;
    const bool written = write_rows(png, info, image, rows, out);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        throw std::runtime_error("libpng could not encode a PNG");
    }
    return out;
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        throw std::runtime_error("could not write " + path.string());
    }
}

}  // namespace quarnelis::sprite_art
