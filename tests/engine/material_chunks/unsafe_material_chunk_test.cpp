/*
 * Exercises UnsafeMaterialChunk, a view that shares a MaterialChunk's cell storage and carries its
 * world origin and chunk position. Each test drives the view, then checks three effects
 * separately: the cells, read straight from the owning chunk; the hook lines collected by
 * RecordingTickHooks; and which DirtyGrid rects were activated. Cell writes report placements
 * before changes, and reported world positions are the chunk origin plus the cell, so for chunk
 * (1, 0) cell (5, 7) appears as (1029, 7). Out-of-range positions end the process with exit code
 * 101 and a message, checked with EXPECT_EXIT.
 */
#include "engine/material_chunks/unsafe_material_chunk.hpp"

#include "recording_hooks.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

using testing::RecordingTickHooks;
using Calls = std::vector<std::string>;

const Material SAND{MaterialTag::Sand1};
const Material STONE{MaterialTag::Stone};

// Chunk (1, 0) and a job on its block (0, 0).
class UnsafeMaterialChunkTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so chunk exists before view is built over it; the
    // fixed seed gives the rng the same sequence in every run.
    UnsafeMaterialChunkTest()
        : chunk({1, 0}),
          view(chunk),
          tiles(tile_chunk_key),
          grid(1024, 0),
          rng(ChaCha12Rng::seed_from_u64(1)) {}

    // Reads the owning chunk row by row, 1024 cells a row, without going through the view: cell
    // (5, 7) is index 5 + 7168 = 7173.
    MaterialCell& cell(std::uint64_t x, std::uint64_t y) { return chunk.cells[x + 1024 * y]; }

    void put(std::uint64_t x, std::uint64_t y, Material material, UpdateState state) {
        cell(x, y) = MaterialCell::of(material, state);
    }

    std::vector<DirtyRect> active_grid_rects() const {
        std::vector<DirtyRect> active;
        for (const DirtyRect& rect : grid.rects) {
            if (rect.active) {
                active.push_back(rect);
            }
        }
        return active;
    }

    MaterialChunk chunk;
    UnsafeMaterialChunk view;
    ChunkMap<UnsafeTileChunk> tiles;
    DirtyGrid grid;
    ChaCha12Rng rng;
    RecordingTickHooks hooks;
};

TEST_F(UnsafeMaterialChunkTest, ViewCopiesPointerOriginAndPosition) {
    EXPECT_EQ(view.cells.data(), chunk.cells.data());
    EXPECT_EQ(view.cells.size(), chunk.cells.size());
    EXPECT_EQ(view.origin, (WorldMaterialPosition{1024, 0}));
    EXPECT_EQ(view.position, (ChunkPosition{1, 0}));
}

TEST_F(UnsafeMaterialChunkTest, SetRecordWritesTheWordReportsAndMarks) {
    const MaterialCell word = MaterialCell::of(SAND, UpdateState::AlreadyUpdated);
    view.set_record(hooks, tiles, grid, 5, 7, word);
    EXPECT_EQ(cell(5, 7), word);
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (1, 0) (5, 7) Sand1",
                               "changed (1, 0) (5, 7) (1029, 7) none -> Sand1",
                           }));
    EXPECT_EQ(hooks.last_tiles, &tiles);
    ASSERT_EQ(active_grid_rects().size(), 1u);
    // The expected indices put cell x 5 in column 1 and x 70 in column 2 of rows nine rects wide,
    // with y 7 in row 1, giving 1 + 9 * 1 = 10 here and 11 below.
    EXPECT_TRUE(grid.rects[1 + 9 * 1].active);
    EXPECT_EQ(grid.rects[1 + 9 * 1].min_x, 5u);

    // Writing the empty word is reported as no material, and still marks.
    hooks.calls.clear();
    view.set_record(hooks, tiles, grid, 70, 7, MaterialCell::empty());
    EXPECT_EQ(hooks.calls[1], "changed (1, 0) (70, 7) (1094, 7) none -> none");
    EXPECT_TRUE(grid.rects[2 + 9 * 1].active);
}

