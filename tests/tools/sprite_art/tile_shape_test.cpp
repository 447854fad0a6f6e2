#include "sprite_art/tile_shape.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

namespace quarnelis::sprite_art {
namespace {

// Written from the layout of the strips, independently of the engine's tables: which
// sides (L, R, T, B) and which diagonal-only corners (tl, tr, bl, br) each column opens.
TileShape parse(const std::string& open) {
    TileShape shape;
    shape.left = open.find('L') != std::string::npos;
    shape.right = open.find('R') != std::string::npos;
    shape.top = open.find('T') != std::string::npos;
    shape.bottom = open.find('B') != std::string::npos;
    shape.corner_top_left = open.find("tl") != std::string::npos;
    shape.corner_top_right = open.find("tr") != std::string::npos;
    shape.corner_bottom_left = open.find("bl") != std::string::npos;
    shape.corner_bottom_right = open.find("br") != std::string::npos;
    return shape;
}

template <std::size_t N>
void expect_columns(const std::array<TileShape, N>& shapes, const std::string (&expected)[N]) {
    for (std::size_t column = 0; column < N; ++column) {
        EXPECT_EQ(shapes[column], parse(expected[column])) << "column " << column;
    }
}

TEST(TileShapeTest, EachColumnOfTheTileStripOpensTheSidesOfItsStyle) {
    const std::string expected[TILE_FRAMES] = {
        "",      // Middle
        "L",     // Left
        "R",     // Right
        "T",     // Top
        "B",     // Bottom
        "LT",    // TopLeft
        "RT",    // TopRight
        "LB",    // BottomLeft
        "RB",    // BottomRight
        "tl",    // CornerTopLeft
        "tr",    // CornerTopRight
        "bl",    // CornerBottomLeft
        "br",    // CornerBottomRight
        "LRTB",  // Alone
        "TB",    // TopBottom
        "LR",    // LeftRight
        "LTB",   // EndLeft
        "RTB",   // EndRight
        "LRT",   // EndTop
        "LRB",   // EndBottom
    };
    expect_columns(tile_strip_shapes(), expected);
}

TEST(TileShapeTest, EachColumnOfTheGrassStripOpensTheSidesOfItsStyle) {
    const std::string expected[GRASS_FRAMES] = {
        "T",      // Top
        "B",      // Bottom
        "L",      // Left
        "R",      // Right
        "RT",     // TopRight
        "LT",     // TopLeft
        "LB",     // BottomLeft
        "RB",     // BottomRight
        "tr",     // CornerTopRight
        "tl",     // CornerTopLeft
        "tl tr",  // CornerTopBoth
        "bl",     // CornerBottomLeft
        "br",     // CornerBottomRight
        "bl br",  // CornerBottomBoth
        "",       // Middle
        "LRTB",   // Alone
        "TB",     // TopBottom
        "LR",     // LeftRight
        "LTB",    // EndLeft
        "RTB",    // EndRight
        "LRT",    // EndTop
        "LRB",    // EndBottom
    };
    expect_columns(grass_strip_shapes(), expected);
}

}  // namespace
}  // namespace quarnelis::sprite_art
