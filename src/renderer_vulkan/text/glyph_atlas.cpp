/*
 * Packs glyph images into equally sized layers of one pixel buffer, with each layer sized to the
 * widest and the tallest image.
 */
#include "renderer_vulkan/text/glyph_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace quarnelis::renderer_vulkan::text {

GlyphAtlas GlyphAtlas::pack(std::span<const GlyphImage> images) {
    GlyphAtlas atlas;
    for (const GlyphImage& image : images) {
        atlas.layer_width = std::max(atlas.layer_width, image.placement.width);
        atlas.layer_height = std::max(atlas.layer_height, image.placement.height);
    }
    // One extra layer holds the empty placeholder at index 0. With no images, the atlas is a
    // single 1x1 transparent layer of 4 bytes.
    atlas.layer_count = static_cast<std::uint32_t>(images.size()) + 1;
    atlas.pixels.assign(atlas.layer_bytes() * atlas.layer_count, 0);

    const std::size_t layer_row_bytes = std::size_t{atlas.layer_width} * GLYPH_PIXEL_BYTES;
    std::uint8_t* layer = atlas.pixels.data() + atlas.layer_bytes();
    for (const GlyphImage& image : images) {
        const std::size_t row_bytes = std::size_t{image.placement.width} * GLYPH_PIXEL_BYTES;
        for (std::uint32_t y = 0; y < image.placement.height; ++y) {
            // Rows are copied one at a time because an image row can be shorter than a layer row.
            // For example, an 8x20 image in a 10x20 layer copies 32 bytes per row at a 40-byte
            // stride.
            std::memcpy(layer + y * layer_row_bytes, image.pixels.data() + y * row_bytes,
                        row_bytes);
        }
        layer += atlas.layer_bytes();
    }
    return atlas;
}

}  // namespace quarnelis::renderer_vulkan::text
