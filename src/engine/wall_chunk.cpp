#include "engine/wall_chunk.hpp"

#include "engine/autotile.hpp"
#include "engine/tile_chunk.hpp"

namespace quarnelis::engine {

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
    return index < chunk->walls.size() ? &chunk->walls[index] : nullptr;
}

namespace {

bool is_dirt_wall(ChunkMap<WallChunk>& walls, std::int64_t x, std::int64_t y) {
    const Wall* wall = wall_at(walls, x, y);
    return wall != nullptr && wall->wall_id == 1;
}

}  // namespace

bool set_wall(ChunkMap<WallChunk>& walls, std::uint8_t wall_id, std::int64_t x, std::int64_t y) {
    Wall* wall = wall_at(walls, x, y);
    if (wall == nullptr || wall->wall_id == wall_id) {
        return false;
    }
    wall->wall_id = wall_id;
    update_wall_style(walls, x, y);
    update_wall_style(walls, x - 1, y);
    update_wall_style(walls, x + 1, y);
    update_wall_style(walls, x, y - 1);
    update_wall_style(walls, x, y + 1);
    return true;
}

void update_wall_style(ChunkMap<WallChunk>& walls, std::int64_t x, std::int64_t y) {
    Wall* wall = wall_at(walls, x, y);
    if (wall == nullptr || wall->wall_id == 0) {
        return;
    }
    const TileStyle style = autotile::style_from_connections(
        is_dirt_wall(walls, x - 1, y), is_dirt_wall(walls, x + 1, y), is_dirt_wall(walls, x, y - 1),
        is_dirt_wall(walls, x, y + 1));
    wall->style = tile_style_column(style);
}

}  // namespace quarnelis::engine
