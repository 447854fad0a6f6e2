/*
 * Holds the cells of one chunk and finds a tile by its world position. set_tile and
 * update_tile_style hand the work straight to the autotile rules.
 */
#include "engine/tile_chunk.hpp"

#include "engine/autotile.hpp"

namespace quarnelis::engine {

// The origin is computed in 64 bits, so the chunk coordinate times 128 cannot overflow a 32-bit
// value.
TileChunk::TileChunk(ChunkPosition position)
    : tiles(TILE_CHUNK_CELLS),
      origin{std::int64_t{position.x} * TILE_CHUNK_SIZE,
             std::int64_t{position.y} * TILE_CHUNK_SIZE},
      position(position) {}

namespace {

// Shared by the const and the mutable lookup.
template <typename Chunk>
auto find_tile(Chunk* chunk, std::int64_t x, std::int64_t y) -> decltype(chunk->tiles.data()) {
    // The return type follows the constness of Chunk. This lets one body serve both tile_at
    // overloads.
    if (chunk == nullptr) {
        return nullptr;
    }
    const auto [lx, ly] = world_to_chunk_tile_position({x, y}, chunk->origin);
    // For example, local position (5, 2) gives 5 + 128 × 2 = 261.
    const std::uint64_t index = lx + static_cast<std::uint64_t>(TILE_CHUNK_SIZE) * ly;
    // A chunk whose origin does not cover (x, y) gives an index past the vector. In that case the
    // result is null, not a stray read.
    return index < chunk->tiles.size() ? &chunk->tiles[index] : nullptr;
}

}  // namespace

Tile* tile_at(ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y) {
    return find_tile(tiles.get(x, y), x, y);
}

const Tile* tile_at(const ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y) {
    return find_tile(tiles.get(x, y), x, y);
}

bool set_tile(ChunkMap<TileChunk>& tiles, TileKind kind, std::int64_t x, std::int64_t y) {
    return autotile::set_tile(tiles, kind, x, y);
}

void update_tile_style(ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y) {
    autotile::update_tile_style(tiles, x, y);
}

}  // namespace quarnelis::engine
