#pragma once

#include "engine/chunk_map.hpp"
#include "engine/listener_registry.hpp"
#include "engine/material_chunks/material_hooks.hpp"
#include "engine/shared_cell.hpp"
#include "engine/tile_chunk.hpp"

#include <cstdint>

namespace quarnelis::engine {

// The hooks for edits made on the main thread outside the tick: they work on the shared
// tile map and tell the listeners of the registry. Each call borrows the tile map only for
// its own step and never while a listener runs, so a listener may use the map itself.
class PersistentMaterialHooks final : public MaterialHooks {
public:
    PersistentMaterialHooks(SharedCell<ChunkMap<TileChunk>> tiles,
                            SharedCell<ListenerRegistry> registry);

    // Walks material_placed_listeners.
    void on_material_placed(std::int32_t chunk_x, std::int32_t chunk_y, std::uint64_t cell_x,
                            std::uint64_t cell_y, OptionalMaterial material) override;
    // Wears down a masked tile whose mask cell went, then walks material_changed_listeners.
    void on_material_changed(std::int32_t chunk_x, std::int32_t chunk_y, std::uint64_t cell_x,
                             std::uint64_t cell_y, std::int64_t world_x, std::int64_t world_y,
                             MaterialChange change) override;
    // False when a placement filter vetoes the cell, otherwise the tile test.
    bool is_open(std::int64_t world_x, std::int64_t world_y) override;
    std::uint8_t tile_kind_at(std::int64_t world_x, std::int64_t world_y) override;
    // Turns a non-empty tile into Empty and fills its empty open cells with random dirt;
    // then tells tile_broken_listeners (only when it broke the tile) and walks
    // tile_break_filters (always). True when it broke the tile.
    bool break_tile(MaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                    std::int64_t tile_y) override;
    // Masks an unmasked, non-empty tile with all 64 cells standing; a Wood or Stone tile
    // also gets its 64 cells overwritten with the matching mask material. True when it
    // masked the tile.
    bool mask_tile(MaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                   std::int64_t tile_y) override;

private:
    SharedCell<ChunkMap<TileChunk>> tiles_;
    SharedCell<ListenerRegistry> registry_;
};

}  // namespace quarnelis::engine
