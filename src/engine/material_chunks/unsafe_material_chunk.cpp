#include "engine/material_chunks/unsafe_material_chunk.hpp"

#include "engine/fatal.hpp"

#include <algorithm>

namespace quarnelis::engine {

namespace {

// A word moved by a swap: a material is handled for this tick, an empty cell becomes the
// plain empty word.
MaterialCell moved(MaterialCell word) {
    return word.is_empty() ? MaterialCell::empty()
                           : MaterialCell::of(word.mat, UpdateState::AlreadyUpdated);
}

}  // namespace

void UnsafeMaterialChunk::out_of_bounds(const char* caller, std::uint64_t x, std::uint64_t y) {
    fatal("{} called with out of bounds position: {}", caller, ChunkMaterialPosition{x, y});
}

void UnsafeMaterialChunk::report(const TickMaterialHooks& hooks,
                                 const ChunkMap<UnsafeTileChunk>& tiles, std::uint64_t x,
                                 std::uint64_t y, MaterialChange change) const {
    hooks.on_material_placed(tiles, position.x, position.y, x, y, change.new_material);
    const WorldMaterialPosition w = world(x, y);
    hooks.on_material_changed(tiles, position.x, position.y, x, y, w.x, w.y, change);
}

void UnsafeMaterialChunk::set_record(const TickMaterialHooks& hooks,
                                     const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                                     std::uint64_t x, std::uint64_t y, MaterialCell word) const {
    MaterialCell& cell = cell_at(x, y);
    const MaterialCell old = cell;
    cell = word;
    report(hooks, tiles, x, y, MaterialChange::of(old.material(), word.material()));
    const WorldMaterialPosition w = world(x, y);
    grid.mark(w.x, w.y);
}

void UnsafeMaterialChunk::place_material(const TickMaterialHooks& hooks,
                                         const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                                         std::uint64_t x, std::uint64_t y, Material material,
                                         bool keep_occupied) const {
    if (keep_occupied && is_blocked(hooks, tiles, x, y)) {
        return;
    }
    set_record(hooks, tiles, grid, x, y, MaterialCell::of(material, UpdateState::NotUpdatedYet));
}

bool UnsafeMaterialChunk::swap_records(const TickMaterialHooks& hooks,
                                       const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                                       ChunkMaterialPosition a, ChunkMaterialPosition b) const {
    MaterialCell& cell_a = cell_at(a.x, a.y);
    MaterialCell& cell_b = cell_at(b.x, b.y);
    const MaterialCell old_a = cell_a;
    const MaterialCell old_b = cell_b;
    cell_a = moved(old_b);
    cell_b = moved(old_a);
    // Read back: with a and b the same cell, both reports show the final word.
    const OptionalMaterial new_a = cell_a.material();
    const OptionalMaterial new_b = cell_b.material();
    hooks.on_material_placed(tiles, position.x, position.y, a.x, a.y, new_a);
    hooks.on_material_placed(tiles, position.x, position.y, b.x, b.y, new_b);
    const WorldMaterialPosition world_a = world(a.x, a.y);
    const WorldMaterialPosition world_b = world(b.x, b.y);
    hooks.on_material_changed(tiles, position.x, position.y, a.x, a.y, world_a.x, world_a.y,
                              MaterialChange::of(old_a.material(), new_a));
    hooks.on_material_changed(tiles, position.x, position.y, b.x, b.y, world_b.x, world_b.y,
                              MaterialChange::of(old_b.material(), new_b));
    mark_updated(grid, a.x, a.y);
    mark_updated(grid, b.x, b.y);
    return true;
}

MaterialCell UnsafeMaterialChunk::take_record(const TickMaterialHooks& hooks,
                                              const ChunkMap<UnsafeTileChunk>& tiles,
                                              std::uint64_t x, std::uint64_t y) const {
    MaterialCell& cell = cell_at(x, y);
    const MaterialCell old = cell;
    cell = MaterialCell::empty();
    report(hooks, tiles, x, y, MaterialChange::of(old.material(), std::nullopt));
    return old;
}

void UnsafeMaterialChunk::mark_updated(DirtyGrid& grid, std::uint64_t x, std::uint64_t y) const {
    MaterialCell& cell = cell_at(x, y);
    if (cell.is_empty()) {
        return;
    }
    cell.state = static_cast<std::uint8_t>(UpdateState::AlreadyUpdated);
    const WorldMaterialPosition w = world(x, y);
    grid.mark(w.x, w.y);
}

bool UnsafeMaterialChunk::is_blocked(const TickMaterialHooks& hooks,
                                     const ChunkMap<UnsafeTileChunk>& tiles, std::uint64_t x,
                                     std::uint64_t y) const {
    if (!cell_at(x, y).is_empty()) {
        return true;
    }
    const WorldMaterialPosition w = world(x, y);
    return !hooks.is_open(tiles, w.x, w.y);
}

bool UnsafeMaterialChunk::mask_tile(const TickMaterialHooks& hooks,
                                    const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                                    ChaCha12Rng& rng, std::uint64_t x, std::uint64_t y) const {
    const WorldTilePosition tile = world(x, y).to_tile_position();
    return hooks.mask_tile(tiles, grid, *this, rng, tile.x, tile.y);
}

bool UnsafeMaterialChunk::break_tile(const TickMaterialHooks& hooks,
                                     const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                                     ChaCha12Rng& rng, std::uint64_t x, std::uint64_t y) const {
    const WorldTilePosition tile = world(x, y).to_tile_position();
    return hooks.break_tile(tiles, grid, *this, rng, tile.x, tile.y);
}

void UnsafeMaterialChunk::reset_update_states(std::span<const DirtyRect> rects) const {
    constexpr auto NOT_UPDATED = static_cast<std::uint8_t>(UpdateState::NotUpdatedYet);
    for (const DirtyRect& dirty : rects) {
        const DirtyRect rect = dirty.grown();
        if (rect.min_x > rect.max_x) {
            continue;
        }
        for (std::uint64_t y = rect.min_y; y <= rect.max_y; ++y) {
            // One bounds test per row instead of per cell; past the end, stop at the first
            // cell beyond the view as a cell-by-cell walk would.
            const std::uint64_t row_start = y * MATERIAL_CHUNK_SIZE;
            if (row_start + rect.max_x >= cells.size()) {
                record_at(std::max(rect.min_x, cells.size() - std::min(row_start, cells.size())),
                          y);
            }
            MaterialCell* row = cells.data() + row_start;
            // Branch-free: full and empty cells lie mixed in every row.
            for (std::uint64_t x = rect.min_x; x <= rect.max_x; ++x) {
                const std::uint8_t state = row[x].state;
                row[x].state = state == MaterialCell::EMPTY_STATE ? state : NOT_UPDATED;
            }
        }
    }
}

}  // namespace quarnelis::engine
