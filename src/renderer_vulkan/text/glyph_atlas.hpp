#pragma once

#include "renderer_vulkan/text/glyph_rasterizer.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace quarnelis::renderer_vulkan::text {

// The glyph images of a font as the layers of one two-dimensional array texture in the
// B8G8R8A8_SRGB format, ready for upload. Every layer is as large as the largest image;
// each image lies at its layer's top-left corner and the rest of the layer is transparent
// black, so a glyph quad samples its layer from (0, 0) to (width, height) / layer size.
// Layer n holds the image whose texture index is n; layer 0 is the empty placeholder.
struct GlyphAtlas {
    std::uint32_t layer_width = 1;
    std::uint32_t layer_height = 1;
    std::uint32_t layer_count = 1;
    // Layer after layer, rows top-down, GLYPH_PIXEL_BYTES per pixel.
    std::vector<std::uint8_t> pixels;

    // Image i goes to layer i + 1.
    static GlyphAtlas pack(std::span<const GlyphImage> images);

    std::size_t layer_bytes() const {
        return std::size_t{layer_width} * layer_height * GLYPH_PIXEL_BYTES;
    }
    std::span<const std::uint8_t> layer(std::uint32_t index) const {
        return std::span(pixels).subspan(index * layer_bytes(), layer_bytes());
    }
};

}  // namespace quarnelis::renderer_vulkan::text
