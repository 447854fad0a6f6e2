#pragma once

#include "engine/chunk_map.hpp"
#include "engine/fullness.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/wall_chunk.hpp"

namespace quarnelis::renderer_vulkan {

// The world as a frame's layers read it, borrowed for the one frame (the main loop holds
// the maps' borrows around the render call). Nothing changes them while the frame runs, so
// a layer's rows may read them on any worker.
struct WorldMaps {
    const engine::ChunkMap<engine::TileChunk>& tiles;
    const engine::ChunkMap<engine::WallChunk>& walls;
    const engine::FullnessMap& fullness;
    const engine::ChunkMap<engine::MaterialChunk>& materials;
};

}  // namespace quarnelis::renderer_vulkan
