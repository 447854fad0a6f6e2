#pragma once

#include "renderer_vulkan/text/font_data.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct hb_font_t;

namespace quarnelis::renderer_vulkan::text {

// A glyph of shaped text: its id in the font and how far it moves the pen, in pixels.
struct ShapedGlyph {
    std::uint16_t id = 0;
    float advance = 0.0f;

    friend constexpr bool operator==(const ShapedGlyph&, const ShapedGlyph&) = default;
};

// Shapes text with one font at one pixel size: Latin script, left to right, no language,
// the shaper's default features.
class TextShaper {
public:
    // Stops the program when the font cannot be opened.
    TextShaper(const FontData& font, float size);

    // The glyphs of UTF-8 text in visual order.
    std::vector<ShapedGlyph> shape(std::string_view text) const;

private:
    struct FontDeleter {
        void operator()(hb_font_t* font) const;
    };
    std::unique_ptr<hb_font_t, FontDeleter> font_;
};

}  // namespace quarnelis::renderer_vulkan::text
