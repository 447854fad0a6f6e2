#pragma once

#include "engine/chunk_map.hpp"
#include "engine/listener_registry.hpp"
#include "engine/material_chunks/parallel_material_chunk_updater.hpp"
#include "engine/material_updater.hpp"
#include "engine/shared_cell.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/wall_chunk.hpp"
#include "engine/fullness.hpp"
#include "engine/perf.hpp"

#include <cstdint>

namespace quarnelis::engine {

// The world state that the simulation changes, and its tick. The tile and wall maps are
// shared: the engine's hooks keep a handle to the tile map, and the client hands handles
// to the controls and the renderer.
class Engine {
public:
    // Empty maps; the persistent hooks hold the tile map and the registry; the material
    // generator is seeded from seed.
    Engine(SharedCell<ListenerRegistry> registry, std::uint64_t seed);

    // One engine tick: the material update over every dirty block on all cores, then the
    // actions deferred in the registry, each once in queue order (actions they queue wait
    // for the next tick). fullness holds raw views of the client's fullness grids, valid
    // for this call, and fullness_scale the matching entry of FULLNESS_SCALES. The tile map
    // stays borrowed for writing throughout, so a deferred action must not borrow it.
    void tick(const SharedCell<ListenerRegistry>& registry,
              ChunkMap<engine::UnsafeFullnessChunk> fullness,
              std::uint64_t fullness_scale);

    SharedCell<ChunkMap<TileChunk>> tiles;
    SharedCell<ChunkMap<WallChunk>> walls;
    MaterialUpdater updater;
    engine::PerfCounter make_unsafe_tiles{"MakeUnsafeTiles"};
    engine::PerfCounter make_unsafe_hooks{"MakeUnsafeHooks"};
    MaterialUpdateCounters update_counters;
    // Ticks begun so far, wrapping; the first tick runs as tick 1.
    std::uint32_t ticks = 0;
};

}  // namespace quarnelis::engine
