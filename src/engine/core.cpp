/*
 * Builds the engine's shared tile and wall maps and runs one tick. The tile map is borrowed for
 * writing, raw views of its chunks and the tick-time hooks are built over it, the material chunks
 * are updated, and then the registry's deferred actions run against the updater.
 */
#include "engine/core.hpp"

#include "engine/persistent_material_hooks.hpp"
#include "engine/tick_time_material_hooks.hpp"
#include "engine/unsafe_tile_chunk.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace quarnelis::engine {

Engine::Engine(SharedCell<ListenerRegistry> registry, std::uint64_t seed)
    : tiles(SharedCell<ChunkMap<TileChunk>>::make(tile_chunk_key, 2)),
      walls(SharedCell<ChunkMap<WallChunk>>::make(tile_chunk_key, 2)),
      updater(std::make_unique<PersistentMaterialHooks>(tiles, std::move(registry)), seed) {}

void Engine::tick(const SharedCell<ListenerRegistry>& registry,
                  ChunkMap<engine::UnsafeFullnessChunk> fullness,
                  std::uint64_t fullness_scale) {
    ++ticks;
    // Held until the tick ends: the raw tile views point into the map's chunks.
    const auto tile_map = tiles.borrow_mut();

    make_unsafe_tiles.start();
    ChunkMap<TileChunk>& tile_chunks = *tile_map;
    make_unsafe_tiles.stop();

    {
        // The tile views come first: the hooks index them.
        const auto tile_views = ChunkMap<UnsafeTileChunk>::make_unsafe(tile_chunks);

        make_unsafe_hooks.start();
        const TickTimeMaterialHooks hooks(std::move(fullness), fullness_scale, tile_views);
        make_unsafe_hooks.stop();

        update_material_chunks(updater.chunks, hooks, ticks, tile_views, update_counters);
    }

    // std::exchange empties the registry's queue before any action runs, so anything an action
    // queues lands in the fresh queue for the next tick. The temporary registry borrow ends with
    // this statement.
    std::vector<DeferredAction> actions =
        std::exchange(registry.borrow_mut()->deferred_actions, {});
    for (DeferredAction& action : actions) {
        action(updater);
    }
}

}  // namespace quarnelis::engine
