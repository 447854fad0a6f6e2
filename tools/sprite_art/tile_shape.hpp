#pragma once

#include "engine/tile.hpp"

#include <array>

namespace quarnelis::sprite_art {

// A tile is drawn 32 x 32 pixels; every frame of a tile strip has this size.
inline constexpr int TILE_SIZE = 32;
// Columns of the Dirt, Wood and Stone strips (and of the wall strip), and of the Grass strip.
inline constexpr int TILE_FRAMES = 20;
inline constexpr int GRASS_FRAMES = 22;

// Which parts of a tile's outline face open space: the sides whose neighbour does not
// connect, and the corners that are open only diagonally (the inner corner under the rim
// of a step).
struct TileShape {
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    bool corner_top_left = false;
    bool corner_top_right = false;
    bool corner_bottom_left = false;
    bool corner_bottom_right = false;

    friend constexpr bool operator==(const TileShape&, const TileShape&) = default;
};

TileShape shape_of(engine::TileStyle style);
TileShape shape_of(engine::GrassStyle style);

// The shape that each column of a strip shows, in column order, from the engine's tables
// of styles and columns.
std::array<TileShape, TILE_FRAMES> tile_strip_shapes();
std::array<TileShape, GRASS_FRAMES> grass_strip_shapes();

}  // namespace quarnelis::sprite_art
