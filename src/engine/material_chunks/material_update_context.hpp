#pragma once

#include "engine/chacha_rng.hpp"
#include "engine/chunk_map.hpp"
#include "engine/chunk_material_position.hpp"
#include "engine/material_chunks/dirty_grid.hpp"
#include "engine/material_chunks/material.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_record.hpp"
#include "engine/material_chunks/material_views.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"
#include "engine/unsafe_tile_chunk.hpp"
#include "engine/world_material_position.hpp"

#include <concepts>
#include <cstdint>
#include <utility>

namespace quarnelis::engine {

// Everything the material rules may do to the world during one update job, and the only
// way they reach it: reading cells anywhere, writing, moving and swapping cells across
// chunk borders, drawing random numbers, asking about and changing the tiles over cells,
// and marking cells dirty or updated. The rules name their own cell by chunk-local
// coordinates in the job's chunk and every other cell by world cell coordinates.
//
// One context per job, used on the job's worker thread only. It writes cells of the job's
// chunk and, near its borders, of the neighbouring chunks through the raw views while other
// jobs of the same phase write elsewhere in the same arrays (the phases keep the jobs at
// least 64 cells apart and no rule reaches further than 10 cells from its block).
//
// A world cell whose chunk has no view is "without chunk": reads give no material,
// is_blocked gives true, writes, moves and swaps give false and change nothing, tile
// operations do nothing. Every write (set_material, move_material, swap_material,
// set_material_at) reports each changed cell to the tick-time hooks (on_material_placed,
// then on_material_changed) and marks it in the job's grid; a take reports but marks
// nothing.
//
// The class is concrete and its operations inline so that the rules, which run for every
// moving cell of every tick, compile into plain code. Hooks is the static type of the
// hooks: TickMaterialHooks calls them indirectly (MaterialUpdateContext, for any hooks),
// the engine's final TickTimeMaterialHooks lets the compiler see through them.
template <typename Hooks>
class BasicMaterialUpdateContext final {
public:
    // view: the job's chunk (copied; the cells stay where they are); tiles: the tick's raw
    // tile views, which the context only hands to the hooks; materials: the tick's raw
    // material views; hooks: their tick-time hooks; grid: the job's dirty marks; rng: the
    // job's generator, which the context owns from now on. The references must outlive the
    // context.
    BasicMaterialUpdateContext(const UnsafeMaterialChunk& view,
                               const ChunkMap<UnsafeTileChunk>& tiles,
                               const MaterialViews& materials, const Hooks& hooks, DirtyGrid& grid,
                               ChaCha12Rng rng)
        : view_(view),
          own_origin_is_key_(view.origin == MaterialChunk::origin_of(view.position)),
          own_cells_(own_origin_is_key_ && view.cells.size() >= MATERIAL_CHUNK_CELLS
                         ? view.cells.data()
                         : nullptr),
          tiles_(tiles),
          materials_(materials),
          hooks_(hooks),
          grid_(grid),
          rng_(std::move(rng)) {
        if constexpr (requires { hooks.tile_view_over(tiles, view.position, view.origin); }) {
            // The view lines up with the chunk only from an origin on the chunk grid.
            if (own_origin_is_key_) {
                own_tiles_ = hooks.tile_view_over(tiles, view.position, view.origin);
            }
        }
    }
    // With the views' own hooks, called through their interface.
    BasicMaterialUpdateContext(const UnsafeMaterialChunk& view,
                               const ChunkMap<UnsafeTileChunk>& tiles,
                               const MaterialViews& materials, DirtyGrid& grid,
                               ChaCha12Rng rng) requires std::same_as<Hooks, TickMaterialHooks>
        : BasicMaterialUpdateContext(view, tiles, materials, materials.hooks, grid,
                                     std::move(rng)) {}

    BasicMaterialUpdateContext(const BasicMaterialUpdateContext&) = delete;
    BasicMaterialUpdateContext& operator=(const BasicMaterialUpdateContext&) = delete;

    // The operations, in their slot order.

    // 0: the cell's material; none when it is empty or without chunk. Forced inline like
    // is_blocked.
    [[gnu::always_inline]] OptionalMaterial get_material(WorldMaterialPosition cell) const {
        const Located at = locate(cell);
        return at.chunk == nullptr ? OptionalMaterial() : cell_of(at).material();
    }

    // The tag of get_material (NONE_TAG for none), read without making the material: what
    // the rules ask of most cells they look at.
    [[gnu::always_inline]] std::uint8_t tag_at(WorldMaterialPosition cell) const {
        const Located at = locate(cell);
        return at.chunk == nullptr ? OptionalMaterial::NONE_TAG
                                   : MaterialCell::tag_of(cell_of(at).bits());
    }

    // 1: writes the material into the own cell as AlreadyUpdated, so its rule does not run
    // again in this tick.
    void set_material(std::uint64_t x, std::uint64_t y, Material material) {
        view_.set_record(hooks_, tiles_, grid_, x, y,
                         MaterialCell::of(material, UpdateState::AlreadyUpdated));
    }

