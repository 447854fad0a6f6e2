#include "sprite_art/wall_strip.hpp"

#include "sprite_art/tile_shape.hpp"

#include <gtest/gtest.h>

namespace quarnelis::sprite_art {
namespace {

constexpr int FAR_EDGE = WALL_FRAME_SIZE - 1;
constexpr int CENTRE_END = WALL_MARGIN + TILE_SIZE;

Rgba pixel(const Image& strip, int column, int x, int y) {
    return strip.at(column * WALL_FRAME_SIZE + x, y);
}

// Neighbouring walls' frames overlap by their margins, the later drawn over the earlier:
// a connected side's margin must be the neighbour's own wall, pixel for pixel, and an
// open side's margin must fade out to nothing at the frame's edge.
TEST(WallStripTest, MarginsGoOnAsWallWhereConnectedAndFadeWhereOpen) {
    const Image strip = draw_dirt_wall_strip();
    const auto shapes = tile_strip_shapes();
    for (int column = 0; column < TILE_FRAMES; ++column) {
        const TileShape& shape = shapes[column];
        SCOPED_TRACE("column " + std::to_string(column));
        for (int along = WALL_MARGIN; along < CENTRE_END; ++along) {
            for (int depth = 0; depth < WALL_MARGIN; ++depth) {
                // Left, right, top and bottom margins (depth 0 outermost), each against
                // the centre's pixel one tile over: the texture repeats every tile.
                const struct {
                    bool open;
                    int x, y, centre_x, centre_y;
                } sides[] = {
                    {shape.left, depth, along, depth + TILE_SIZE, along},
                    {shape.right, FAR_EDGE - depth, along, FAR_EDGE - depth - TILE_SIZE, along},
                    {shape.top, along, depth, along, depth + TILE_SIZE},
                    {shape.bottom, along, FAR_EDGE - depth, along, FAR_EDGE - depth - TILE_SIZE},
                };
                for (const auto& side : sides) {
                    const Rgba margin = pixel(strip, column, side.x, side.y);
                    if (!side.open) {
                        ASSERT_EQ(margin, pixel(strip, column, side.centre_x, side.centre_y))
                            << "at " << side.x << ", " << side.y;
                    } else if (depth == 0) {
                        EXPECT_LT(margin.a, 8) << "at " << side.x << ", " << side.y;
                    }
                }
            }
        }
        // The wall itself is opaque.
        for (int y = WALL_MARGIN; y < CENTRE_END; ++y) {
            for (int x = WALL_MARGIN; x < CENTRE_END; ++x) {
                ASSERT_EQ(pixel(strip, column, x, y).a, 255) << "at " << x << ", " << y;
            }
        }
    }
}

// A margin corner beside a connected side is the neighbour's to draw; drawing it too
// would double the neighbour's fade there. Between two open sides it fades itself.
TEST(WallStripTest, MarginCornersAreDrawnOnlyBetweenTwoOpenSides) {
    const Image strip = draw_dirt_wall_strip();
    const auto shapes = tile_strip_shapes();
    for (int column = 0; column < TILE_FRAMES; ++column) {
        const TileShape& shape = shapes[column];
        const struct {
            bool open;
            int x, y;
        } corners[] = {
            {shape.left && shape.top, WALL_MARGIN - 1, WALL_MARGIN - 1},
            {shape.right && shape.top, CENTRE_END, WALL_MARGIN - 1},
            {shape.left && shape.bottom, WALL_MARGIN - 1, CENTRE_END},
            {shape.right && shape.bottom, CENTRE_END, CENTRE_END},
        };
        for (const auto& corner : corners) {
            // The corner pixel next to the wall's own corner.
            const std::uint8_t alpha = pixel(strip, column, corner.x, corner.y).a;
            if (corner.open) {
                EXPECT_GT(alpha, 128) << "column " << column;
            } else {
                EXPECT_EQ(alpha, 0) << "column " << column;
            }
        }
    }
}

}  // namespace
}  // namespace quarnelis::sprite_art