TEST_F(UnsafeMaterialChunkTest, PlaceMaterialWithKeepOccupied) {
    put(1, 1, STONE, UpdateState::AlreadyUpdated);
    // With keep_occupied an occupied cell is left as is, and no hook is called, not even is_open.
    view.place_material(hooks, tiles, grid, 1, 1, SAND, true);
    EXPECT_EQ(cell(1, 1).mat, STONE);
    EXPECT_EQ(hooks.calls, Calls{});

    hooks.open = false;
    // An empty cell is written only if the tile over it is open; is_open at world (1026, 1)
    // answers false, so nothing is written or marked.
    view.place_material(hooks, tiles, grid, 2, 1, SAND, true);
    EXPECT_TRUE(cell(2, 1).is_empty());
    EXPECT_EQ(hooks.calls, Calls{"is_open (1026, 1)"});
    EXPECT_TRUE(active_grid_rects().empty());

    // Without keep_occupied the cell is overwritten, fresh for this tick's rules.
    hooks.calls.clear();
    view.place_material(hooks, tiles, grid, 1, 1, SAND, false);
    EXPECT_EQ(cell(1, 1), MaterialCell::of(SAND, UpdateState::NotUpdatedYet));
    EXPECT_EQ(hooks.calls[1], "changed (1, 0) (1, 1) (1025, 1) Stone -> Sand1");
    EXPECT_EQ(active_grid_rects().size(), 1u);
}

TEST_F(UnsafeMaterialChunkTest, SwapSandWithEmptyCell) {
    put(10, 10, SAND, UpdateState::NotUpdatedYet);
    // A cell whose state is EMPTY_STATE counts as empty whatever its material says: the Dirt3 in
    // it is reported as none, and (10, 10) ends up equal to MaterialCell::empty().
    cell(10, 11) = MaterialCell{{MaterialTag::Dirt3, 9, 9}, MaterialCell::EMPTY_STATE};
    EXPECT_TRUE(view.swap_records(hooks, tiles, grid, {10, 10}, {10, 11}));

    EXPECT_EQ(cell(10, 10), MaterialCell::empty());
    EXPECT_EQ(cell(10, 11), MaterialCell::of(SAND, UpdateState::AlreadyUpdated));
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (1, 0) (10, 10) none",
                               "placed (1, 0) (10, 11) Sand1",
                               "changed (1, 0) (10, 10) (1034, 10) Sand1 -> none",
                               "changed (1, 0) (10, 11) (1034, 11) none -> Sand1",
                           }));
    // Only the side that holds a material is marked.
    const auto active = active_grid_rects();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].min_y, 11u);
    EXPECT_EQ(active[0].max_y, 11u);
}

TEST_F(UnsafeMaterialChunkTest, SwapTwoMaterialsAcrossBlocks) {
    put(63, 0, SAND, UpdateState::NotUpdatedYet);
    put(64, 0, Material::water({Direction::Left}), UpdateState::NotUpdatedYet);
    // Cells 63 and 64 fall in different rects of the row, so a swap of two materials marks each
    // side in its own rect, and both words come out AlreadyUpdated.
    view.swap_records(hooks, tiles, grid, {63, 0}, {64, 0});
    EXPECT_EQ(cell(63, 0),
              MaterialCell::of(Material::water({Direction::Left}), UpdateState::AlreadyUpdated));
    EXPECT_EQ(cell(64, 0), MaterialCell::of(SAND, UpdateState::AlreadyUpdated));
    EXPECT_TRUE(grid.rects[1 + 9 * 1].active);
    EXPECT_TRUE(grid.rects[2 + 9 * 1].active);
    EXPECT_EQ(active_grid_rects().size(), 2u);
}

