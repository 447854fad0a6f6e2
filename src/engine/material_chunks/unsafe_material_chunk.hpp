#pragma once

#include "engine/chacha_rng.hpp"
#include "engine/chunk_map.hpp"
#include "engine/chunk_material_position.hpp"
#include "engine/material_chunks/dirty_grid.hpp"
#include "engine/material_chunks/dirty_rect.hpp"
#include "engine/material_chunks/material.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_record.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "engine/unsafe_slice.hpp"
#include "engine/unsafe_tile_chunk.hpp"
#include "engine/world_material_position.hpp"
#include "engine/world_tile_position.hpp"

#include <bit>
#include <cstdint>
#include <span>

namespace quarnelis::engine {

// A raw per-tick view of a MaterialChunk: its cell pointer and length, origin and position.
// The update builds a map of these (ChunkMap::make_unsafe) before its phases and drops it
// after them. The jobs of one phase write the same cell arrays through these views
// without locks: the blocks of a phase lie at least 64 cells apart and no job writes more
// than 10 cells outside its own block, so no cell is written by two jobs at once.
//
// The cell operations take chunk-local coordinates, report every change to the tick-time
// hooks (which also receive the tile views) and mark the job's grid as described at each.
struct UnsafeMaterialChunk {
    UnsafeSlice<MaterialCell> cells;
    WorldMaterialPosition origin;
    ChunkPosition position;

    explicit UnsafeMaterialChunk(MaterialChunk& chunk)
        : cells{chunk.cells.data(), chunk.cells.size()},
          origin(chunk.origin),
          position(chunk.position) {}

    // The cell, for reading and writing. An index beyond the view stops the program;
    // coordinates below 1024 never reach it.
    MaterialCell& cell_at(std::uint64_t x, std::uint64_t y) const {
        const std::uint64_t index = x + y * MATERIAL_CHUNK_SIZE;
        if (index >= cells.size()) [[unlikely]] {
            out_of_bounds("get_material", x, y);
        }
        return cells[index];
    }
    // The same, for the update's state reset and scan, which name themselves when they
    // stop.
    MaterialCell& record_at(std::uint64_t x, std::uint64_t y) const {
        const std::uint64_t index = x + y * MATERIAL_CHUNK_SIZE;
        if (index >= cells.size()) [[unlikely]] {
            out_of_bounds("get_material_record", x, y);
        }
        return cells[index];
    }

    // The operations that report take the hooks by their static type: with the engine's
    // final tick-time hooks the compiler sees through every report.

    // Writes the word as it is, state byte included; reports and marks the cell.
    template <typename Hooks>
    void set_record(const Hooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                    std::uint64_t x, std::uint64_t y, MaterialCell word) const {
        MaterialCell& cell = cell_at(x, y);
        const MaterialCell old = cell;
        cell = word;
        report(hooks, tiles, x, y, MaterialChange::of(old.material(), word.material()));
        const WorldMaterialPosition w = world(x, y);
        grid.mark(w.x, w.y);
    }

    // Writes the material as NotUpdatedYet, reports and marks the cell; with keep_occupied
    // nothing happens where is_blocked.
    template <typename Hooks>
    void place_material(const Hooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                        std::uint64_t x, std::uint64_t y, Material material,
                        bool keep_occupied) const {
        if (keep_occupied && is_blocked(hooks, tiles, x, y)) {
            return;
        }
        set_record(hooks, tiles, grid, x, y,
                   MaterialCell::of(material, UpdateState::NotUpdatedYet));
    }

