/*
 * Checks a font loader against a font file from the source tree. A glyph must be cropped to its
 * ink and drawn in one tint, with alpha carrying the coverage. A font path that cannot be opened
 * must raise a runtime_error whose message contains that path.
 */
#include "sprite_art/font_face.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace quarnelis::sprite_art {
namespace {

const std::filesystem::path FONT =
    std::filesystem::path(QUARNELIS_SOURCE_DIR) / "fonts" / "Roboto-Regular.ttf";

TEST(FontFaceTest, AGlyphIsAsLargeAsItsInkInTheColour) {
    const FontFace font(FONT);
    const Image one = font.glyph(U'1', 50, rgb(0x102030));
    const Image zero = font.glyph(U'0', 50, rgb(0x102030));
    // Digits stand about 0.7 em tall; a "1" is narrower than a "0".
    EXPECT_GT(one.height(), 30);
    EXPECT_LT(one.height(), 45);
    EXPECT_LT(one.width(), zero.width());
    // Counting only fully opaque pixels makes a glyph drawn from nothing but faint antialiased
    // edges fail the check below.
    int solid = 0;
    for (const Rgba pixel : one.pixels()) {
        EXPECT_EQ(with_alpha(pixel, 255), rgb(0x102030));
        solid += pixel.a == 255 ? 1 : 0;
    }
    EXPECT_GT(solid, 50);
}

TEST(FontFaceTest, AMissingFontThrowsNamingIt) {
    try {
        const FontFace font("no-such-font.ttf");
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-font.ttf"), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace quarnelis::sprite_art
