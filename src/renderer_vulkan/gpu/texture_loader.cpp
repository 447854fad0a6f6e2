/*
 * Loads PNG files into sampled sRGB RGBA8 textures through Image::upload. A single file becomes
 * one image. Several files become one layered image whose layers take the largest width and the
 * largest height among the files. Each file is copied row by row to the top-left of its layer over
 * zeroed storage. Every file is limited to the device's largest 2-D image side.
 */
#include "renderer_vulkan/gpu/texture_loader.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/memory_allocator.hpp"
#include "renderer_vulkan/gpu/png_image.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <algorithm>
#include <cstring>

namespace quarnelis::renderer_vulkan::gpu {

namespace {

// Four bytes per texel, one for each R8G8B8A8 channel.
constexpr std::size_t BYTES_PER_TEXEL = 4;

ImageInfo texture_info(std::uint32_t width, std::uint32_t height, std::uint32_t layers) {
    return ImageInfo{.extent = {width, height},
                     .format = VK_FORMAT_R8G8B8A8_SRGB,
                     // Read back by tests as well.
                     .usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                     .mip_levels = 1,
                     .array_layers = layers};
}

std::uint32_t largest_side(const MemoryAllocator& memory) {
    return memory.device()->physical_device().getProperties().limits.maxImageDimension2D;
}

}  // namespace

std::shared_ptr<ImageView> load_texture(MemoryAllocator& memory, CommandBufferAllocator& commands,
                                        const std::string& path) {
    const PngImage png = load_png(path, largest_side(memory));
    return std::make_shared<ImageView>(
        Image::upload(memory, commands, texture_info(png.width, png.height, 1), png.pixels));
}

TextureArray load_texture_array(MemoryAllocator& memory, CommandBufferAllocator& commands,
                                std::span<const std::string> paths) {
    const std::uint32_t max_layers =
        memory.device()->physical_device().getProperties().limits.maxImageArrayLayers;
    // For example, on a device allowing 2048 layers, 0 or 2049 paths stop the program.
    if (paths.empty() || paths.size() > max_layers) {
        fatal("A texture array holds 1 to {} files, not {}", max_layers, paths.size());
    }
    const std::uint32_t max_side = largest_side(memory);
    std::vector<PngImage> files;
    TextureArray array;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (const auto& path : paths) {
        files.push_back(load_png(path, max_side));
        array.sizes.push_back({files.back().width, files.back().height});
        width = std::max(width, files.back().width);
        height = std::max(height, files.back().height);
    }

    // For files of 16 × 8 and 32 × 4, the layers are 32 × 8: row_bytes is 128, layer_bytes is
    // 1024, and the total is 2048. The first file's 64-byte rows land at offsets 0, 128, 256 and
    // so on, and its right half stays zero.
    const std::size_t row_bytes = std::size_t{width} * BYTES_PER_TEXEL;
    const std::size_t layer_bytes = row_bytes * height;
    // Value-initialised bytes are zero, so any padding is transparent black.
    std::vector<std::byte> texels(layer_bytes * files.size());
    for (std::size_t layer = 0; layer < files.size(); ++layer) {
        const PngImage& file = files[layer];
        const std::size_t file_row_bytes = std::size_t{file.width} * BYTES_PER_TEXEL;
        for (std::uint32_t y = 0; y < file.height; ++y) {
            std::memcpy(texels.data() + layer * layer_bytes + y * row_bytes,
                        file.pixels.data() + y * file_row_bytes, file_row_bytes);
        }
    }
    const auto layers = static_cast<std::uint32_t>(files.size());
    array.view = std::make_shared<ImageView>(
        Image::upload(memory, commands, texture_info(width, height, layers), texels),
        ViewDimension::Array);
    return array;
}

}  // namespace quarnelis::renderer_vulkan::gpu
