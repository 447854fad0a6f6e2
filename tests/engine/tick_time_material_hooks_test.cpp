/*
 * Exercises TickTimeMaterialHooks, which material writes go through to keep a fullness grid and
 * the tile map in step with the cells. The fixture builds tile chunk (0, 0) and fullness chunk (0,
 * 0), plus a material chunk with an UnsafeMaterialChunk view, a DirtyGrid and a seeded rng. The
 * hooks hold unsafe views over those maps. Each tile covers 8 x 8 material cells, so the 128-tile
 * chunk spans the 1024-cell material chunk. The tests check fullness counts, masked tiles losing
 * their amount, openness queries, and breaking or masking a tile's whole 8 x 8 block.
 */
#include "engine/tick_time_material_hooks.hpp"

#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_kind.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"
#include "engine/unsafe_tile_chunk.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace quarnelis::engine {
namespace {

using engine::FullnessCell;
using engine::FullnessChunk;
using engine::UnsafeFullnessChunk;

const Material SAND{MaterialTag::Sand1};
const Material MASK{MaterialTag::MaskKeep};
const Material FIRE = Material::fire({100, 40});

// Tile, material and fullness chunk (0, 0) at quality 1 (a fullness cell covers 4 x 4
// material cells), and a job on material block (0, 0).
class TickTimeMaterialHooksTest : public ::testing::Test {
protected:
    // The unsafe views are made only after each chunk is inserted, so the views and the hooks
    // built from them cover chunk (0, 0).
    TickTimeMaterialHooksTest()
        : tiles(tile_chunk_key, 2),
          fullness_map(tile_chunk_key, 2),
          chunk({0, 0}),
          view(chunk),
          grid(0, 0),
          rng(ChaCha12Rng::seed_from_u64(3)) {
        tiles.insert({0, 0}, TileChunk({0, 0}));
        tile_views.emplace(ChunkMap<UnsafeTileChunk>::make_unsafe(tiles));
        fullness_map.insert({0, 0}, FullnessChunk(256, 0, 0));
        hooks.emplace(ChunkMap<UnsafeFullnessChunk>::make_unsafe(fullness_map), 2, *tile_views);
    }

    Tile& tile(std::int64_t x, std::int64_t y) { return *tile_at(tiles, x, y); }
    // Material cells are stored row by row, 1024 per row.
    MaterialCell& cell(std::uint64_t x, std::uint64_t y) { return chunk.cells[x + 1024 * y]; }
    const FullnessCell& full(std::uint64_t x, std::uint64_t y) {
        // A fullness row holds 256 cells: 256 x 4 = 1024 material cells.
        return fullness_map.lookup({0, 0})->cells[x + 256 * y];
    }

