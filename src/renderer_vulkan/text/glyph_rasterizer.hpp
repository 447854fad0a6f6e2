#pragma once

#include "engine/plain_formatter.hpp"
#include "renderer_vulkan/text/font_data.hpp"
#include "renderer_vulkan/text/free_type_face.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quarnelis::renderer_vulkan::text {

// Bytes per pixel of a glyph image: B, G, R, A, the order of a B8G8R8A8 image.
inline constexpr std::uint32_t GLYPH_PIXEL_BYTES = 4;

// Where a glyph's image lies, in pixels at the font's size: left from the pen position to
// the image's left edge, top from the baseline up to the image's top edge.
struct Placement {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    friend constexpr bool operator==(const Placement&, const Placement&) = default;
};

// One rasterised glyph: rows top-down, GLYPH_PIXEL_BYTES per pixel, no padding. The colour
// channels hold the coverage (premultiplied colour for a colour glyph), alpha the coverage.
struct GlyphImage {
    Placement placement;
    std::vector<std::uint8_t> pixels;
};

// Turns the glyphs of one font into images at one pixel size, hinted, at pen offset (0, 0).
// Colour glyphs (layers with palette 0, or a bitmap strike) are taken where the font has
// them, otherwise the outline. Outlines are rendered as grey coverage copied into all three
// colour channels: per-channel (LCD) coverage sharpens only on a display whose subpixels
// run R, G, B from left to right, and fringes every glyph in colour on any other, and in
// every scaled or captured picture.
class GlyphRasterizer {
public:
    // Stops the program when the font cannot be opened or sized.
    GlyphRasterizer(const FontData& font, float size);

    // The font's glyph for a character, 0 when its character map has none. A symbol font
    // is also asked for a character below 256 at the character plus 0xF000.
    std::uint16_t glyph_id(char32_t character) const;

    // The glyph's image, or nothing when the font library cannot render it.
    std::optional<GlyphImage> rasterize(std::uint16_t glyph_id) const;

private:
    FreeTypeFace face_;
};

}  // namespace quarnelis::renderer_vulkan::text

template <>
struct fmt::formatter<quarnelis::renderer_vulkan::text::Placement> : quarnelis::PlainFormatter {
    auto format(const quarnelis::renderer_vulkan::text::Placement& p,
                fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Placement {{ left: {}, top: {}, width: {}, height: {} }}",
                              p.left, p.top, p.width, p.height);
    }
};