    // 2: exchanges the own cell (x, y) with the target; with an empty target a plain move.
    // Inside the job's chunk each moved material becomes AlreadyUpdated. Into another
    // chunk the words keep their state bytes, so a NotUpdatedYet word moved there runs
    // again if a later job scans it; the hooks see: source emptied, target emptied, source
    // set to the old target, target set to the old source. False, with nothing changed,
    // when the target is without chunk.
    [[gnu::always_inline]] bool move_material(std::uint64_t x, std::uint64_t y,
                                              WorldMaterialPosition target) {
        const Located to = locate(target);
        if (to.chunk == &view_) {
            return view_.swap_records(hooks_, tiles_, grid_, {x, y}, {to.x, to.y});
        }
        if (to.chunk == nullptr) {
            return false;
        }
        move_across(x, y, to);
        return true;
    }

    // 3: exchanges two cells (which differ). Both in the job's chunk: as move_material
    // inside it. Otherwise the words keep their state bytes and the hooks see: b emptied,
    // a emptied, a set to the old b, b set to the old a. False, with nothing changed, when
    // either cell is without chunk.
    bool swap_material(WorldMaterialPosition a, WorldMaterialPosition b) {
        const Located at_a = locate(a);
        const Located at_b = locate(b);
        if (at_a.chunk == &view_ && at_b.chunk == &view_) {
            return view_.swap_records(hooks_, tiles_, grid_, {at_a.x, at_a.y}, {at_b.x, at_b.y});
        }
        if (at_a.chunk == nullptr || at_b.chunk == nullptr) {
            return false;
        }
        swap_across(at_a, at_b);
        return true;
    }

    // 4: empties the own cell and returns its old word; reported, not marked.
    MaterialCell take_material(std::uint64_t x, std::uint64_t y) {
        return view_.take_record(hooks_, tiles_, x, y);
    }

    // 5: writes the material as AlreadyUpdated into any cell; false without chunk.
    bool set_material_at(WorldMaterialPosition cell, Material material) {
        const Located at = locate(cell);
        if (at.chunk == nullptr) {
            return false;
        }
        at.chunk->set_record(hooks_, tiles_, grid_, at.x, at.y,
                             MaterialCell::of(material, UpdateState::AlreadyUpdated));
        return true;
    }

    // 6: empties any cell and returns its old word (the empty word without chunk);
    // reported, not marked.
    MaterialCell take_material_at(WorldMaterialPosition cell) {
        const Located at = locate(cell);
        if (at.chunk == nullptr) {
            return MaterialCell::empty();
        }
        return at.chunk->take_record(hooks_, tiles_, at.x, at.y);
    }

    // 7: the world cell of the job chunk's cell (0, 0).
    WorldMaterialPosition origin() const { return view_.origin; }

    // 8: whether material cannot go into the cell: it is without chunk, holds a material,
    // or the hooks do not find it open (the tile over it is solid there). Forced inline:
    // the rules ask it for nearly every move, and the compiler alone keeps it out of line.
    [[gnu::always_inline]] bool is_blocked(WorldMaterialPosition cell) const {
        const Located at = locate(cell);
        if (at.chunk == nullptr || !cell_of(at).is_empty()) {
            return true;
        }
        if constexpr (requires { hooks_.is_open_over(*own_tiles_, 0, 0, 0, 0); }) {
            if (at.chunk == &view_ && own_tiles_ != nullptr) {
                return !hooks_.is_open_over(*own_tiles_, at.x, at.y, cell.x, cell.y);
            }
        }
        return !hooks_.is_open(tiles_, cell.x, cell.y);
    }

    // 9: the job's generator.
    ChaCha12Rng& rng() { return rng_; }

    // 10: the TileKind value of the tile over the cell, MISSING_TILE_KIND without a tile
    // chunk.
    std::uint8_t tile_kind_at(WorldMaterialPosition cell) const {
        return hooks_.tile_kind_at(tiles_, cell.x, cell.y);
    }

    // 11: has the hooks mask the tile over the cell; nothing without chunk.
    void mask_tile(WorldMaterialPosition cell) {
        const Located at = locate(cell);
        if (at.chunk != nullptr) {
            at.chunk->mask_tile(hooks_, tiles_, grid_, rng_, at.x, at.y);
        }
    }

    // 12: marks the own cell in the job's grid, leaving its state as it is.
    void mark_dirty(std::uint64_t x, std::uint64_t y) {
        const WorldMaterialPosition w = ChunkMaterialPosition{x, y}.to_world_position(view_.origin);
        grid_.mark(w.x, w.y);
    }

    // 13: an own cell that holds a material becomes AlreadyUpdated and is marked; an empty
    // cell is left alone.
    [[gnu::always_inline]] void mark_updated(std::uint64_t x, std::uint64_t y) {
        view_.mark_updated(grid_, x, y);
    }

