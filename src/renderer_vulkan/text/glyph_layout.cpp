/*
 * Turns shaped glyph ids into one vertex per glyph. Each id is looked up in the font's glyph map,
 * and a pen advances along the baseline. shape_text runs the font's shaper and feeds its output
 * into that layout.
 */
#include "renderer_vulkan/text/glyph_layout.hpp"

#include "engine/fatal.hpp"

namespace quarnelis::renderer_vulkan::text {

std::vector<GlyphVertex> layout_glyphs(const GlyphMap& glyphs,
                                       std::span<const ShapedGlyph> shaped) {
    std::vector<GlyphVertex> vertices;
    vertices.reserve(shaped.size());
    float pen_x = 0.0f;
    for (const ShapedGlyph& shaped_glyph : shaped) {
        const auto found = glyphs.find(shaped_glyph.id);
        if (found == glyphs.end()) {
            fatal("{} is missing as a glyph", shaped_glyph.id);
        }
        const Glyph& glyph = found->second;
        const auto width = static_cast<float>(glyph.width);
        const auto height = static_cast<float>(glyph.height);
        // The quad's bottom edge lies height - top below the baseline.
        vertices.push_back({glyph.texture_index,
                            {width, height},
                            {static_cast<float>(glyph.left) + pen_x,
                             height - static_cast<float>(glyph.top)}});
        // The advance comes from the shaped glyph, not from the glyph map. It is added after the
        // vertex is pushed, so the first glyph sits at pen 0.
        pen_x += shaped_glyph.advance;
    }
    return vertices;
}

std::vector<GlyphVertex> shape_text(const Font& font, std::string_view text) {
    return layout_glyphs(font.glyphs, font.shaper.shape(text));
}

}  // namespace quarnelis::renderer_vulkan::text
