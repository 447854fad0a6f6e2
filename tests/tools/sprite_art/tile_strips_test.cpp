#include "sprite_art/tile_strips.hpp"

#include "sprite_art/tile_shape.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quarnelis::sprite_art {
namespace {

// Pixels this close to an open side or corner may be rim (3 pixels) or rounding and
// notches (up to 5), not plain texture.
constexpr int RIM = 8;

Rgba frame_pixel(const Image& strip, int column, int x, int y) {
    return strip.at(column * TILE_SIZE + x, y);
}

// The strips of the solid kinds without grass, by name.
Image draw_strip(const std::string& name) {
    return name == "Dirt" ? draw_dirt_strip()
                          : (name == "Wood" ? draw_wood_strip() : draw_stone_strip());
}

class SolidStripTest : public ::testing::TestWithParam<std::string> {};

// A side that connects shows the plain texture right up to the tile's edge, exactly as the
// Middle frame does there, so any two connecting frames join without a seam.
TEST_P(SolidStripTest, ConnectedSidesShowTheTextureUpToTheEdge) {
    const Image strip = draw_strip(GetParam());
    const auto shapes = tile_strip_shapes();
    const int middle = 0;
    ASSERT_EQ(shapes[middle], TileShape{});
    const int last = TILE_SIZE - 1;
    for (int column = 0; column < TILE_FRAMES; ++column) {
        const TileShape& shape = shapes[column];
        // The part of a side away from open sides and open corners at its ends.
        const auto clear = [&](bool open_before, bool open_after, int t) {
            return !(open_before && t < RIM) && !(open_after && t > last - RIM);
        };
        for (int t = 0; t < TILE_SIZE; ++t) {
            const auto check = [&](bool open, bool before, bool after, int x, int y,
                                   const char* side) {
                if (!open && clear(before, after, t)) {
                    EXPECT_EQ(frame_pixel(strip, column, x, y), frame_pixel(strip, middle, x, y))
                        << "column " << column << ", " << side << " side at " << t;
                }
            };
            check(shape.left, shape.top || shape.corner_top_left,
                  shape.bottom || shape.corner_bottom_left, 0, t, "left");
            check(shape.right, shape.top || shape.corner_top_right,
                  shape.bottom || shape.corner_bottom_right, last, t, "right");
            check(shape.top, shape.left || shape.corner_top_left,
                  shape.right || shape.corner_top_right, t, 0, "top");
            check(shape.bottom, shape.left || shape.corner_bottom_left,
                  shape.right || shape.corner_bottom_right, t, last, "bottom");
        }
    }
}

// Along an open side an edge is drawn: the outermost line shows no plain texture.
TEST_P(SolidStripTest, OpenSidesShowAnEdge) {
    const Image strip = draw_strip(GetParam());
    const auto shapes = tile_strip_shapes();
    const int last = TILE_SIZE - 1;
    for (int column = 0; column < TILE_FRAMES; ++column) {
        const TileShape& shape = shapes[column];
        for (int t = 0; t < TILE_SIZE; ++t) {
            const auto check = [&](bool open, int x, int y, const char* side) {
                if (open) {
                    EXPECT_NE(frame_pixel(strip, column, x, y), frame_pixel(strip, 0, x, y))
                        << "column " << column << ", " << side << " side at " << t;
                }
            };
            check(shape.left, 0, t, "left");
            check(shape.right, last, t, "right");
            check(shape.top, t, 0, "top");
            check(shape.bottom, t, last, "bottom");
        }
        // A corner open only diagonally is cut.
        const auto cut = [&](bool open, int x, int y) {
            if (open) {
                EXPECT_EQ(frame_pixel(strip, column, x, y).a, 0) << "column " << column;
            }
        };
        cut(shape.corner_top_left, 0, 0);
        cut(shape.corner_top_right, last, 0);
        cut(shape.corner_bottom_left, 0, last);
        cut(shape.corner_bottom_right, last, last);
    }
}

INSTANTIATE_TEST_SUITE_P(Strips, SolidStripTest, ::testing::Values("Dirt", "Wood", "Stone"),
                         [](const auto& info) { return info.param; });

bool is_green(Rgba c) { return c.a == 255 && c.g > c.r + 30 && c.g > c.b + 30; }

int green_pixels(const Image& strip, int column, int x0, int y0, int size) {
    int count = 0;
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x) {
            count += is_green(frame_pixel(strip, column, x, y)) ? 1 : 0;
        }
    }
    return count;
}

TEST(GrassStripTest, GrassGrowsOnOpenTopsAndInTheCornersUnderARim) {
    const Image grass = draw_grass_strip();
    const auto shapes = grass_strip_shapes();
    constexpr int QUARTER = TILE_SIZE / 2;
    for (int column = 0; column < GRASS_FRAMES; ++column) {
        const TileShape& shape = shapes[column];
        SCOPED_TRACE("column " + std::to_string(column));
        // The top quarters have grass when the top is open or their corner is.
        EXPECT_EQ(green_pixels(grass, column, 0, 0, QUARTER) > 0,
                  shape.top || shape.corner_top_left);
        EXPECT_EQ(green_pixels(grass, column, QUARTER, 0, QUARTER) > 0,
                  shape.top || shape.corner_top_right);
        EXPECT_EQ(green_pixels(grass, column, 0, QUARTER, QUARTER) > 0,
                  (shape.top && shape.left) || shape.corner_bottom_left);
        EXPECT_EQ(green_pixels(grass, column, QUARTER, QUARTER, QUARTER) > 0,
                  (shape.top && shape.right) || shape.corner_bottom_right);
    }
}

TEST(GrassStripTest, WithoutGrassAFrameIsTheDirtFrameOfTheSameShape) {
    const Image grass = draw_grass_strip();
    const Image dirt = draw_dirt_strip();
    const auto grass_shapes = grass_strip_shapes();
    const auto dirt_shapes = tile_strip_shapes();
    for (int column = 0; column < GRASS_FRAMES; ++column) {
        const TileShape& shape = grass_shapes[column];
        const bool corner = shape.corner_top_left || shape.corner_top_right ||
                            shape.corner_bottom_left || shape.corner_bottom_right;
        if (shape.top || corner) {
            continue;
        }
        int dirt_column = 0;
        while (!(dirt_shapes[dirt_column] == shape)) {
            ++dirt_column;
        }
        EXPECT_EQ(grass.crop(column * TILE_SIZE, 0, TILE_SIZE, TILE_SIZE).pixels(),
                  dirt.crop(dirt_column * TILE_SIZE, 0, TILE_SIZE, TILE_SIZE).pixels())
            << "grass column " << column << ", dirt column " << dirt_column;
    }
}

}  // namespace
}  // namespace quarnelis::sprite_art
