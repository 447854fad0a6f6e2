/*
 * Loads a PNG file into memory and decodes it with libpng's simplified API into tightly packed
 * 8-bit RGBA. load_png reads the whole file and lets libpng parse the header. It then checks the
 * dimensions against max_side and against the integer types the decoder needs, and only after that
 * allocates the pixel buffer and decodes. Every failure ends in refuse, which reports the path and
 * the cause.
 */
#include "renderer_vulkan/gpu/png_image.hpp"

#include "engine/fatal.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace quarnelis::renderer_vulkan::gpu {

namespace {

constexpr std::uint64_t BYTES_PER_TEXEL = 4;

[[noreturn]] void refuse(const std::string& path, std::string_view cause) {
    fatal("Could not load texture file {}: {}", path, cause);
}

// Reads 64 KiB at a time until a read comes back short, which happens only at end of file or on an
// error; ferror then tells the two apart. The unique_ptr's deleter closes the file when the
// function returns.
std::vector<std::byte> read_file(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        refuse(path, std::strerror(errno));
    }
    std::vector<std::byte> bytes;
    std::byte chunk[1 << 16];
    for (;;) {
        const std::size_t read = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + read);
        if (read < sizeof chunk) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        refuse(path, std::strerror(errno));
    }
    return bytes;
}

// Frees libpng's state on every way out of load_png, also when decoding stops early.
struct ImageGuard {
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

PngImage load_png(const std::string& path, std::uint32_t max_side) {
    const std::vector<std::byte> file = read_file(path);

    png_image image;
    // The simplified API expects a zeroed structure with version set before begin_read is called.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const ImageGuard guard{image};
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
        refuse(path, image.message);
    }
    // These checks run on header values alone, before any pixel memory is allocated.
    if (image.width > max_side || image.height > max_side) {
        refuse(path, fmt::format("{} x {} pixels exceed the device's largest image side of {}",
                                 image.width, image.height, max_side));
    }
    // Counted in 64 bits: libpng's own size macros count in 32 and wrap for large files.
    const std::uint64_t row_bytes = std::uint64_t{image.width} * BYTES_PER_TEXEL;
    const std::uint64_t size = row_bytes * image.height;
    // finish_read takes the row stride as a png_int_32, and the whole buffer must fit in a size_t.
    // For example, a 16384 x 16384 image has 65536-byte rows and 1 GiB in total, which passes on a
    // 64-bit build.
    if (row_bytes > std::numeric_limits<png_int_32>::max() ||
        size > std::numeric_limits<std::size_t>::max()) {
        refuse(path, fmt::format("{} x {} pixels are too large to decode", image.width,
                                 image.height));
    }

    // Texture files carry no colour-space chunk; their 16-bit samples are sRGB like the
    // 8-bit ones, not linear (libpng's assumption for such files).
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // Four bytes per texel in R, G, B, A order, which matches BYTES_PER_TEXEL.
    image.format = PNG_FORMAT_RGBA;
    PngImage result{.width = image.width,
                    .height = image.height,
                    .pixels = std::vector<std::byte>(static_cast<std::size_t>(size))};
    // A null background keeps alpha instead of compositing onto a colour. A positive stride stores
    // the first row first.
    if (png_image_finish_read(&image, nullptr, result.pixels.data(),
                              static_cast<png_int_32>(row_bytes), nullptr) == 0) {
        refuse(path, image.message);
    }
    return result;
}

}  // namespace quarnelis::renderer_vulkan::gpu
