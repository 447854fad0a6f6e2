#pragma once

#include "engine/chunk_lookup.hpp"
#include "engine/chunk_map.hpp"
#include "engine/tile.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/unsafe_slice.hpp"
#include "engine/world_tile_position.hpp"

#include <cstdint>

namespace quarnelis::engine {

// A raw per-tick view of a TileChunk: its cell pointer and length, origin and position.
// The tick builds a map of these (ChunkMap::make_unsafe) while it holds the tile map
// borrowed for writing, and the material jobs of one phase write tiles through them
// without locks: the blocks of one phase lie a whole 64-cell block (8 tiles) apart, and a
// job touches only the tiles over and beside its own cells, so no two jobs share a tile.
struct UnsafeTileChunk {
    UnsafeSlice<Tile> tiles;
    WorldTilePosition origin;
    ChunkPosition position;

    explicit UnsafeTileChunk(TileChunk& chunk)
        : tiles{chunk.tiles.data(), chunk.tiles.size()},
          origin(chunk.origin),
          position(chunk.position) {}
};

// The forms of the tile operations over the raw views. They behave like those over the
// tile map, except that a cell index beyond a view stops the program.
Tile* tile_at(const ChunkMap<UnsafeTileChunk>& views, std::int64_t x, std::int64_t y);
bool set_tile(const ChunkMap<UnsafeTileChunk>& views, TileKind kind, std::int64_t x,
              std::int64_t y);
void update_tile_style(const ChunkMap<UnsafeTileChunk>& views, std::int64_t x, std::int64_t y);

// The same over a lookup table of the views, for the hot loops of the tick.
inline Tile* tile_at(const ChunkLookup<UnsafeTileChunk>& views, std::int64_t x, std::int64_t y) {
    const UnsafeTileChunk* view = views.lookup(tile_chunk_key(x, y));
    if (view == nullptr) {
        return nullptr;
    }
    // Unsigned: a view found by the key function covers the tile, so both lie below 128.
    const std::uint64_t lx =
        static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(view->origin.x);
    const std::uint64_t ly =
        static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(view->origin.y);
    if (lx >= TILE_CHUNK_SIZE || ly >= TILE_CHUNK_SIZE) [[unlikely]] {
        // A view whose origin does not match its key: the map's form says what is wrong.
        return tile_at(views.map(), x, y);
    }
    return &view->tiles.at(lx + static_cast<std::uint64_t>(TILE_CHUNK_SIZE) * ly);
}
bool set_tile(const ChunkLookup<UnsafeTileChunk>& views, TileKind kind, std::int64_t x,
              std::int64_t y);

// Marks the tile as wholly turned into mask material: Amount with all 64 cells standing.
// Nothing when the chunk is missing.
void set_full_mask(const ChunkMap<UnsafeTileChunk>& views, std::int64_t x, std::int64_t y);

}  // namespace quarnelis::engine