TEST_F(UnsafeMaterialChunkTest, TakeRecordEmptiesReportsAndMarksNothing) {
    put(4, 4, Material::smoke({1}, 60), UpdateState::AlreadyUpdated);
    // take_record returns the old word with its state intact and marks nothing, neither in the
    // grid nor in the chunk's own rects checked below.
    const MaterialCell old = view.take_record(hooks, tiles, 4, 4);
    EXPECT_EQ(old, MaterialCell::of(Material::smoke({1}, 60), UpdateState::AlreadyUpdated));
    EXPECT_EQ(cell(4, 4), MaterialCell::empty());
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (1, 0) (4, 4) none",
                               "changed (1, 0) (4, 4) (1028, 4) Smoke(Gas { direction: 1 }, 60) "
                               "-> none",
                           }));
    EXPECT_TRUE(active_grid_rects().empty());
    for (const DirtyRect& rect : chunk.rects) {
        ASSERT_FALSE(rect.active);
    }
}

TEST_F(UnsafeMaterialChunkTest, MarkUpdatedSkipsEmptyCells) {
    cell(3, 3).state = MaterialCell::EMPTY_STATE;
    // mark_updated stamps a non-empty cell AlreadyUpdated and marks the grid; a cell in
    // EMPTY_STATE stays equal to the empty word and marks nothing.
    view.mark_updated(grid, 3, 3);
    EXPECT_EQ(cell(3, 3), MaterialCell::empty());
    EXPECT_TRUE(active_grid_rects().empty());

    put(3, 3, SAND, UpdateState::NotUpdatedYet);
    view.mark_updated(grid, 3, 3);
    EXPECT_EQ(cell(3, 3), MaterialCell::of(SAND, UpdateState::AlreadyUpdated));
    EXPECT_EQ(active_grid_rects().size(), 1u);
}

TEST_F(UnsafeMaterialChunkTest, IsBlockedByMaterialOrClosedTile) {
    put(0, 0, SAND, UpdateState::AlreadyUpdated);
    hooks.open = true;
    // An occupied cell blocks without consulting the hooks; an empty one asks is_open at its world
    // position (1025, 0) and is blocked when the answer is false, hence the two identical lines.
    EXPECT_TRUE(view.is_blocked(hooks, tiles, 0, 0));
    EXPECT_EQ(hooks.calls, Calls{});
    EXPECT_FALSE(view.is_blocked(hooks, tiles, 1, 0));
    hooks.open = false;
    EXPECT_TRUE(view.is_blocked(hooks, tiles, 1, 0));
    EXPECT_EQ(hooks.calls, (Calls{"is_open (1025, 0)", "is_open (1025, 0)"}));
}

TEST_F(UnsafeMaterialChunkTest, TileHooksGetTheTileOverTheCell) {
    MaterialChunk west({-1, 0});
    const UnsafeMaterialChunk west_view(west);
    // The expected tile coordinates are the world cell divided by 8, rounded down. West cell 1023
    // is world -1 and tile -1, 1016 is world -8 and still tile -1, and cell 8 of chunk (1, 0) is
    // world 1032, tile 129. Rows 7, 8 and 15 give tiles 0, 1 and 1. The hooks' answers pass
    // through unchanged.
    EXPECT_FALSE(west_view.mask_tile(hooks, tiles, grid, rng, 1023, 7));
    EXPECT_TRUE(west_view.break_tile(hooks, tiles, grid, rng, 1016, 8));
    EXPECT_TRUE(view.break_tile(hooks, tiles, grid, rng, 8, 15));
    EXPECT_EQ(hooks.calls, (Calls{
                               "mask_tile ChunkPosition { x: -1, y: 0 } (-1, 0)",
                               "break_tile ChunkPosition { x: -1, y: 0 } (-1, 1)",
                               "break_tile ChunkPosition { x: 1, y: 0 } (129, 1)",
                           }));
}

