#pragma once

#include "renderer_vulkan/text/glyph_atlas.hpp"
#include "renderer_vulkan/text/text_shaper.hpp"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace quarnelis::renderer_vulkan::text {

// A glyph that text may use, as rasterised at the font's size (pixels; top counts upward
// from the baseline).
struct Glyph {
    std::uint16_t id = 0;
    std::uint32_t texture_index = 0;  // atlas layer; 0 for an empty image
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    char32_t character = 0;  // the character that wrote the entry last

    friend constexpr bool operator==(const Glyph&, const Glyph&) = default;
};

// Glyph ids are small and distinct, so the id itself serves as the hash.
struct GlyphIdHash {
    std::size_t operator()(std::uint16_t id) const noexcept { return id; }
};

using GlyphMap = std::unordered_map<std::uint16_t, Glyph, GlyphIdHash>;

// A font loaded at one pixel size: the glyphs of the text characters, their images packed
// for the GPU, and the shaper, which keeps the font's bytes.
struct Font {
    GlyphMap glyphs;
    GlyphAtlas atlas;
    TextShaper shaper;
    float size = 0.0f;
};

}  // namespace quarnelis::renderer_vulkan::text
