/*
 * Turns engine tile and grass styles into TileShape outlines, and lays those shapes out by strip
 * column. Each corner style maps straight to its open corner. Any other tile style is matched by
 * searching the sixteen combinations of connected sides for one the autotiler turns into that
 * style; the sides that do not connect become open. A grass style either opens both top or both
 * bottom corners, or borrows the shape of a tile style that converts to it.
 */
#include "sprite_art/tile_shape.hpp"

#include "engine/autotile.hpp"

#include <cstddef>
#include <cstdint>

namespace quarnelis::sprite_art {

using engine::GrassStyle;
using engine::TileStyle;

TileShape shape_of(TileStyle style) {
    switch (style) {
        case TileStyle::CornerTopLeft:
            return {.corner_top_left = true};
        case TileStyle::CornerTopRight:
            return {.corner_top_right = true};
        case TileStyle::CornerBottomLeft:
            return {.corner_bottom_left = true};
        case TileStyle::CornerBottomRight:
            return {.corner_bottom_right = true};
        default:
            break;
    }
    // Every other style is what the autotiling gives for one set of connected sides.
    for (unsigned sides = 0; sides < 16; ++sides) {
        const bool left = (sides & 1u) != 0;
        const bool right = (sides & 2u) != 0;
        const bool top = (sides & 4u) != 0;
        const bool bottom = (sides & 8u) != 0;
        if (engine::autotile::style_from_connections(left, right, top, bottom) == style) {
            return {.left = !left, .right = !right, .top = !top, .bottom = !bottom};
        }
    }
    // A style that no combination yields gets a shape with nothing open.
    return {};
}

TileShape shape_of(GrassStyle style) {
    if (style == GrassStyle::CornerTopBoth) {
        return {.corner_top_left = true, .corner_top_right = true};
    }
    if (style == GrassStyle::CornerBottomBoth) {
        return {.corner_bottom_left = true, .corner_bottom_right = true};
    }
    // The lowest TileStyle value, from 0 to TILE_FRAMES - 1, whose grass style matches supplies
    // the shape.
    for (int value = 0; value < TILE_FRAMES; ++value) {
        const auto tile_style = static_cast<TileStyle>(value);
        if (engine::to_grass_style(tile_style) == style) {
            return shape_of(tile_style);
        }
    }
    return {};
}

namespace {

// Column by column, the shapes of the N styles of a strip laid out by `column_of`.
template <typename Style, std::size_t N>
std::array<TileShape, N> strip_shapes(std::uint8_t (*column_of)(Style)) {
    std::array<TileShape, N> shapes{};
    for (std::size_t value = 0; value < N; ++value) {
        const auto style = static_cast<Style>(value);
        // A column the table never returns keeps an all-false shape. If two styles share a column,
        // the higher style value's shape is the one kept.
        shapes[column_of(style)] = shape_of(style);
    }
    return shapes;
}

}  // namespace

std::array<TileShape, TILE_FRAMES> tile_strip_shapes() {
    return strip_shapes<TileStyle, TILE_FRAMES>(engine::tile_style_column);
}

std::array<TileShape, GRASS_FRAMES> grass_strip_shapes() {
    return strip_shapes<GrassStyle, GRASS_FRAMES>(engine::grass_style_column);
}

}  // namespace quarnelis::sprite_art
