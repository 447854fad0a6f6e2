#pragma once

#include "engine/chunk_map.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "renderer_vulkan/fullness.hpp"

#include <cstdint>

namespace quarnelis::engine {

// The hooks of the material update, built at the start of every tick: they work on the
// tick's raw tile views and write the fullness grids through the raw fullness views the
// client built for the tick. No listener hears of these changes and no map is borrowed, so
// the worker jobs of a phase call them at the same time; they write only tiles and fullness
// cells over and beside the cells the calling job changes (see on_material_changed).
class TickTimeMaterialHooks final : public TickMaterialHooks {
public:
    // The views and the scale (one of FULLNESS_SCALES) are those passed to the tick.
    TickTimeMaterialHooks(ChunkMap<renderer_vulkan::UnsafeFullnessChunk> fullness,
                          std::uint64_t fullness_scale);

    // Nothing: nobody listens during the tick.
    void on_material_placed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                            std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                            OptionalMaterial material) const override;
    // Wears down a masked tile whose mask cell went, then updates the fullness cell.
    void on_material_changed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                             std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                             std::int64_t world_x, std::int64_t world_y,
                             MaterialChange change) const override;
    // The tile test alone; the placement filters are not asked during the tick.
    bool is_open(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                 std::int64_t world_y) const override;
    std::uint8_t tile_kind_at(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                              std::int64_t world_y) const override;
    // Turns a non-empty tile into Empty and fills its empty open cells with random dirt
    // through the view; true when it broke the tile.
    bool break_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                    const UnsafeMaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                    std::int64_t tile_y) const override;
    // Masks an unmasked, non-empty tile with all 64 cells standing; a Wood or Stone tile
    // also gets its 64 cells overwritten with the matching mask material. True when it
    // masked the tile.
    bool mask_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                   const UnsafeMaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                   std::int64_t tile_y) const override;

private:
    ChunkMap<renderer_vulkan::UnsafeFullnessChunk> fullness_;
    std::uint64_t fullness_scale_;
};

}  // namespace quarnelis::engine
