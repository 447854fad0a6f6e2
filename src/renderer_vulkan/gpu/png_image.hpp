#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

// A decoded PNG file: 8-bit RGBA texels with straight alpha, rows from the top, tightly
// packed.
struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::byte> pixels;  // width x height x 4 bytes: R, G, B, A
};

// Reads and decodes a PNG file of any kind (palette, grey, grey and alpha, RGB, RGBA, 16-bit,
// interlaced), converted to 8-bit RGBA; 16-bit samples without colour-space information are
// taken as sRGB, like 8-bit ones. A file that cannot be read or decoded, or that is wider or
// taller than max_side pixels, stops the program with "Could not load texture file ", the
// path and the cause.
PngImage load_png(const std::string& path, std::uint32_t max_side);

}  // namespace quarnelis::renderer_vulkan::gpu
