/*
 * Benchmarks build their scenes with this hooks object to time the cell operations, the rules and
 * the scan without any tile or fullness work. They also derive from it to replace only the hooks a
 * case needs, as the tile-and-fullness variant does. Placements and changes are dropped, every
 * tile kind reads as 0, and both tile hooks report false.
 */
#pragma once

#include "engine/chacha_rng.hpp"
#include "engine/chunk_map.hpp"
#include "engine/material_chunks/dirty_grid.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"
#include "engine/unsafe_tile_chunk.hpp"

#include <cstdint>

namespace quarnelis::engine::bench {

// Tick-time hooks that do nothing and find every cell open: what the cell operations, the
// rules and the scan cost around the hooks.
struct NoHooks : TickMaterialHooks {
    void on_material_placed(const ChunkMap<UnsafeTileChunk>&, std::int32_t, std::int32_t,
                            std::uint64_t, std::uint64_t, OptionalMaterial) const override {}
    void on_material_changed(const ChunkMap<UnsafeTileChunk>&, std::int32_t, std::int32_t,
                             std::uint64_t, std::uint64_t, std::int64_t, std::int64_t,
                             MaterialChange) const override {}
    // Every position answers open whatever tile map is passed in, so no rule is ever held back by
    // tiles.
    bool is_open(const ChunkMap<UnsafeTileChunk>&, std::int64_t, std::int64_t) const override {
        return true;
    }
    std::uint8_t tile_kind_at(const ChunkMap<UnsafeTileChunk>&, std::int64_t,
                              std::int64_t) const override {
        return 0;
    }
    // Both tile hooks leave the dirty grid, the chunk view and the generator untouched, so no
    // random numbers are drawn on their behalf.
    bool break_tile(const ChunkMap<UnsafeTileChunk>&, DirtyGrid&, const UnsafeMaterialChunk&,
                    ChaCha12Rng&, std::int64_t, std::int64_t) const override {
        return false;
    }
    bool mask_tile(const ChunkMap<UnsafeTileChunk>&, DirtyGrid&, const UnsafeMaterialChunk&,
                   ChaCha12Rng&, std::int64_t, std::int64_t) const override {
        return false;
    }
};

}  // namespace quarnelis::engine::bench
