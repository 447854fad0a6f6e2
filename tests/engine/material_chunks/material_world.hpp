#pragma once

// A small world for the tests of the material rules: material chunks with their tile and
// fullness chunks, the tick's raw views, tick-time hooks that answer from the tiles, record
// every change and keep the fullness grids, and jobs run one cell or one small area at a
// time.

#include "engine/chacha_rng.hpp"
#include "engine/chunk_map.hpp"
#include "engine/material_chunks/dirty_grid.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_rules.hpp"
#include "engine/material_chunks/material_update_context.hpp"
#include "engine/material_chunks/material_views.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/unsafe_tile_chunk.hpp"
#include "engine/fullness.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace quarnelis::engine::testing {

struct ReportedChange {
    ChunkPosition chunk;
    std::uint64_t cell_x = 0;
    std::uint64_t cell_y = 0;
    WorldMaterialPosition world;
    MaterialChange change;
};

// Tick-time hooks over the world's tile views. A cell is open where the tile over it is
// Empty, a torch or masked (solid tiles are closed on all their cells here, simpler than
// the engine's tile test); without a tile chunk it is closed. Tile breaking and masking
// are only recorded.
struct WorldHooks : TickMaterialHooks {
    // The hooks are const during a tick; the record is the tests' own business.
    mutable std::vector<ReportedChange> changes;
    mutable std::vector<std::string> tile_calls;
    mutable int placed_calls = 0;
    const ChunkMap<engine::UnsafeFullnessChunk>* fullness = nullptr;

    void on_material_placed(const ChunkMap<UnsafeTileChunk>&, std::int32_t, std::int32_t,
                            std::uint64_t, std::uint64_t, OptionalMaterial) const override {
        ++placed_calls;
    }
    void on_material_changed(const ChunkMap<UnsafeTileChunk>&, std::int32_t chunk_x,
                             std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                             std::int64_t world_x, std::int64_t world_y,
                             MaterialChange change) const override {
        changes.push_back({{chunk_x, chunk_y}, cell_x, cell_y, {world_x, world_y}, change});
        if (fullness != nullptr) {
            engine::update_fullness(*fullness, chunk_x, chunk_y, cell_x, cell_y, change,
                                             1);
        }
    }
    bool is_open(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                 std::int64_t world_y) const override {
        const Tile* tile = tile_at(tiles, world_x >> 3, world_y >> 3);
        if (tile == nullptr) {
            return false;
        }
        const TileKind kind = tile->tile_type.kind;
        return tile->masked.is_masked() || kind == TileKind::Empty || kind == TileKind::Torch;
    }
    std::uint8_t tile_kind_at(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                              std::int64_t world_y) const override {
        const Tile* tile = tile_at(tiles, world_x >> 3, world_y >> 3);
        return tile == nullptr ? MISSING_TILE_KIND
                               : static_cast<std::uint8_t>(tile->tile_type.kind);
    }
    bool break_tile(const ChunkMap<UnsafeTileChunk>&, DirtyGrid&, const UnsafeMaterialChunk& chunk,
                    ChaCha12Rng&, std::int64_t tile_x, std::int64_t tile_y) const override {
        tile_calls.push_back(fmt::format("break_tile ({}, {}) in ({}, {})", tile_x, tile_y,
                                         chunk.position.x, chunk.position.y));
        return true;
    }
    bool mask_tile(const ChunkMap<UnsafeTileChunk>&, DirtyGrid&, const UnsafeMaterialChunk& chunk,
                   ChaCha12Rng&, std::int64_t tile_x, std::int64_t tile_y) const override {
        tile_calls.push_back(fmt::format("mask_tile ({}, {}) in ({}, {})", tile_x, tile_y,
                                         chunk.position.x, chunk.position.y));
        return true;
    }
};