    // 14: has the hooks break the tile over the cell; nothing without chunk.
    void break_tile(WorldMaterialPosition cell) {
        const Located at = locate(cell);
        if (at.chunk != nullptr) {
            at.chunk->break_tile(hooks_, tiles_, grid_, rng_, at.x, at.y);
        }
    }

    // The job's chunk, for the scan that drives the rules.
    const UnsafeMaterialChunk& view() const { return view_; }

private:
    // A world cell found in its chunk's view, at chunk-local coordinates; no chunk when
    // the cell is without chunk. A cell of the job's own chunk comes with the cell itself.
    struct Located {
        const UnsafeMaterialChunk* chunk = nullptr;
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        MaterialCell* cell = nullptr;
    };
    // The cell of a located position with a chunk.
    static MaterialCell& cell_of(const Located& at) {
        return at.cell != nullptr ? *at.cell : at.chunk->cell_at(at.x, at.y);
    }

    // Cells of the job's own chunk, the common case, are found without a map lookup and
    // inline; the others go through the views map out of line. Only a pointer comes back
    // from there, so that the result stays in registers on both paths.
    [[gnu::always_inline]] Located locate(WorldMaterialPosition cell) const {
        // For a chunk whose origin is its key's first cell, the key test is the same as the
        // two offsets lying inside the chunk, which are needed anyway.
        const auto own_x =
            static_cast<std::uint64_t>(cell.x) - static_cast<std::uint64_t>(view_.origin.x);
        const auto own_y =
            static_cast<std::uint64_t>(cell.y) - static_cast<std::uint64_t>(view_.origin.y);
        if (own_x < MATERIAL_CHUNK_SIZE && own_y < MATERIAL_CHUNK_SIZE && own_cells_ != nullptr)
            [[likely]] {
            return {&view_, own_x, own_y, own_cells_ + own_x + MATERIAL_CHUNK_SIZE * own_y};
        }
        const ChunkPosition key = material_chunk_key(cell.x, cell.y);
        const UnsafeMaterialChunk* chunk = key == view_.position ? &view_ : chunk_elsewhere(key);
        return chunk == nullptr ? Located{} : in_chunk(*chunk, cell);
    }
    [[gnu::noinline]] const UnsafeMaterialChunk* chunk_elsewhere(ChunkPosition key) const {
        return materials_.chunks.lookup(key);
    }

    static Located in_chunk(const UnsafeMaterialChunk& chunk, WorldMaterialPosition cell) {
        // Unsigned: the difference lies in 0..1023 for the chunk the key function found.
        return {&chunk,
                static_cast<std::uint64_t>(cell.x) - static_cast<std::uint64_t>(chunk.origin.x),
                static_cast<std::uint64_t>(cell.y) - static_cast<std::uint64_t>(chunk.origin.y)};
    }

    // Across a chunk border the words move as they are, state bytes included: a material
    // that has not run yet in this tick may run again in the neighbouring chunk's job,
    // which is how falling material keeps its speed over the border. The order of the
    // takes and writes is what the hooks see. Out of line like chunk_elsewhere: rare, and
    // the rules' code stays small.
    [[gnu::noinline]] void move_across(std::uint64_t x, std::uint64_t y, const Located& to) {
        const MaterialCell source = view_.take_record(hooks_, tiles_, x, y);
        const MaterialCell target = to.chunk->take_record(hooks_, tiles_, to.x, to.y);
        view_.set_record(hooks_, tiles_, grid_, x, y, target);
        to.chunk->set_record(hooks_, tiles_, grid_, to.x, to.y, source);
    }
    [[gnu::noinline]] void swap_across(const Located& a, const Located& b) {
        const MaterialCell old_b = b.chunk->take_record(hooks_, tiles_, b.x, b.y);
        const MaterialCell old_a = a.chunk->take_record(hooks_, tiles_, a.x, a.y);
        a.chunk->set_record(hooks_, tiles_, grid_, a.x, a.y, old_b);
        b.chunk->set_record(hooks_, tiles_, grid_, b.x, b.y, old_a);
    }

    UnsafeMaterialChunk view_;
    bool own_origin_is_key_;
    // The job chunk's cells when every cell of the chunk lies in its view (its origin is its
    // key's first cell, and it holds them all), so that an own cell needs no bounds test;
    // null otherwise.
    MaterialCell* own_cells_;
    // The tile view over the job's chunk, for hooks that offer it: the tile over an own
    // cell is found without a lookup. Null otherwise.
    const UnsafeTileChunk* own_tiles_ = nullptr;
    const ChunkMap<UnsafeTileChunk>& tiles_;
    const MaterialViews& materials_;
    // Every write reports through them.
    const Hooks& hooks_;
    DirtyGrid& grid_;
    ChaCha12Rng rng_;
};

// The context for any tick-time hooks.
using MaterialUpdateContext = BasicMaterialUpdateContext<TickMaterialHooks>;

}  // namespace quarnelis::engine
