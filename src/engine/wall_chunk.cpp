/*
 * Holds the walls of one chunk, in the same 128 × 128 layout as the tiles. wall_at finds a wall by
 * world position, and set_wall and update_wall_style hand the work to the autotile rules.
 */
#include "engine/wall_chunk.hpp"

#include "engine/autotile.hpp"
#include "engine/tile_chunk.hpp"

namespace quarnelis::engine {

// The origin is computed in 64 bits, as for tile chunks, so the multiply cannot overflow.
WallChunk::WallChunk(ChunkPosition position)
    : walls(TILE_CHUNK_CELLS),
      origin{std::int64_t{position.x} * TILE_CHUNK_SIZE,
             std::int64_t{position.y} * TILE_CHUNK_SIZE},
      position(position) {}

Wall* wall_at(ChunkMap<WallChunk>& walls, std::int64_t x, std::int64_t y) {
    WallChunk* chunk = walls.get(x, y);
    if (chunk == nullptr) {
        return nullptr;
    }
    const auto [lx, ly] = world_to_chunk_tile_position({x, y}, chunk->origin);
    const std::uint64_t index = lx + static_cast<std::uint64_t>(TILE_CHUNK_SIZE) * ly;
    // An index past the vector, from a chunk whose origin does not cover the position, gives null.
    return index < chunk->walls.size() ? &chunk->walls[index] : nullptr;
}

bool set_wall(ChunkMap<WallChunk>& walls, std::uint8_t wall_id, std::int64_t x, std::int64_t y) {
    return autotile::set_wall(walls, wall_id, x, y);
}

void update_wall_style(ChunkMap<WallChunk>& walls, std::int64_t x, std::int64_t y) {
    autotile::update_wall_style(walls, x, y);
}

}  // namespace quarnelis::engine
