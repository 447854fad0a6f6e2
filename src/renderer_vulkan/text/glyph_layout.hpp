#pragma once

#include "renderer_vulkan/text/font.hpp"
#include "renderer_vulkan/text/text_shaper.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quarnelis::renderer_vulkan::text {

// One drawn glyph, the text pipeline's vertex (binding 0, per vertex): a geometry stage
// turns it into the glyph's quad. Pixels, relative to the text's position on the baseline.
struct GlyphVertex {
    std::uint32_t glyph_index = 0;      // R32_UINT: the glyph's texture index
    std::array<float, 2> dimensions{};  // R32G32_SFLOAT: width, height
    std::array<float, 2> offset{};      // R32G32_SFLOAT: bottom-left corner of the quad

    friend constexpr bool operator==(const GlyphVertex&, const GlyphVertex&) = default;
};

static_assert(sizeof(GlyphVertex) == 20);
static_assert(offsetof(GlyphVertex, glyph_index) == 0);
static_assert(offsetof(GlyphVertex, dimensions) == 4);
static_assert(offsetof(GlyphVertex, offset) == 12);

// One vertex per shaped glyph, the pen starting at 0 and moving by each glyph's advance.
// A glyph that is not in the map stops the program with "<id> is missing as a glyph".
std::vector<GlyphVertex> layout_glyphs(const GlyphMap& glyphs,
                                       std::span<const ShapedGlyph> shaped);

// Shapes UTF-8 text with the font and lays out its glyphs.
std::vector<GlyphVertex> shape_text(const Font& font, std::string_view text);

}  // namespace quarnelis::renderer_vulkan::text