// The first seed from 0 up whose fresh generator satisfies the test: the way a test asks
// for specific draws without hard-coding the generator's output.
inline std::uint64_t find_seed(const std::function<bool(ChaCha12Rng&)>& wanted) {
    for (std::uint64_t seed = 0;; ++seed) {
        ChaCha12Rng rng = ChaCha12Rng::seed_from_u64(seed);
        if (wanted(rng)) {
            return seed;
        }
    }
}

class MaterialWorld {
public:
    // Empty cells and Empty tiles in each chunk; fullness grids at quality 0.
    explicit MaterialWorld(std::initializer_list<ChunkPosition> positions)
        : material_chunks_(material_chunk_key),
          tile_chunks_(tile_chunk_key),
          fullness_chunks_(tile_chunk_key),
          tiles_(make_tile_views(positions)),
          fullness_(make_fullness_views(positions)),
          views_(make_material_views(positions)) {
        hooks.fullness = &fullness_;
    }
    MaterialWorld(const MaterialWorld&) = delete;
    MaterialWorld& operator=(const MaterialWorld&) = delete;

    MaterialCell& cell(WorldMaterialPosition p) {
        MaterialChunk* chunk = material_chunks_.get(p.x, p.y);
        return chunk->cells[static_cast<std::size_t>((p.x & 1023) + 1024 * (p.y & 1023))];
    }
    OptionalMaterial material(WorldMaterialPosition p) { return cell(p).material(); }
    UpdateState state(WorldMaterialPosition p) { return static_cast<UpdateState>(cell(p).state); }

    // Writes a cell directly, keeping the fullness grid in step as a reported change would.
    void put(WorldMaterialPosition p, Material material,
             UpdateState state = UpdateState::NotUpdatedYet) {
        write(p, MaterialCell::of(material, state));
    }
    void clear(WorldMaterialPosition p) { write(p, MaterialCell::empty()); }

    // Fills the inclusive rectangle of cells.
    void fill(WorldMaterialPosition from, WorldMaterialPosition to, Material material) {
        for (std::int64_t y = from.y; y <= to.y; ++y) {
            for (std::int64_t x = from.x; x <= to.x; ++x) {
                put({x, y}, material);
            }
        }
    }

    void put_tile(std::int64_t tile_x, std::int64_t tile_y, TileKind kind) {
        set_tile(tile_chunks_, kind, tile_x, tile_y);
    }

    // Runs the rule of one cell in a job of its block, with the given generator. The
    // job's grid stays in `grid`.
    void update(WorldMaterialPosition p, std::uint32_t tick, ChaCha12Rng rng) {
        const UnsafeMaterialChunk& view = *views_.chunks.get(p.x, p.y);
        grid = DirtyGrid(p.x & ~std::int64_t{63}, p.y & ~std::int64_t{63});
        MaterialUpdateContext context(view, tiles_, views_, grid, std::move(rng));
        update_cell(context, static_cast<std::uint64_t>(p.x - view.origin.x),
                    static_cast<std::uint64_t>(p.y - view.origin.y), tick);
    }
    void update(WorldMaterialPosition p, std::uint32_t tick, std::uint64_t seed = 0) {
        update(p, tick, ChaCha12Rng::seed_from_u64(seed));
    }

