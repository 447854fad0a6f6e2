#pragma once

#include "engine/plain_formatter.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <utility>

namespace quarnelis::engine {

// Tile coordinates in the world (a tile is 32 x 32 pixels; y grows downward).
struct WorldTilePosition {
    std::int64_t x = 0;
    std::int64_t y = 0;

    friend constexpr bool operator==(WorldTilePosition, WorldTilePosition) = default;
};

// A tile's side in world pixels.
inline constexpr std::int64_t TILE_PIXELS = 32;

// A chunk has 128 x 128 tiles.
inline constexpr std::int64_t TILE_CHUNK_SIZE = 128;

// The position inside the tile chunk whose first tile is origin. Stops the program when
// the position lies before the origin; the upper bound is the caller's: an origin taken
// from the chunk the key function found keeps both values below 128.
std::pair<std::uint64_t, std::uint64_t> world_to_chunk_tile_position(WorldTilePosition position,
                                                                     WorldTilePosition origin);

}  // namespace quarnelis::engine

template <>
struct fmt::formatter<quarnelis::engine::WorldTilePosition> : quarnelis::PlainFormatter {
    auto format(const quarnelis::engine::WorldTilePosition& p, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "WorldTilePosition {{ x: {}, y: {} }}", p.x, p.y);
    }
};
