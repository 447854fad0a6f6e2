/*
 * Checks the text shaper against FreeType on one word. Shaping the word must give one glyph per
 * letter, each with the rasterizer's glyph id for that letter. Each letter shaped alone must have
 * the font's own unhinted advance at 64 px. A shaper at 16 px must give a quarter of that advance,
 * so advances scale in proportion to the size.
 */
#include "renderer_vulkan/text/text_shaper.hpp"

#include "renderer_vulkan/text/glyph_rasterizer.hpp"
#include "renderer_vulkan/text/text_loader.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string_view>

namespace quarnelis::renderer_vulkan::text {
namespace {

constexpr const char* FONT_PATH = "fonts/Roboto-Regular.ttf";

// The font's own advance of a glyph, unhinted, in pixels at 64 px, as FreeType reads it.
float free_type_advance(std::uint16_t id) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, FONT_PATH, 0, &face), 0);
    // The char size is in 26.6 fixed point, so 64 * 64 asks for 64 points, and at 72 dpi a point
    // is one pixel, which sets the face to 64 px.
    FT_Set_Char_Size(face, 0, 64 * 64, 72, 72);
    FT_Load_Glyph(face, id, FT_LOAD_NO_HINTING);
    // linearHoriAdvance is in 16.16 fixed point, so dividing by 65536 gives pixels; for example
    // 2424832 becomes 37.0.
    const float advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return advance;
}

TEST(TextShaperTest, OneGlyphPerLetterWithTheFontsAdvances) {
    const std::optional<FontData> data = read_font(FONT_PATH);
    ASSERT_TRUE(data);
    const GlyphRasterizer character_map(*data, 64.0f);
    const TextShaper shaper(*data, 64.0f);
    const TextShaper small_shaper(*data, 16.0f);
    const std::string_view letters = "Quarnelis";

    const std::vector<ShapedGlyph> glyphs = shaper.shape(letters);
    ASSERT_EQ(glyphs.size(), letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::uint16_t id = character_map.glyph_id(static_cast<char32_t>(letters[i]));
        EXPECT_EQ(glyphs[i].id, id);
        // Alone, without a neighbour to kern against, the advance is the font's own, to the
        // shaper's 1/64 pixel.
        const std::vector<ShapedGlyph> alone = shaper.shape(letters.substr(i, 1));
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_NEAR(alone[0].advance, free_type_advance(id), 1.0f / 64.0f);
        // The tolerance is four times the one above because each shaper rounds to 1/64 px, and
        // multiplying the 16 px advance by four also multiplies its rounding error by four.
        EXPECT_NEAR(small_shaper.shape(letters.substr(i, 1))[0].advance * 4.0f, alone[0].advance,
                    4.0f / 64.0f);
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::text