TEST_F(UnsafeMaterialChunkTest, ResetUpdateStatesCoversTheGrownRect) {
    for (std::uint64_t y = 0; y < 20; ++y) {
        for (std::uint64_t x = 0; x < 20; ++x) {
            put(x, y, SAND, UpdateState::AlreadyUpdated);
        }
    }
    cell(6, 6) = MaterialCell{{MaterialTag::Dirt1, 0, 0}, MaterialCell::EMPTY_STATE};
    DirtyRect rect;
    rect.mark(7, 7);
    rect.mark(9, 8);
    // The rect marked over 7..9 by 7..8 grows by two on each side, so states are reset over 5..11
    // by 5..10; the empty-state cell at (6, 6) inside it keeps its state and its Dirt1 material.
    view.reset_update_states(std::span(&rect, 1));
    for (std::uint64_t y = 0; y < 20; ++y) {
        for (std::uint64_t x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x <= 11 && y >= 5 && y <= 10;
            if (x == 6 && y == 6) {
                EXPECT_TRUE(cell(x, y).is_empty());
                EXPECT_EQ(cell(x, y).mat, Material{MaterialTag::Dirt1});
            } else {
                EXPECT_EQ(cell(x, y).state, inside ? 0 : 1) << x << ", " << y;
            }
        }
    }
}

TEST_F(UnsafeMaterialChunkTest, ResetOfSomeRowsLeavesTheOtherRowsOfTheRect) {
    for (std::uint64_t y = 50; y < 80; ++y) {
        put(10, y, SAND, UpdateState::AlreadyUpdated);
    }
    DirtyRect rect;
    rect.mark(10, 60);
    rect.mark(10, 70);
    // Rows are limited to 64..127: the rect's rows 60..70 grow to 58..72, and only 64..72 are
    // reset, leaving 50..63 and 73..79 at state 1.
    view.reset_update_states(std::span(&rect, 1), 64, 127);
    for (std::uint64_t y = 50; y < 80; ++y) {
        EXPECT_EQ(cell(10, y).state, y >= 64 && y <= 72 ? 0 : 1) << y;
    }
}

TEST_F(UnsafeMaterialChunkTest, ResetOfAnAreaLeavesItsHole) {
    // An area of columns 2..9 and rows 2..5; the hole is given as (min_x, max_x, min_y,
    // max_y); the cells left alone are those of the hole inside the area.
    struct Case {
        std::uint64_t min_x, max_x, min_y, max_y;
    };
    const Case holes[] = {
        {1, 0, 1, 0},   // bounds that cross: no hole
        {4, 6, 3, 4},   // inside
        {0, 3, 0, 9},   // over the left edge and all rows
        {8, 20, 5, 5},  // over the right edge, one row
        {0, 20, 0, 9},  // over everything
    };
    for (const Case& hole : holes) {
        for (std::uint64_t y = 0; y < 8; ++y) {
            for (std::uint64_t x = 0; x < 12; ++x) {
                put(x, y, SAND, UpdateState::AlreadyUpdated);
            }
        }
        DirtyRect area;
        area.mark(2, 2);
        area.mark(9, 5);
        DirtyRect gap;
        gap.min_x = hole.min_x;
        gap.max_x = hole.max_x;
        gap.min_y = hole.min_y;
        gap.max_y = hole.max_y;
        // reset_area does not grow the area the way reset_update_states grows its rects, and a
        // hole whose bounds cross excludes nothing. The cells are refilled for each case because
        // every reset leaves state 0 behind.
        view.reset_area(area, gap, 0, 1023);
        for (std::uint64_t y = 0; y < 8; ++y) {
            for (std::uint64_t x = 0; x < 12; ++x) {
                const bool in_area = x >= 2 && x <= 9 && y >= 2 && y <= 5;
                const bool in_hole = x >= hole.min_x && x <= hole.max_x && y >= hole.min_y &&
                                     y <= hole.max_y;
                EXPECT_EQ(cell(x, y).state, in_area && !in_hole ? 0 : 1)
                    << "hole " << hole.min_x << ".." << hole.max_x << " x " << hole.min_y << ".."
                    << hole.max_y << ", cell " << x << ", " << y;
            }
        }
    }
}

