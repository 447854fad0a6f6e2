#pragma once

#include "engine/chunk_lookup.hpp"
#include "engine/chunk_map.hpp"
#include "engine/material_tile_rules.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "engine/unsafe_tile_chunk.hpp"
#include "renderer_vulkan/fullness.hpp"

#include <cstdint>

namespace quarnelis::engine {

// The hooks of the material update, built at the start of every tick: they work on the
// tick's raw tile views and write the fullness grids through the raw fullness views the
// client built for the tick. No listener hears of these changes and no map is borrowed, so
// the worker jobs of a phase call them at the same time; they write only tiles and fullness
// cells over and beside the cells the calling job changes (see on_material_changed). Their
// lookup tables are built before the phases and only read during them.
class TickTimeMaterialHooks final : public TickMaterialHooks {
public:
    // The fullness views and the scale (one of FULLNESS_SCALES) are those passed to the
    // tick; tiles are the tick's raw tile views, which the hooks index for their lookups
    // (they also answer for any other map of views passed to them, without the index).
    TickTimeMaterialHooks(ChunkMap<renderer_vulkan::UnsafeFullnessChunk> fullness,
                          std::uint64_t fullness_scale, const ChunkMap<UnsafeTileChunk>& tiles);

    // The lookup tables point into the hooks' own maps.
    TickTimeMaterialHooks(const TickTimeMaterialHooks&) = delete;
    TickTimeMaterialHooks& operator=(const TickTimeMaterialHooks&) = delete;

    // The four operations the rules call for nearly every cell are defined below, so that
    // the update, which knows this final type, inlines them.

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
    // Runs rule(tiles) with the indexed views when tiles are those the hooks were built
    // for, which is always so during the tick.
    template <typename Rule>
    decltype(auto) with_tiles(const ChunkMap<UnsafeTileChunk>& tiles, Rule rule) const {
        if (&tiles == &tile_lookup_.map()) [[likely]] {
            return rule(tile_lookup_);
        }
        return rule(tiles);
    }

    ChunkMap<renderer_vulkan::UnsafeFullnessChunk> fullness_;
    ChunkLookup<renderer_vulkan::UnsafeFullnessChunk> fullness_lookup_;
    std::uint64_t fullness_scale_;
    ChunkLookup<UnsafeTileChunk> tile_lookup_;
};

inline void TickTimeMaterialHooks::on_material_placed(const ChunkMap<UnsafeTileChunk>&,
                                                      std::int32_t, std::int32_t, std::uint64_t,
                                                      std::uint64_t, OptionalMaterial) const {}

inline void TickTimeMaterialHooks::on_material_changed(const ChunkMap<UnsafeTileChunk>& tiles,
                                                       std::int32_t chunk_x, std::int32_t chunk_y,
                                                       std::uint64_t cell_x, std::uint64_t cell_y,
                                                       std::int64_t world_x, std::int64_t world_y,
                                                       MaterialChange change) const {
    // Both writes go through raw views without a lock. The tile is the one over the changed
    // cell (its neighbours too, when it goes) and the fullness cell covers at most that
    // tile's 8 x 8 cells. A job changes cells at most 10 cells outside its 64 x 64 block, and
    // the blocks of one phase have a whole block between them, so the tiles and fullness
    // cells of two jobs of a phase are always several tiles apart.
    with_tiles(tiles, [&](const auto& views) {
        material_tile_rules::wear_mask(views, world_x, world_y, change);
    });
    // update_fullness, with the view found through the table.
    if (const renderer_vulkan::UnsafeFullnessChunk* view =
            fullness_lookup_.lookup({chunk_x, chunk_y})) {
        view->on_material_change(renderer_vulkan::to_fullness_position(cell_x, fullness_scale_),
                                 renderer_vulkan::to_fullness_position(cell_y, fullness_scale_),
                                 change);
    }
}

inline bool TickTimeMaterialHooks::is_open(const ChunkMap<UnsafeTileChunk>& tiles,
                                           std::int64_t world_x, std::int64_t world_y) const {
    return with_tiles(tiles, [&](const auto& views) {
        return material_tile_rules::is_open(views, world_x, world_y);
    });
}

inline std::uint8_t TickTimeMaterialHooks::tile_kind_at(const ChunkMap<UnsafeTileChunk>& tiles,
                                                        std::int64_t world_x,
                                                        std::int64_t world_y) const {
    return with_tiles(tiles, [&](const auto& views) {
        return material_tile_rules::tile_kind_at(views, world_x, world_y);
    });
}

}  // namespace quarnelis::engine
