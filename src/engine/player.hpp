#pragma once

#include "engine/chunk_map.hpp"
#include "engine/material_chunks/material.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/world_material_position.hpp"

#include <cstdint>
#include <optional>

namespace quarnelis::engine {

// What stops the player's body at a point; a point without one is free.
enum class Blocker : std::uint8_t { Tile, Material };

// The body in pixels. Collision samples it as an upper half (rows 0 to 45) and a lower
// half (rows 46 to 91).
inline constexpr int PLAYER_WIDTH = 48;
inline constexpr int PLAYER_HEIGHT = 92;
inline constexpr int PLAYER_UPPER_ROWS = 46;

// Whether a material stops the body: powders, stone, the mask materials and smoke do;
// liquids, methane, fire and sparks do not.
bool material_blocks(MaterialTag tag);

// What is at a pixel point: a solid tile (Dirt, Grass, Wood or Stone, masked or not),
// else a blocking material cell. Missing chunks, Empty tiles, torches and empty cells are
// free.
std::optional<Blocker> colliding_at(double px, double py, const ChunkMap<TileChunk>& tiles,
                                    const ChunkMap<MaterialChunk>& materials);

// The first blocked point of the body with its top-left corner at position, testing the
// points (x + i, y + j) row by row from j = 0, each row from i = 0; free if none.
std::optional<Blocker> any_colliding(WorldPosition position,
                                     const ChunkMap<TileChunk>& world_tiles,
                                     const ChunkMap<MaterialChunk>& materials);

// The player's body: falls, lands, jumps, walks and climbs, one step per tick.
struct Player {
    WorldPosition position;   // top-left corner of the body
    double velocity_y = 0.0;  // pixels per tick, positive downward
    bool left = false;        // walk-left input
    bool right = false;       // walk-right input
    bool jump = false;
    bool down = false;  // the move-down input; the step does not read it
    bool on_ground = false;

    // One step against the tile map and the material chunks. When the body walks into a
    // step it prints its position and the free position above the obstacle to standard
    // output; a material step of up to 32 pixels is climbed at once ("Moved"), a tile step
    // is hopped over.
    void update(const ChunkMap<TileChunk>& tiles, const ChunkMap<MaterialChunk>& materials);
};

}  // namespace quarnelis::engine
