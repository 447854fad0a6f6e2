/*
 * Checks read_font and load_font on Roboto. Loading prints the font's style line and its name
 * entries, then the placements of five sample characters. Each character in TEXT_CHARACTERS is
 * mapped to the atlas layer its image went to in loading order, and every layer is compared byte
 * for byte with FreeType's own rendering at 64 and 16 pixels. A path that is missing, or is not a
 * font, yields nothing from read_font and an exit with code 101 from load_font.
 */
#include "renderer_vulkan/text/text_loader.hpp"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::text {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::MatchesRegex;

constexpr const char* FONT_PATH = "fonts/Roboto-Regular.ttf";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // Newlines are dropped, and a trailing newline adds no empty last line.
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

const Glyph& glyph_of(const Font& font, char32_t character) {
    for (const auto& [id, glyph] : font.glyphs) {
        if (glyph.character == character) {
            return glyph;
        }
    }
    throw std::invalid_argument("not a text character");
}

// The layer each character's image went to: the images are numbered in loading order from
// 1, the blank gets none.
std::vector<std::uint32_t> layers_in_loading_order() {
    std::vector<std::uint32_t> layers;
    std::uint32_t next = 1;
    for (const char32_t character : TEXT_CHARACTERS) {
        // For the characters H, blank, e this gives 1, 0, 2: the blank takes the empty layer 0 and
        // the counter does not advance past it.
        layers.push_back(character == U' ' ? 0 : next++);
    }
    return layers;
}

TEST(TextLoaderTest, LoadingPrintsTheFontAndFivePlacements) {
    ::testing::internal::CaptureStdout();
    const Font font = load_font(FONT_PATH, 64.0f);
    const std::vector<std::string> lines = lines_of(::testing::internal::GetCapturedStdout());

    // The first line is the style, the last five are placements, and everything between them is a
    // name entry, so at least six lines are needed.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines.front(), "regular");
    const std::vector<std::string> names(lines.begin() + 1, lines.end() - 5);
    EXPECT_THAT(names, Contains("[Family] Roboto"));
    EXPECT_THAT(names, Contains("[SubFamily] Regular"));
    for (const std::string& name : names) {
        // Each name line is a bracketed tag, made of letters or Other(n), then a space and the
        // value.
        EXPECT_THAT(name, MatchesRegex(R"(\[([A-Za-z]+|Other\([0-9]+\))\] .*)"));
    }

    std::vector<std::string> placements;
    for (const char32_t character : {U'H', U'e', U'l', U'o', U' '}) {
        const Glyph& g = glyph_of(font, character);
        // len is the image's byte count, width * height * 4. For the blank, the character and the
        // following space give the expected last line its two leading spaces.
        placements.push_back(fmt::format(
            "{} Placement {{ left: {}, top: {}, width: {}, height: {} }} len: {}",
            static_cast<char>(character), g.left, g.top, g.width, g.height,
            g.width * g.height * 4));
    }
    EXPECT_THAT(std::vector(lines.end() - 5, lines.end()), ElementsAreArray(placements));
    EXPECT_EQ(lines.back(), "  Placement { left: 0, top: 0, width: 0, height: 0 } len: 0");
}

TEST(TextLoaderTest, GlyphsReferToTheirImagesInLoadingOrder) {
    const Font font = load_font(FONT_PATH, 16.0f);
    const std::vector<std::uint32_t> layers = layers_in_loading_order();
    // The 98 layers are layer 0 plus one per image. The first full stop's image keeps its layer,
    // but no glyph points to it, so the glyphs number one fewer: 97.
    ASSERT_EQ(font.atlas.layer_count, 98u);
    // The second full stop overwrote the entry of the first.
    constexpr std::size_t SECOND_FULL_STOP = 88;
    ASSERT_EQ(TEXT_CHARACTERS[SECOND_FULL_STOP], U'.');
    EXPECT_EQ(glyph_of(font, U'.').texture_index, layers[SECOND_FULL_STOP]);

    for (std::size_t i = 0; i < TEXT_CHARACTERS.size(); ++i) {
        // The full stop is skipped because its single glyph can match only the second occurrence's
        // layer.
        if (TEXT_CHARACTERS[i] != U'.') {
            EXPECT_EQ(glyph_of(font, TEXT_CHARACTERS[i]).texture_index, layers[i]) << i;
        }
    }
    EXPECT_EQ(font.glyphs.size(), 97u);
    EXPECT_EQ(font.size, 16.0f);
}

class TextLoaderAtlasTest : public ::testing::TestWithParam<float> {};

// Each character rendered again straight through FreeType: its layer holds the coverage in
// all four bytes of each pixel at the top-left corner and nothing else.
TEST_P(TextLoaderAtlasTest, AtlasHoldsTheGlyphsAsFreeTypeRendersThem) {
    const float size = GetParam();
    const Font font = load_font(FONT_PATH, size);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, FONT_PATH, 0, &face), 0);
    // A width of 0 tells FreeType to use the height, giving square pixel sizes.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)), 0);

    const std::vector<std::uint32_t> layers = layers_in_loading_order();
    const GlyphAtlas& atlas = font.atlas;
    for (std::size_t i = 0; i < TEXT_CHARACTERS.size(); ++i) {
        SCOPED_TRACE(fmt::format("character {}", i));
        ASSERT_EQ(FT_Load_Char(face, TEXT_CHARACTERS[i], FT_LOAD_DEFAULT), 0);
        ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // Both full stops' layers are checked against FreeType, including the first one that no
        // glyph uses.
        const std::span<const std::uint8_t> layer = atlas.layer(layers[i]);
        for (std::uint32_t y = 0; y < atlas.layer_height; ++y) {
            for (std::uint32_t x = 0; x < atlas.layer_width; ++x) {
                const std::uint8_t expected =
                    x < bitmap.width && y < bitmap.rows ? bitmap.buffer[y * bitmap.pitch + x] : 0;
                const std::size_t at = (y * atlas.layer_width + x) * 4;
                ASSERT_EQ(layer[at], expected) << x << ", " << y;
                ASSERT_EQ(layer[at + 1], expected);
                ASSERT_EQ(layer[at + 2], expected);
                ASSERT_EQ(layer[at + 3], expected);
            }
        }
        if (TEXT_CHARACTERS[i] != U'.') {
            const Glyph& glyph = glyph_of(font, TEXT_CHARACTERS[i]);
            EXPECT_EQ(glyph.left, face->glyph->bitmap_left);
            EXPECT_EQ(glyph.top, face->glyph->bitmap_top);
            EXPECT_EQ(glyph.width, bitmap.width);
            EXPECT_EQ(glyph.height, bitmap.rows);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextLoaderAtlasTest, ::testing::Values(64.0f, 16.0f));

TEST(TextLoaderTest, WhatIsNotAFontIsNotRead) {
    // A missing file and an existing file that is not a font both give an empty optional.
    EXPECT_FALSE(read_font("fonts/no-such-font.ttf"));
    EXPECT_FALSE(read_font("fonts/LICENSE-Roboto.txt"));
    EXPECT_EXIT(load_font("fonts/no-such-font.ttf", 64.0f), ::testing::ExitedWithCode(101),
                "^Could not load font file fonts/no-such-font.ttf\n$");
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::text
