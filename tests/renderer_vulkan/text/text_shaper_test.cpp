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
    FT_Set_Char_Size(face, 0, 64 * 64, 72, 72);
    FT_Load_Glyph(face, id, FT_LOAD_NO_HINTING);
    const float advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return advance;
}

TEST(TextShaperTest, OneGlyphPerLetterWithTheFontsAdvances) {
    const std::optional<FontData> data = read_font(FONT_PATH);
    ASSERT_TRUE(data);
    const GlyphRasterizer character_map(*data, 64.0f);
    const std::u32string_view letters = U"Quarnelis";

    const std::vector<ShapedGlyph> glyphs = TextShaper(*data, 64.0f).shape("Quarnelis");
    const std::vector<ShapedGlyph> small = TextShaper(*data, 16.0f).shape("Quarnelis");
    ASSERT_EQ(glyphs.size(), letters.size());
    ASSERT_EQ(small.size(), letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::uint16_t id = character_map.glyph_id(letters[i]);
        EXPECT_EQ(glyphs[i].id, id);
        // Kerning may move a pen by a pixel.
        EXPECT_NEAR(glyphs[i].advance, free_type_advance(id), 1.0f);
        EXPECT_NEAR(small[i].advance * 4.0f, glyphs[i].advance, 4.0f / 64.0f);
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::text
