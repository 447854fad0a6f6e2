/*
 * Implements the material hooks for edits outside the tick, tying material cells to the shared
 * tile map and the listener registry. A material change first wears down a masked tile through
 * material_tile_rules, then reaches the change listeners; is_open asks the placement filters
 * before the tile rule. break_tile and mask_tile change the tile under a short mutable borrow,
 * drop it, and only then write the tile's 64 cells through the chunk's set_material, which calls
 * back into these hooks.
 */
#include "engine/persistent_material_hooks.hpp"

#include "engine/chunk_material_position.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_kind.hpp"
#include "engine/material_tile_rules.hpp"

#include <utility>

namespace quarnelis::engine {

namespace {

using material_tile_rules::CELLS_PER_TILE;

// Writes one material per cell of a tile, rows outer, through the chunk's editing
// operation; next() gives each cell's material.
template <typename Next>
void fill_tile(MaterialHooks& hooks, MaterialChunk& chunk, std::int64_t tile_x,
               std::int64_t tile_y, bool keep_occupied, Next next) {
    // The tile's first cell: tile (3, -1) is world cell (24, -8), taken relative to the chunk
    // origin; the whole 8 x 8 block is expected to lie in this chunk.
    const ChunkMaterialPosition first = world_to_chunk_material_position(
        {CELLS_PER_TILE * tile_x, CELLS_PER_TILE * tile_y}, chunk.origin);
    for (std::uint64_t y = first.y; y < first.y + CELLS_PER_TILE; ++y) {
        for (std::uint64_t x = first.x; x < first.x + CELLS_PER_TILE; ++x) {
            // next() runs once per write, 64 times in all, so break_tile draws fresh dirt for each
            // cell; keep_occupied is true from break_tile and false from mask_tile.
            chunk.set_material(hooks, next(), x, y, keep_occupied);
        }
    }
}

}  // namespace

PersistentMaterialHooks::PersistentMaterialHooks(SharedCell<ChunkMap<TileChunk>> tiles,
                                                 SharedCell<ListenerRegistry> registry)
    : tiles_(std::move(tiles)), registry_(std::move(registry)) {}

void PersistentMaterialHooks::on_material_placed(std::int32_t chunk_x, std::int32_t chunk_y,
                                                 std::uint64_t cell_x, std::uint64_t cell_y,
                                                 OptionalMaterial material) {
    // Placements only reach the listeners; they do no tile work.
    walk_listeners(registry_, &ListenerRegistry::material_placed_listeners, chunk_x, chunk_y,
                   cell_x, cell_y, material);
}

void PersistentMaterialHooks::on_material_changed(std::int32_t chunk_x, std::int32_t chunk_y,
                                                  std::uint64_t cell_x, std::uint64_t cell_y,
                                                  std::int64_t world_x, std::int64_t world_y,
                                                  MaterialChange change) {
    {
        // The braces end the mutable borrow before walk_listeners runs.
        const auto tiles = tiles_.borrow_mut();
        // May empty the tile when its last mask cell goes.
        material_tile_rules::wear_mask(*tiles, world_x, world_y, change);
    }
    walk_listeners(registry_, &ListenerRegistry::material_changed_listeners, chunk_x, chunk_y,
                   cell_x, cell_y, world_x, world_y, change);
}

bool PersistentMaterialHooks::is_open(std::int64_t world_x, std::int64_t world_y) {
    // A veto returns before the tile map is borrowed at all.
    if (!walk_filters(registry_, &ListenerRegistry::placement_filters, world_x, world_y)) {
        return false;
    }
    // A shared borrow: the test only reads tiles.
    const auto tiles = tiles_.borrow();
    return material_tile_rules::is_open(*tiles, world_x, world_y);
}

std::uint8_t PersistentMaterialHooks::tile_kind_at(std::int64_t world_x, std::int64_t world_y) {
    const auto tiles = tiles_.borrow();
    return material_tile_rules::tile_kind_at(*tiles, world_x, world_y);
}

bool PersistentMaterialHooks::break_tile(MaterialChunk& chunk, ChaCha12Rng& rng,
                                         std::int64_t tile_x, std::int64_t tile_y) {
    // Kept outside the block so the decision outlives the borrow.
    bool broken = false;
    {
        const auto tiles = tiles_.borrow_mut();
        const Tile* tile = tile_at(*tiles, tile_x, tile_y);
        // With no tile chunk or an Empty tile nothing changes and broken stays false, but the
        // break filters below still run.
        if (tile != nullptr && tile->tile_type.kind != TileKind::Empty) {
            set_tile(*tiles, TileKind::Empty, tile_x, tile_y);
            broken = true;
        }
    }
    if (broken) {
        // The tile map is released: each cell write asks is_open and may wear a mask.
        fill_tile(*this, chunk, tile_x, tile_y, true,
                  [&rng] { return random_material(MaterialKind::Dirt, rng); });
        walk_listeners(registry_, &ListenerRegistry::tile_broken_listeners,
                       static_cast<MaterialHooks&>(*this), chunk, rng, tile_x, tile_y);
    }
    // Runs whether or not a tile broke; its result does not change what break_tile returns.
    walk_filters(registry_, &ListenerRegistry::tile_break_filters,
                 static_cast<MaterialHooks&>(*this), chunk, rng, tile_x, tile_y);
    return broken;
}

bool PersistentMaterialHooks::mask_tile(MaterialChunk& chunk, ChaCha12Rng&, std::int64_t tile_x,
                                        std::int64_t tile_y) {
    TileKind kind;
    {
        const auto tiles = tiles_.borrow_mut();
        Tile* tile = tile_at(*tiles, tile_x, tile_y);
        // An already masked tile is refused, so its remaining count is not reset to 64.
        if (tile == nullptr || tile->masked.is_masked() || tile->tile_type.kind == TileKind::Empty) {
            return false;
        }
        // One per cell of the 8 x 8 tile; wear_mask empties the tile at the loss of the 64th mask
        // cell.
        tile->masked = Masked::amount(64);
        // Copied out, since the tile pointer is not used once the borrow ends.
        kind = tile->tile_type.kind;
    }
    const std::optional<Material> mask = material_tile_rules::mask_material(kind);
    // Other kinds stay masked at 64 with their cells untouched, and still count as masked.
    if (!mask) {
        return true;
    }
    fill_tile(*this, chunk, tile_x, tile_y, false, [&mask] { return *mask; });
    return true;
}

}  // namespace quarnelis::engine