    // One tick over the inclusive area, a job per chunk in the given order, each with a
    // generator seeded by the seed: the states inside the area are reset, then the rows
    // are visited from the bottom up, alternating the column order, and every cell that
    // holds a material not yet updated runs its rule. A plain stand-in for the engine's
    // update.
    void tick(WorldMaterialPosition from, WorldMaterialPosition to, std::uint32_t tick,
              std::uint64_t seed, std::initializer_list<ChunkPosition> chunk_order) {
        for (std::int64_t y = from.y; y <= to.y; ++y) {
            for (std::int64_t x = from.x; x <= to.x; ++x) {
                MaterialCell& c = cell({x, y});
                if (!c.is_empty()) {
                    c.state = static_cast<std::uint8_t>(UpdateState::NotUpdatedYet);
                }
            }
        }
        for (const ChunkPosition position : chunk_order) {
            const UnsafeMaterialChunk& view = *views_.chunks.lookup(position);
            grid = DirtyGrid(view.origin.x, view.origin.y);
            MaterialUpdateContext context(view, tiles_, views_, grid,
                                          ChaCha12Rng::seed_from_u64(seed));
            bool rightward = true;
            for (std::int64_t y = to.y; y >= from.y; --y) {
                for (std::int64_t i = 0; i <= to.x - from.x; ++i) {
                    const std::int64_t x = rightward ? from.x + i : to.x - i;
                    if (material_chunk_key(x, y) != position) {
                        continue;
                    }
                    if (cell({x, y}).state == 0) {
                        update_cell(context, static_cast<std::uint64_t>(x - view.origin.x),
                                    static_cast<std::uint64_t>(y - view.origin.y), tick);
                    }
                }
                rightward = !rightward;
            }
        }
    }

    // Whether every fullness cell of every chunk equals a recount of its 8 x 8 cells.
    bool fullness_matches_cells() {
        for (auto [position, chunk] : material_chunks_) {
            const engine::FullnessChunk& grid_chunk = *fullness_chunks_.lookup(position);
            for (std::uint64_t fy = 0; fy < 128; ++fy) {
                for (std::uint64_t fx = 0; fx < 128; ++fx) {
                    engine::FullnessCell expected;
                    for (std::uint64_t y = fy * 8; y < fy * 8 + 8; ++y) {
                        for (std::uint64_t x = fx * 8; x < fx * 8 + 8; ++x) {
                            engine::apply_material_change(
                                expected,
                                MaterialChange::of(std::nullopt, chunk.cells[x + 1024 * y].material()));
                        }
                    }
                    if (!(grid_chunk.cells[fx + 128 * fy] == expected)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    WorldHooks hooks;
    DirtyGrid grid{0, 0};

private:
    void write(WorldMaterialPosition p, MaterialCell word) {
        MaterialCell& c = cell(p);
        const ChunkPosition chunk = material_chunk_key(p.x, p.y);
        engine::update_fullness(fullness_, chunk.x, chunk.y,
                                         static_cast<std::uint64_t>(p.x & 1023),
                                         static_cast<std::uint64_t>(p.y & 1023),
                                         MaterialChange::of(c.material(), word.material()), 1);
        c = word;
    }

    ChunkMap<UnsafeTileChunk> make_tile_views(std::initializer_list<ChunkPosition> positions) {
        for (const ChunkPosition position : positions) {
            tile_chunks_.insert(position, TileChunk(position));
        }
        return ChunkMap<UnsafeTileChunk>::make_unsafe(tile_chunks_);
    }
    ChunkMap<engine::UnsafeFullnessChunk> make_fullness_views(
        std::initializer_list<ChunkPosition> positions) {
        for (const ChunkPosition position : positions) {
            fullness_chunks_.insert(position,
                                    engine::FullnessChunk(128, position.x, position.y));
        }
        return ChunkMap<engine::UnsafeFullnessChunk>::make_unsafe(fullness_chunks_);
    }
    MaterialViews make_material_views(std::initializer_list<ChunkPosition> positions) {
        for (const ChunkPosition position : positions) {
            material_chunks_.insert(position, MaterialChunk(position));
        }
        return MaterialViews(material_chunks_, hooks);
    }

    ChunkMap<MaterialChunk> material_chunks_;
    ChunkMap<TileChunk> tile_chunks_;
    ChunkMap<engine::FullnessChunk> fullness_chunks_;
    ChunkMap<UnsafeTileChunk> tiles_;
    ChunkMap<engine::UnsafeFullnessChunk> fullness_;
    MaterialViews views_;
};

}  // namespace quarnelis::engine::testing