    // Exchanges two cells of this chunk. A moved material becomes AlreadyUpdated, a moved
    // empty cell the empty word. Reports a then b, and marks the cells that hold a
    // material. Always true. Forced inline: every move of the update ends here, and a call
    // costs about as much as the swap.
    template <typename Hooks>
    [[gnu::always_inline]] bool swap_records(const Hooks& hooks,
                                             const ChunkMap<UnsafeTileChunk>& tiles,
                                             DirtyGrid& grid, ChunkMaterialPosition a,
                                             ChunkMaterialPosition b) const {
        MaterialCell& cell_a = cell_at(a.x, a.y);
        MaterialCell& cell_b = cell_at(b.x, b.y);
        // The words are read once and stay in registers.
        const std::uint32_t old_a = cell_a.bits();
        const std::uint32_t old_b = cell_b.bits();
        if (&cell_a == &cell_b) [[unlikely]] {
            swap_with_itself(hooks, tiles, grid, a);
            return true;
        }
        const std::uint32_t new_a = moved(old_b);
        const std::uint32_t new_b = moved(old_a);
        cell_a.store(new_a);
        cell_b.store(new_b);
        const WorldMaterialPosition world_a = world(a.x, a.y);
        const WorldMaterialPosition world_b = world(b.x, b.y);
        // Hooks that take the swap of two different cells as one report (the engine's own)
        // get it so.
        if constexpr (requires {
                          hooks.on_materials_swapped(tiles, position.x, position.y, a, b, world_a,
                                                     world_b, old_a, old_b);
                      }) {
            hooks.on_materials_swapped(tiles, position.x, position.y, a, b, world_a, world_b,
                                       old_a, old_b);
        } else {
            report_swap(hooks, tiles, a, b, world_a, world_b, old_a, old_b, new_a, new_b);
        }
        // mark_updated of both cells, whose states are set already.
        if (MaterialCell::is_empty(new_a)) {
            if (!MaterialCell::is_empty(new_b)) {
                grid.mark(world_b.x, world_b.y);
            }
        } else if (MaterialCell::is_empty(new_b)) {
            grid.mark(world_a.x, world_a.y);
        } else {
            grid.mark_both(world_a.x, world_a.y, world_b.x, world_b.y);
        }
        return true;
    }

    // Empties the cell and reports it; marks nothing. Returns the old word.
    template <typename Hooks>
    MaterialCell take_record(const Hooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                             std::uint64_t x, std::uint64_t y) const {
        MaterialCell& cell = cell_at(x, y);
        const MaterialCell old = cell;
        cell = MaterialCell::empty();
        report(hooks, tiles, x, y, MaterialChange::of(old.material(), std::nullopt));
        return old;
    }

    // A cell that holds a material becomes AlreadyUpdated and is marked; an empty cell is
    // left alone.
    [[gnu::always_inline]] void mark_updated(DirtyGrid& grid, std::uint64_t x,
                                             std::uint64_t y) const {
        mark_if_full(grid, cell_at(x, y), world(x, y));
    }

    // True when the cell holds a material or the hooks do not find it open.
    template <typename Hooks>
    bool is_blocked(const Hooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles, std::uint64_t x,
                    std::uint64_t y) const {
        if (!cell_at(x, y).is_empty()) {
            return true;
        }
        const WorldMaterialPosition w = world(x, y);
        return !hooks.is_open(tiles, w.x, w.y);
    }

    // Masks or breaks the tile that covers the cell through the hooks.
    template <typename Hooks>
    bool mask_tile(const Hooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                   ChaCha12Rng& rng, std::uint64_t x, std::uint64_t y) const {
        const WorldTilePosition tile = world(x, y).to_tile_position();
        return hooks.mask_tile(tiles, grid, *this, rng, tile.x, tile.y);
    }
    template <typename Hooks>
    bool break_tile(const Hooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                    ChaCha12Rng& rng, std::uint64_t x, std::uint64_t y) const {
        const WorldTilePosition tile = world(x, y).to_tile_position();
        return hooks.break_tile(tiles, grid, *this, rng, tile.x, tile.y);
    }

