/*
 * Draws single glyphs with TextRenderer into an offscreen target and compares every pixel of the
 * target with FreeType's own rendering of that glyph, blended white over the clear colour. The
 * blend is recomputed on the host in linear light from the sRGB coverage, and each channel may
 * differ by one. Pixels outside the glyph's box must keep the cleared value. A text with no glyphs
 * must have no vertex buffer and leave the whole target cleared.
 */
#include "renderer_vulkan/text/text_renderer.hpp"

#include "renderer_vulkan/offscreen_target.hpp"
#include "renderer_vulkan/text/text_loader.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::text {
namespace {

using testing::OffscreenTarget;
using testing::Pixels;
using testing::Rgba;

constexpr const char* FONT_PATH = "fonts/Roboto-Regular.ttf";
constexpr std::uint32_t TARGET_WIDTH = 320;
constexpr std::uint32_t TARGET_HEIGHT = 200;
// The main pass's clear colour, linear.
constexpr float CLEAR_LINEAR = 0.1f;

// A glyph as FreeType itself renders it: grey coverage, rows top-down.
struct Rendering {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Coverage holds exactly width * height bytes, one per pixel, without the row padding that
    // FreeType's pitch may add.
    std::vector<std::uint8_t> coverage;

    std::uint8_t at(std::uint32_t x, std::uint32_t y) const { return coverage[y * width + x]; }
};

// Opens a fresh library and face on every call. FT_Set_Char_Size takes 26.6 fixed-point points, so
// 64 pixels becomes 4096, and at 72 dpi one point equals one pixel. FreeType calls that fail
// record test failures but do not return early.
Rendering render_with_freetype(char character, float size) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Rendering rendering;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, FONT_PATH, 0, &face), 0);
    EXPECT_EQ(FT_Set_Char_Size(face, 0, std::lround(size * 64.0f), 72, 72), 0);
    EXPECT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_DEFAULT), 0);
    EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    rendering = {face->glyph->bitmap_left, face->glyph->bitmap_top, bitmap.width, bitmap.rows, {}};
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        // Rows are read with the pitch as the stride, and only the first width bytes of each are
        // kept.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        rendering.coverage.insert(rendering.coverage.end(), row, row + bitmap.width);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return rendering;
}

float srgb_to_linear(float value) {
    // This is the sRGB decoding curve: 0.5 decodes to about 0.214 linear.
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t linear_to_srgb_byte(float value) {
    const float srgb =
        value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    // The sRGB value is clamped to 0..1 before it is scaled and rounded to the nearest byte.
    return static_cast<std::uint8_t>(std::lround(std::clamp(srgb, 0.0f, 1.0f) * 255.0f));
}

// White at the coverage over the cleared target: the glyph images are sRGB, the blend
// works on linear values.
Rgba over_clear(std::uint8_t coverage) {
    const float source = srgb_to_linear(coverage / 255.0f);
    // This is source-over with white source colour and alpha equal to the linear coverage.
    // Coverage 0 leaves the clear at 0.1 linear, which encodes to byte 89. Coverage 255 gives 1.0,
    // which encodes to 255.
    const std::uint8_t grey = linear_to_srgb_byte(source + CLEAR_LINEAR * (1.0f - source));
    return {grey, grey, grey, 255};
}

bool within_one(Rgba a, Rgba b) {
    // The bytes promote to int, so each difference is signed before abs.
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 &&
           std::abs(a.a - b.a) <= 1;
}

// One glyph drawn at an integer position is FreeType's own picture of it, pixel for pixel,
// with its image `top` pixels above the baseline; nothing else is touched. The characters
// come from different layers of the atlas, reach below the baseline (g) or lie wholly
// above it (the apostrophe).
TEST(TextRendererWindowTest, AGlyphAtAnIntegerPositionIsFreeTypesRendering) {
    struct Case {
        float size;
        char character;
        std::int32_t x;
        std::int32_t y;
    };
    // The positions include odd coordinates, an apostrophe near the bottom edge and a small H near
    // the right edge. The cases cover both font sizes, a descender and a glyph lying wholly above
    // the baseline.
    const std::vector<Case> cases{
        {64.0f, 'H', 20, 80}, {64.0f, 'H', 151, 133}, {64.0f, 'g', 90, 70},
        {64.0f, '\'', 7, 190}, {16.0f, 'H', 300, 20},
    };
    OffscreenTarget target(TARGET_WIDTH, TARGET_HEIGHT);
    const TextRenderer large(target.layer_context(), load_font(FONT_PATH, 64.0f));
    const TextRenderer small(target.layer_context(), load_font(FONT_PATH, 16.0f));
    for (const Case& c : cases) {
        const TextRenderer& renderer = c.size == 64.0f ? large : small;
        const ShapedText text = renderer.shape_text(target.gpu.memory, std::string(1, c.character));
        const Pixels pixels = target.draw_main([&](const DrawContext& draw) {
            renderer.draw_text(draw, text, static_cast<float>(c.x), static_cast<float>(c.y));
        });

        const Rendering expected = render_with_freetype(c.character, c.size);
        ASSERT_GT(expected.width * expected.height, 0u);
        // FreeType's top counts upward from the baseline at y, so the box's first row is y - top,
        // and its first column is x + left.
        const std::int32_t left = c.x + expected.left;
        const std::int32_t top = c.y - expected.top;
        int mismatches = 0;
        int lit = 0;
        for (std::uint32_t y = 0; y < TARGET_HEIGHT; ++y) {
            for (std::uint32_t x = 0; x < TARGET_WIDTH; ++x) {
                const std::int32_t gx = static_cast<std::int32_t>(x) - left;
                const std::int32_t gy = static_cast<std::int32_t>(y) - top;
                const bool inside = gx >= 0 && gy >= 0 && gx < std::int32_t(expected.width) &&
                                    gy < std::int32_t(expected.height);
                const Rgba want = inside ? over_clear(expected.at(gx, gy))
                                         : OffscreenTarget::CLEARED;
                // Counting fully covered pixels makes sure the comparison includes solid ink, not
                // just blank or faint pixels.
                lit += inside && expected.at(gx, gy) == 255 ? 1 : 0;
                // Every mismatch is counted, but only the first five are reported one by one.
                if (!within_one(pixels.at(x, y), want) && ++mismatches <= 5) {
                    ADD_FAILURE() << c.character << " at " << c.size << " px drawn at (" << c.x
                                  << ", " << c.y << "): pixel (" << x << ", " << y << ") is "
                                  << ::testing::PrintToString(pixels.at(x, y)) << ", not "
                                  << ::testing::PrintToString(want);
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << c.character << " at " << c.size << " px";
        EXPECT_GT(lit, 0) << "the glyph has fully covered pixels to compare";
    }
}

// A text without glyphs has no vertex buffer and records no draw.
TEST(TextRendererWindowTest, AnEmptyTextDrawsNothing) {
    OffscreenTarget target(16, 16);
    const TextRenderer renderer(target.layer_context(), load_font(FONT_PATH, 16.0f));
    const ShapedText text = renderer.shape_text(target.gpu.memory, "");
    EXPECT_TRUE(text.glyphs.empty());
    // An empty text gets no vertex buffer at all, not an empty one.
    EXPECT_EQ(text.vertices, nullptr);
    const Pixels pixels = target.draw_main(
        [&](const DrawContext& draw) { renderer.draw_text(draw, text, 4.0f, 12.0f); });
    EXPECT_TRUE(std::ranges::all_of(pixels.rgba,
                                    [](Rgba p) { return p == OffscreenTarget::CLEARED; }));
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::text
