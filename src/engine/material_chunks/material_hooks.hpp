#pragma once

#include "engine/chacha_rng.hpp"
#include "engine/material_chunks/material.hpp"

#include <cstdint>

namespace quarnelis::engine {

struct MaterialChunk;

// The operations through which a material change made outside the tick (the editing
// controls) reaches the tiles and the listeners. Called on the main thread only, one call
// at a time. Chunk positions are the chunk's key, cell positions chunk-local, world and
// tile positions in world cells and world tiles.
class MaterialHooks {
public:
    virtual ~MaterialHooks() = default;

    virtual void on_material_placed(std::int32_t chunk_x, std::int32_t chunk_y,
                                    std::uint64_t cell_x, std::uint64_t cell_y,
                                    OptionalMaterial material) = 0;
    virtual void on_material_changed(std::int32_t chunk_x, std::int32_t chunk_y,
                                     std::uint64_t cell_x, std::uint64_t cell_y,
                                     std::int64_t world_x, std::int64_t world_y,
                                     MaterialChange change) = 0;
    // Whether material may stand in the world cell, as far as the tile over it allows.
    virtual bool is_open(std::int64_t world_x, std::int64_t world_y) = 0;
    // The TileKind value of the tile over the cell, MISSING_TILE_KIND without a tile chunk.
    virtual std::uint8_t tile_kind_at(std::int64_t world_x, std::int64_t world_y) = 0;
    // Break or mask the tile; the cells they write go into chunk through these same hooks.
    virtual bool break_tile(MaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                            std::int64_t tile_y) = 0;
    virtual bool mask_tile(MaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                           std::int64_t tile_y) = 0;

protected:
    MaterialHooks() = default;
    MaterialHooks(const MaterialHooks&) = default;
    MaterialHooks& operator=(const MaterialHooks&) = default;
};

}  // namespace quarnelis::engine
