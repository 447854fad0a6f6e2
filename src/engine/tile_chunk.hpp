#pragma once

#include "engine/chunk_map.hpp"
#include "engine/tile.hpp"
#include "engine/world_tile_position.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarnelis::engine {

// Tiles per chunk: 128 x 128.
inline constexpr std::size_t TILE_CHUNK_CELLS = 16384;

// The tiles of one chunk, tile (lx, ly) at lx + 128 ly.
struct TileChunk {
    std::vector<Tile> tiles;
    WorldTilePosition origin;  // world tile of tile (0, 0)
    ChunkPosition position;

    // Every tile zero: Empty, style 0, not masked.
    explicit TileChunk(ChunkPosition position);
};

// The tile at a world tile position, or null when its chunk is missing (or, for a chunk
// stored under a key that does not match its origin, when it has no such cell).
Tile* tile_at(ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y);
const Tile* tile_at(const ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y);

// Puts a tile of the given kind (variant 0, not masked) and restyles it and its four
// neighbours. False, with nothing changed, when the chunk is missing or the tile already
// has that kind.
bool set_tile(ChunkMap<TileChunk>& tiles, TileKind kind, std::int64_t x, std::int64_t y);

// Recomputes the variant and style of one solid tile from its neighbours.
void update_tile_style(ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y);

}  // namespace quarnelis::engine
