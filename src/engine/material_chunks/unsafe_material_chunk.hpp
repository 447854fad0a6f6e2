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

    // Writes the word as it is, state byte included; reports and marks the cell.
    void set_record(const TickMaterialHooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                    DirtyGrid& grid, std::uint64_t x, std::uint64_t y, MaterialCell word) const;

    // Writes the material as NotUpdatedYet, reports and marks the cell; with keep_occupied
    // nothing happens where is_blocked.
    void place_material(const TickMaterialHooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                        DirtyGrid& grid, std::uint64_t x, std::uint64_t y, Material material,
                        bool keep_occupied) const;

    // Exchanges two cells of this chunk. A moved material becomes AlreadyUpdated, a moved
    // empty cell the empty word. Reports a then b, and marks the cells that hold a
    // material. Always true.
    bool swap_records(const TickMaterialHooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                      DirtyGrid& grid, ChunkMaterialPosition a, ChunkMaterialPosition b) const;

    // Empties the cell and reports it; marks nothing. Returns the old word.
    MaterialCell take_record(const TickMaterialHooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                             std::uint64_t x, std::uint64_t y) const;

    // A cell that holds a material becomes AlreadyUpdated and is marked; an empty cell is
    // left alone.
    void mark_updated(DirtyGrid& grid, std::uint64_t x, std::uint64_t y) const;

    // True when the cell holds a material or the hooks do not find it open.
    bool is_blocked(const TickMaterialHooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                    std::uint64_t x, std::uint64_t y) const;

    // Masks or breaks the tile that covers the cell through the hooks.
    bool mask_tile(const TickMaterialHooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                   DirtyGrid& grid, ChaCha12Rng& rng, std::uint64_t x, std::uint64_t y) const;
    bool break_tile(const TickMaterialHooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                    DirtyGrid& grid, ChaCha12Rng& rng, std::uint64_t x, std::uint64_t y) const;

    // Every cell that holds a material inside each rect grown by 2 cells becomes
    // NotUpdatedYet; empty cells stay as they are.
    void reset_update_states(std::span<const DirtyRect> rects) const;

private:
    [[noreturn]] static void out_of_bounds(const char* caller, std::uint64_t x, std::uint64_t y);
    WorldMaterialPosition world(std::uint64_t x, std::uint64_t y) const {
        return ChunkMaterialPosition{x, y}.to_world_position(origin);
    }
    void report(const TickMaterialHooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
                std::uint64_t x, std::uint64_t y, MaterialChange change) const;
};

}  // namespace quarnelis::engine