    // Every cell that holds a material inside each rect grown by 2 cells becomes
    // NotUpdatedYet; empty cells stay as they are.
    void reset_update_states(std::span<const DirtyRect> rects) const;
    // The same for the rows first_row to last_row alone: resets that share no row share no
    // cell.
    void reset_update_states(std::span<const DirtyRect> rects, std::uint64_t first_row,
                             std::uint64_t last_row) const;
    // The same for the cells of one area (its bounds as they are, not grown) in the rows
    // first_row to last_row, leaving out those in hole; a hole whose bounds cross is none.
    void reset_area(const DirtyRect& area, const DirtyRect& hole, std::uint64_t first_row,
                    std::uint64_t last_row) const;

private:
    [[noreturn]] static void out_of_bounds(const char* caller, std::uint64_t x, std::uint64_t y);
    // The reset of the cells first to last of a row.
    static void reset_row(MaterialCell* row, std::uint64_t first, std::uint64_t last);
    WorldMaterialPosition world(std::uint64_t x, std::uint64_t y) const {
        return ChunkMaterialPosition{x, y}.to_world_position(origin);
    }
    template <typename Hooks>
    void report(const Hooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles, std::uint64_t x,
                std::uint64_t y, MaterialChange change) const {
        hooks.on_material_placed(tiles, position.x, position.y, x, y, change.new_material);
        const WorldMaterialPosition w = world(x, y);
        hooks.on_material_changed(tiles, position.x, position.y, x, y, w.x, w.y, change);
    }
    // The reports of a swap: placed for a, then b; changed for a, then b.
    template <typename Hooks>
    void report_swap(const Hooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                     ChunkMaterialPosition a, ChunkMaterialPosition b,
                     WorldMaterialPosition world_a, WorldMaterialPosition world_b,
                     std::uint32_t old_a, std::uint32_t old_b, std::uint32_t new_a,
                     std::uint32_t new_b) const {
        const auto material = [](std::uint32_t bits) {
            return std::bit_cast<MaterialCell>(bits).material();
        };
        hooks.on_material_placed(tiles, position.x, position.y, a.x, a.y, material(new_a));
        hooks.on_material_placed(tiles, position.x, position.y, b.x, b.y, material(new_b));
        hooks.on_material_changed(tiles, position.x, position.y, a.x, a.y, world_a.x, world_a.y,
                                  MaterialChange::of(material(old_a), material(new_a)));
        hooks.on_material_changed(tiles, position.x, position.y, b.x, b.y, world_b.x, world_b.y,
                                  MaterialChange::of(material(old_b), material(new_b)));
    }
    // swap_records of a cell with itself: both reports show the final word. Out of line:
    // no rule does it.
    template <typename Hooks>
    [[gnu::noinline]] void swap_with_itself(const Hooks& hooks,
                                            const ChunkMap<UnsafeTileChunk>& tiles,
                                            DirtyGrid& grid, ChunkMaterialPosition a) const {
        MaterialCell& cell = cell_at(a.x, a.y);
        const std::uint32_t old = cell.bits();
        const std::uint32_t now = moved(old);
        cell.store(now);
        const WorldMaterialPosition w = world(a.x, a.y);
        report_swap(hooks, tiles, a, a, w, w, old, old, now, now);
        mark_if_full(grid, cell, w);
    }
    // mark_updated of a cell whose world cell w is known already.
    [[gnu::always_inline]] static void mark_if_full(DirtyGrid& grid, MaterialCell& cell,
                                                    WorldMaterialPosition w) {
        if (cell.is_empty()) {
            return;
        }
        cell.state = static_cast<std::uint8_t>(UpdateState::AlreadyUpdated);
        grid.mark(w.x, w.y);
    }
    // A word moved by a swap: a material is handled for this tick, an empty cell becomes
    // the plain empty word.
    static std::uint32_t moved(std::uint32_t bits) {
        constexpr std::uint32_t EMPTY = MaterialCell::empty().bits();
        constexpr std::uint32_t UPDATED =
            std::uint32_t{static_cast<std::uint8_t>(UpdateState::AlreadyUpdated)} << 24;
        return MaterialCell::is_empty(bits) ? EMPTY : (bits & 0x00FF'FFFFu) | UPDATED;
    }
};

}  // namespace quarnelis::engine
