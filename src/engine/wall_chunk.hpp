#pragma once

#include "engine/chunk_map.hpp"
#include "engine/wall.hpp"
#include "engine/world_tile_position.hpp"

#include <cstdint>
#include <vector>

namespace quarnelis::engine {

// The walls of one chunk, wall (lx, ly) at lx + 128 ly.
struct WallChunk {
    std::vector<Wall> walls;
    WorldTilePosition origin;  // world tile of wall (0, 0)
    ChunkPosition position;

    // Every wall zero: none, style 0.
    explicit WallChunk(ChunkPosition position);
};

// The wall at a world tile position, or null when its chunk is missing.
Wall* wall_at(ChunkMap<WallChunk>& walls, std::int64_t x, std::int64_t y);

// Writes the wall id and restyles the wall and its four neighbours. False, with nothing
// changed, when the chunk is missing or the cell already has that id. Only restyling
// writes the style byte, so a cleared wall keeps its old one.
bool set_wall(ChunkMap<WallChunk>& walls, std::uint8_t wall_id, std::int64_t x, std::int64_t y);

// Recomputes the style of one wall from which of its four neighbours are dirt walls.
void update_wall_style(ChunkMap<WallChunk>& walls, std::int64_t x, std::int64_t y);

}  // namespace quarnelis::engine
