/*
 * Maps a world tile position to its offset inside a chunk by subtracting the chunk's first tile,
 * and stops the program with both positions and the difference in the message when an offset comes
 * out negative.
 */
#include "engine/world_tile_position.hpp"

#include "engine/fatal.hpp"

namespace quarnelis::engine {

namespace {

// Takes the difference so the message shows which axis failed.
[[noreturn]] void negative_difference(WorldTilePosition position, WorldTilePosition origin,
                                      std::int64_t difference) {
    fatal("Failed to convert world tile position to chunk tile position. Origin: {}. World Tile "
          "Pos: {}. Result: {}",
          origin, position, difference);
}

}  // namespace

std::pair<std::uint64_t, std::uint64_t> world_to_chunk_tile_position(WorldTilePosition position,
                                                                     WorldTilePosition origin) {
    // Wrapping subtraction: positions far apart must not overflow into undefined behaviour.
    const auto dx = static_cast<std::int64_t>(static_cast<std::uint64_t>(position.x) -
                                              static_cast<std::uint64_t>(origin.x));
    const auto dy = static_cast<std::int64_t>(static_cast<std::uint64_t>(position.y) -
                                              static_cast<std::uint64_t>(origin.y));
    // Position x 5 with origin x 128 gives dx = -123 and stops the program; a wrapped difference
    // above the int64 maximum also reads as negative here.
    if (dx < 0) {
        negative_difference(position, origin, dx);
    }
    if (dy < 0) {
        negative_difference(position, origin, dy);
    }
    return {static_cast<std::uint64_t>(dx), static_cast<std::uint64_t>(dy)};
}

}  // namespace quarnelis::engine