TEST_F(UnsafeMaterialChunkTest, ResetDoesNotGrowPastTheChunkEdge) {
    for (std::uint64_t y = 0; y < 6; ++y) {
        put(1023, y, SAND, UpdateState::AlreadyUpdated);
        put(1022, y, SAND, UpdateState::AlreadyUpdated);
        put(0, y, SAND, UpdateState::AlreadyUpdated);
        put(1, y, SAND, UpdateState::AlreadyUpdated);
    }
    DirtyRect right;
    right.mark(1022, 3);
    DirtyRect left;
    left.mark(1, 3);
    const DirtyRect rects[] = {right, left};
    // A side where growing by two would pass column 0 or 1023 keeps its bound, so columns 1023 and
    // 0 stay untouched. The rows still grow from 3 to 1..5, leaving row 0 at state 1.
    view.reset_update_states(rects);
    for (std::uint64_t y = 1; y <= 5; ++y) {
        EXPECT_EQ(cell(1022, y).state, 0) << y;
        EXPECT_EQ(cell(1023, y).state, 1) << y;
        EXPECT_EQ(cell(1, y).state, 0) << y;
        EXPECT_EQ(cell(0, y).state, 1) << y;
    }
    EXPECT_EQ(cell(1022, 0).state, 1);
}

TEST_F(UnsafeMaterialChunkTest, OutOfBoundsCellStops) {
    EXPECT_EXIT(view.cell_at(0, 1024), ::testing::ExitedWithCode(101),
                "^get_material called with out of bounds position: ChunkMaterialPosition \\{ x: "
                "0, y: 1024 \\}\n$");
    EXPECT_EXIT(view.take_record(hooks, tiles, 5, 2000), ::testing::ExitedWithCode(101),
                "^get_material called with out of bounds position: ");
}

TEST_F(UnsafeMaterialChunkTest, ResetBeyondTheViewStopsAtTheFirstCellOutside) {
    UnsafeMaterialChunk short_view = view;
    // With the length cut to 1024 * 1000 + 5, row 1000 ends after column 4. The grown rect spans
    // columns 1..11 and rows 993..1007 and is walked row by row. The first cell outside is
    // therefore (5, 1000), index 1024005, which the message names.
    short_view.cells.len = 1024 * 1000 + 5;
    DirtyRect rect;
    rect.mark(3, 995);
    rect.mark(9, 1005);
    EXPECT_EXIT(short_view.reset_update_states(std::span(&rect, 1)), ::testing::ExitedWithCode(101),
                "^get_material_record called with out of bounds position: ChunkMaterialPosition "
                "\\{ x: 5, y: 1000 \\}\n$");
}

TEST(UnsafeMaterialChunkMapTest, ViewsOfEveryChunkUnderItsPosition) {
    ChunkMap<MaterialChunk> chunks(material_chunk_key, 2);
    chunks.insert({0, 0}, MaterialChunk({0, 0}));
    chunks.insert({-1, 0}, MaterialChunk({-1, 0}));
    const auto views = ChunkMap<UnsafeMaterialChunk>::make_unsafe(chunks);
    ASSERT_EQ(views.size(), 2u);
    const UnsafeMaterialChunk* west = views.get(-1, 1023);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->cells.data(), chunks.lookup({-1, 0})->cells.data());
    EXPECT_EQ(west->origin, (WorldMaterialPosition{-1024, 0}));
    // The views share storage with their chunks, so this write to the west view lands in the last
    // cell of chunk (-1, 0), index 1023 + 1024 * 1023.
    west->cell_at(1023, 1023) = MaterialCell::of(SAND, UpdateState::NotUpdatedYet);
    EXPECT_FALSE(chunks.lookup({-1, 0})->cells.back().is_empty());
}

}  // namespace
}  // namespace quarnelis::engine
