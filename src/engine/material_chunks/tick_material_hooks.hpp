#pragma once

#include "engine/chacha_rng.hpp"
#include "engine/chunk_map.hpp"
#include "engine/material_chunks/material.hpp"

#include <cstdint>

namespace quarnelis::engine {

struct DirtyGrid;
struct UnsafeMaterialChunk;
struct UnsafeTileChunk;

// The operations through which the material update reports every cell change during a
// tick, and asks about and changes the tiles over cells. Each call also receives the tick's
// raw tile views. The set does not change during the tick and is called from the worker
// jobs of a phase at the same time; the calls are const for that reason, and an
// implementation writes only through the raw views, whose jobs never share a tile or a
// fullness cell. It is called for every cell change in the update, so each operation is
// one indirect call and must not allocate.
class TickMaterialHooks {
public:
    virtual ~TickMaterialHooks() = default;

    virtual void on_material_placed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                                    std::int32_t chunk_y, std::uint64_t cell_x,
                                    std::uint64_t cell_y, OptionalMaterial material) const = 0;
    virtual void on_material_changed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                                     std::int32_t chunk_y, std::uint64_t cell_x,
                                     std::uint64_t cell_y, std::int64_t world_x,
                                     std::int64_t world_y, MaterialChange change) const = 0;
    virtual bool is_open(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                         std::int64_t world_y) const = 0;
    virtual std::uint8_t tile_kind_at(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                                      std::int64_t world_y) const = 0;
    // Break or mask the tile; the cells they write go through chunk with these same hooks,
    // marking the calling job's grid.
    virtual bool break_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                            const UnsafeMaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                            std::int64_t tile_y) const = 0;
    virtual bool mask_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                           const UnsafeMaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                           std::int64_t tile_y) const = 0;

protected:
    TickMaterialHooks() = default;
    TickMaterialHooks(const TickMaterialHooks&) = default;
    TickMaterialHooks& operator=(const TickMaterialHooks&) = default;
};

}  // namespace quarnelis::engine