    ChunkMap<TileChunk> tiles;
    std::optional<ChunkMap<UnsafeTileChunk>> tile_views;
    ChunkMap<FullnessChunk> fullness_map;
    std::optional<TickTimeMaterialHooks> hooks;
    MaterialChunk chunk;
    UnsafeMaterialChunk view;
    DirtyGrid grid;
    ChaCha12Rng rng;
};

TEST_F(TickTimeMaterialHooksTest, ChangesReachTheFullnessGrid) {
    view.set_record(*hooks, *tile_views, grid, 5, 9,
                    MaterialCell::of(SAND, UpdateState::AlreadyUpdated));
    // Material cell (5, 9) falls in fullness cell (5 / 4, 9 / 4) = (1, 2), and one non-empty cell
    // gives a count of 1.
    EXPECT_EQ(full(1, 2).count, 1u);
    view.set_record(*hooks, *tile_views, grid, 5, 9,
                    MaterialCell::of(FIRE, UpdateState::AlreadyUpdated));
    // Replacing sand with fire drops the count back to 0 and fills the cell's other field, as the
    // expected value shows.
    EXPECT_EQ(full(1, 2), (FullnessCell{0, {255, 119, 0}}));
    view.take_record(*hooks, *tile_views, 5, 9);
    // Taking the record leaves the fullness cell at its default again.
    EXPECT_EQ(full(1, 2), FullnessCell{});
    // A chunk without a fullness grid is left alone.
    hooks->on_material_changed(*tile_views, 1, 0, 5, 9, 1029, 9, {std::nullopt, SAND});
    EXPECT_EQ(full(1, 2), FullnessCell{});
}

TEST_F(TickTimeMaterialHooksTest, MaskCellsWearTheirTileThroughTheViews) {
    tile(1, 1) = Tile{{TileKind::Stone, 0}, 0, Masked::amount(2)};
    // Cells (9, 9) and (10, 9) both lie in tile (1, 1), since 9 / 8 = 10 / 8 = 1; they stand for
    // the tile's two masked cells.
    cell(9, 9) = MaterialCell::of(MASK, UpdateState::NotUpdatedYet);
    cell(10, 9) = MaterialCell::of(MASK, UpdateState::NotUpdatedYet);
    view.set_record(
        *hooks, *tile_views, grid, 9, 9,
        MaterialCell::of(Material{MaterialTag::FlammableMaskKeep}, UpdateState::AlreadyUpdated));
    // One mask kind written over another keeps the tile's amount.
    EXPECT_EQ(tile(1, 1).masked, Masked::amount(2));
    view.set_record(*hooks, *tile_views, grid, 9, 9,
                    MaterialCell::of(Material::acid({}), UpdateState::AlreadyUpdated));
    // A non-mask material over a mask cell lowers the amount by one.
    EXPECT_EQ(tile(1, 1).masked, Masked::amount(1));
    view.take_record(*hooks, *tile_views, 10, 9);
    // Removing the last mask cell empties the tile and clears its mask.
    EXPECT_EQ(tile(1, 1).tile_type.kind, TileKind::Empty);
    EXPECT_FALSE(tile(1, 1).masked.is_masked());
}

TEST_F(TickTimeMaterialHooksTest, TileQuestionsUseTheViews) {
    tile(0, 1).tile_type.kind = TileKind::Wood;
    // Cell (3, 8) is the top row of Wood tile (0, 1), and the tile above it is Empty, so it is
    // open; (3, 15) is that tile's bottom row.
    EXPECT_TRUE(hooks->is_open(*tile_views, 3, 8));  // top row under an Empty tile
    EXPECT_FALSE(hooks->is_open(*tile_views, 3, 15));
    tile(0, 0).tile_type.kind = TileKind::Grass;
    EXPECT_FALSE(hooks->is_open(*tile_views, 3, 8));
    // Reports the numeric kind of the Wood tile at (0, 1).
    EXPECT_EQ(hooks->tile_kind_at(*tile_views, 3, 8), 3);
    // y = -8 falls in tile chunk (0, -1), which is absent.
    EXPECT_EQ(hooks->tile_kind_at(*tile_views, 3, -8), MISSING_TILE_KIND);
}

TEST_F(TickTimeMaterialHooksTest, TheTileViewOverAChunkAnswersLikeTheLookup) {
    // Material chunk (1, 0) has no tile chunk under it.
    EXPECT_EQ(hooks->tile_view_over(*tile_views, {1, 0}, {1024, 0}), nullptr);  // no tiles
    const ChunkMap<UnsafeTileChunk> other_views = ChunkMap<UnsafeTileChunk>::make_unsafe(tiles);
    // A view map other than the one the hooks were built with yields null.
    EXPECT_EQ(hooks->tile_view_over(other_views, {0, 0}, {0, 0}), nullptr);
    // A chunk position that disagrees with the origin also yields null.
    EXPECT_EQ(hooks->tile_view_over(*tile_views, {0, 0}, {1024, 0}), nullptr);
    const UnsafeTileChunk* over = hooks->tile_view_over(*tile_views, {0, 0}, {0, 0});
    ASSERT_EQ(over, tile_views->lookup({0, 0}));

    tile(0, 1).tile_type.kind = TileKind::Wood;
    tile(2, 1).tile_type.kind = TileKind::Stone;
    tile(2, 1).masked = Masked::amount(3);
    tile(127, 127).tile_type.kind = TileKind::Torch;
    // Open and closed cells of a solid tile, a masked solid tile, an edge of the chunk.
    const std::array<std::array<std::uint64_t, 2>, 7> cells{
        {{3, 8}, {3, 15}, {0, 12}, {7, 12}, {17, 9}, {1023, 1023}, {0, 0}}};
    // The cells cover an open and a closed row of Wood tile (0, 1), both edge columns of that
    // tile, masked Stone tile (2, 1), the far corner tile (127, 127) and the origin. The fast form
    // must agree with the lookup form on each of them.
    for (const auto [x, y] : cells) {
        const auto wx = static_cast<std::int64_t>(x);
        const auto wy = static_cast<std::int64_t>(y);
        EXPECT_EQ(hooks->is_open_over(*over, x, y, wx, wy), hooks->is_open(*tile_views, wx, wy))
            << x << ", " << y;
    }
}

TEST_F(TickTimeMaterialHooksTest, BreakingATile) {
    // Empty tile (2, 3) has nothing to break; y = -3 lies in a missing chunk. Neither call may
    // mark anything dirty.
    EXPECT_FALSE(hooks->break_tile(*tile_views, grid, view, rng, 2, 3));   // Empty
    EXPECT_FALSE(hooks->break_tile(*tile_views, grid, view, rng, 2, -3));  // no chunk
    for (const DirtyRect& rect : grid.rects) {
        ASSERT_FALSE(rect.active);
    }

    tile(2, 3).tile_type.kind = TileKind::Stone;
    cell(17, 25) = MaterialCell::of(SAND, UpdateState::AlreadyUpdated);
    EXPECT_TRUE(hooks->break_tile(*tile_views, grid, view, rng, 2, 3));
    EXPECT_EQ(tile(2, 3).tile_type.kind, TileKind::Empty);
    // Tile (2, 3) covers cells x 16..23 and y 24..31. Each cell takes a dirt variant unless it
    // already held material.
    for (std::uint64_t y = 24; y < 32; ++y) {
        for (std::uint64_t x = 16; x < 24; ++x) {
            const MaterialCell c = cell(x, y);
            ASSERT_FALSE(c.is_empty());
            if (x == 17 && y == 25) {
                EXPECT_EQ(c.mat, SAND);
            } else {
                EXPECT_TRUE(c.mat.tag == MaterialTag::Dirt1 || c.mat.tag == MaterialTag::Dirt2 ||
                            c.mat.tag == MaterialTag::Dirt3);
                EXPECT_EQ(c.state, 0);  // NotUpdatedYet
            }
        }
    }
    // Reported to the fullness grid (the sand cell was placed behind its back) and marked.
    EXPECT_EQ(full(4, 6).count, 15u);
    EXPECT_EQ(full(5, 7).count, 16u);
    // The marked rect spans exactly the broken tile's 8 x 8 cells.
    const DirtyRect& marked = grid.rects[1 + 9 * 1];
    EXPECT_TRUE(marked.active);
    EXPECT_EQ((std::array{marked.min_x, marked.min_y, marked.max_x, marked.max_y}),
              (std::array<std::uint64_t, 4>{16, 24, 23, 31}));
    // A draw for every one of the 64 cells.
    auto replay = ChaCha12Rng::seed_from_u64(3);
    // One draw per cell of the block, the kept sand cell included, must leave the rng at the same
    // point as 64 direct draws.
    for (int i = 0; i < 64; ++i) {
        random_material(MaterialKind::Dirt, replay);
    }
    EXPECT_EQ(rng.next_u64(), replay.next_u64());
}

TEST_F(TickTimeMaterialHooksTest, MaskingTiles) {
    tile(1, 0).tile_type.kind = TileKind::Dirt;
    tile(2, 0).tile_type.kind = TileKind::Wood;
    tile(3, 0) = Tile{{TileKind::Stone, 0}, 0, Masked::amount(5)};

    EXPECT_TRUE(hooks->mask_tile(*tile_views, grid, view, rng, 1, 0));
    // 64 is one per cell of the 8 x 8 block.
    EXPECT_EQ(tile(1, 0).masked, Masked::amount(64));
    for (const DirtyRect& rect : grid.rects) {
        ASSERT_FALSE(rect.active);  // no cell written
    }

    // Sand placed through the hooks in the Wood tile's block, so that masking has to overwrite it.
    view.set_record(*hooks, *tile_views, grid, 16, 0,
                    MaterialCell::of(SAND, UpdateState::AlreadyUpdated));
    EXPECT_TRUE(hooks->mask_tile(*tile_views, grid, view, rng, 2, 0));
    EXPECT_EQ(tile(2, 0).masked, Masked::amount(64));
    for (std::uint64_t y = 0; y < 8; ++y) {
        for (std::uint64_t x = 16; x < 24; ++x) {
            ASSERT_EQ(cell(x, y), MaterialCell::of(Material{MaterialTag::FlammableMaskKeep},
                                                   UpdateState::NotUpdatedYet));
        }
    }
    // Fullness cell (4, 0) counted the sand once and now counts all 16 mask cells, not 17.
    EXPECT_EQ(full(4, 0).count, 16u);

    // A tile that already has a mask amount is refused and keeps its amount of 5. Empty tile (4,
    // 0) is refused as well.
    EXPECT_FALSE(hooks->mask_tile(*tile_views, grid, view, rng, 3, 0));
    EXPECT_EQ(tile(3, 0).masked, Masked::amount(5));
    EXPECT_FALSE(hooks->mask_tile(*tile_views, grid, view, rng, 4, 0));
}

}  // namespace
}  // namespace quarnelis::engine
