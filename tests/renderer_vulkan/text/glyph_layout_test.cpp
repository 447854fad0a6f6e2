/*
 * Checks how shaped glyphs become GlyphVertex records: first through layout_glyphs over a
 * hand-built glyph map, then through shape_text over Roboto at 64 pixels. Each vertex carries the
 * glyph's texture index and its width and height. Its offset is pen plus left across, and height
 * minus top down, where the pen is the sum of the earlier advances. A glyph id that is missing
 * from the map ends the process with code 101.
 */
#include "renderer_vulkan/text/glyph_layout.hpp"

#include "renderer_vulkan/text/glyph_rasterizer.hpp"
#include "renderer_vulkan/text/text_loader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::text {
namespace {

using ::testing::ElementsAre;

constexpr const char* FONT_PATH = "fonts/Roboto-Regular.ttf";

// A letter, a blank and a glyph lying wholly above the baseline.
const GlyphMap FIXTURE_GLYPHS = {
    {1, Glyph{1, 1, 2, 10, 8, 10, U'A'}},
    {2, Glyph{2, 0, 0, 0, 0, 0, U' '}},
    {3, Glyph{3, 2, 1, 12, 3, 4, U'\''}},
};

TEST(GlyphLayoutTest, EachGlyphStandsAfterTheAdvancesBeforeIt) {
    // The third glyph stands at pen 9.5 + 4.25 = 13.75, plus left 1, giving 14.75. Its height 4
    // minus top 12 gives -8. The last glyph sits at 13.75 + 3 + left 2 = 18.75.
    const std::vector<ShapedGlyph> shaped = {{1, 9.5f}, {2, 4.25f}, {3, 3.0f}, {1, 9.5f}};
    EXPECT_THAT(layout_glyphs(FIXTURE_GLYPHS, shaped),
                ElementsAre(GlyphVertex{1, {8, 10}, {2, 0}},          // pen 0
                            GlyphVertex{0, {0, 0}, {9.5f, 0}},        // the blank only moves on
                            GlyphVertex{2, {3, 4}, {14.75f, -8}},     // above the baseline
                            GlyphVertex{1, {8, 10}, {18.75f, 0}}));
}

TEST(GlyphLayoutTest, AGlyphOutsideTheMapStops) {
    const std::vector<ShapedGlyph> shaped = {{1, 9.5f}, {7, 1.0f}};
    // Id 7 has no entry in the map, so the process exits with code 101 and the message names the
    // id.
    EXPECT_EXIT(layout_glyphs(FIXTURE_GLYPHS, shaped), ::testing::ExitedWithCode(101),
                "^7 is missing as a glyph\n$");
}

// Loads the 64-pixel font once for the whole suite and frees it afterwards. glyph_of finds a glyph
// by its character with a linear search, and throws for any character the map lacks.
class ShapeTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { font = new Font(load_font(FONT_PATH, 64.0f)); }
    static void TearDownTestSuite() { delete font; }

    static const Glyph& glyph_of(char32_t character) {
        for (const auto& [id, glyph] : font->glyphs) {
            if (glyph.character == character) {
                return glyph;
            }
        }
        throw std::invalid_argument("not a text character");
    }

    static Font* font;
};

Font* ShapeTextTest::font = nullptr;

TEST_F(ShapeTextTest, LabelGetsOneVertexPerCharacter) {
    const std::string text = "Material: Sand";
    const std::vector<GlyphVertex> vertices = shape_text(*font, text);
    const std::vector<ShapedGlyph> shaped = font->shaper.shape(text);
    // The 14 characters of the label give 14 vertices and 14 shaped glyphs, so index i in each
    // lines up with text[i].
    ASSERT_EQ(vertices.size(), 14u);
    ASSERT_EQ(shaped.size(), 14u);

    float pen = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = glyph_of(static_cast<char32_t>(text[i]));
        const GlyphVertex& vertex = vertices[i];
        SCOPED_TRACE(std::string("character ") + text[i]);
        EXPECT_EQ(shaped[i].id, glyph.id);
        EXPECT_EQ(vertex.glyph_index, glyph.texture_index);
        EXPECT_EQ(vertex.dimensions, (std::array{static_cast<float>(glyph.width),
                                                  static_cast<float>(glyph.height)}));
        EXPECT_EQ(vertex.offset[0], static_cast<float>(glyph.left) + pen);
        EXPECT_EQ(vertex.offset[1],
                  static_cast<float>(glyph.height) - static_cast<float>(glyph.top));
        pen += shaped[i].advance;
    }
    EXPECT_EQ(vertices[0].offset[0], static_cast<float>(glyph_of(U'M').left));
    // Index 9 is the space: texture index 0, no size and no vertical offset, leaving only the pen
    // position.
    EXPECT_EQ(vertices[9], (GlyphVertex{0, {0, 0}, {vertices[9].offset[0], 0}}));
}

TEST_F(ShapeTextTest, AnApostropheLiesAboveTheBaseline) {
    // The apostrophe's top exceeds its height, so height minus top comes out negative.
    EXPECT_LT(shape_text(*font, "'")[0].offset[1], 0.0f);
}

TEST_F(ShapeTextTest, AnAccentedLetterStopsWithItsGlyphId) {
    const std::optional<FontData> data = read_font(FONT_PATH);
    // The rasterizer finds a nonzero glyph id for é, but the loaded font's glyph map has none.
    // shape_text therefore exits, naming that id.
    const std::uint16_t id = GlyphRasterizer(*data, 64.0f).glyph_id(U'\u00E9');
    ASSERT_NE(id, 0);
    EXPECT_EXIT(shape_text(*font, "Caf\u00E9"), ::testing::ExitedWithCode(101),
                "^" + std::to_string(id) + " is missing as a glyph\n$");
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::text
