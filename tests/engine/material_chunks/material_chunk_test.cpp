/*
 * Tests MaterialChunk, a 1024 by 1024 grid of cells stored at x + 1024 * y, with 16 by 16 dirty
 * rects of 64 cells each. set_material writes a cell, reports the placement and the change through
 * the hooks, and marks the covering rect. With keep-occupied set, it leaves full cells alone and
 * asks the hooks whether the tile is open before writing. remove_material returns the old cell and
 * also reports the change and marks the rect.
 */
#include "engine/material_chunks/material_chunk.hpp"

#include "recording_hooks.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

using testing::RecordingHooks;
using Calls = std::vector<std::string>;

TEST(MaterialChunkTest, NewChunkIsEmptyWithInactiveRects) {
    // The origin is the chunk position times 1024, here (-1024, 2048); 1048576 is 1024 * 1024
    // cells.
    const MaterialChunk chunk({-1, 2});
    ASSERT_EQ(chunk.cells.size(), 1048576u);
    for (const MaterialCell& cell : chunk.cells) {
        ASSERT_EQ(cell, MaterialCell::empty());
    }
    for (std::size_t i = 0; i < chunk.rects.size(); ++i) {
        EXPECT_FALSE(chunk.rects[i].active);
        EXPECT_EQ(chunk.rects[i].block_x, i % 16);
        EXPECT_EQ(chunk.rects[i].block_y, i / 16);
    }
    EXPECT_EQ(chunk.grid_width, 16u);
    EXPECT_EQ(chunk.origin, (WorldMaterialPosition{-1024, 2048}));
    EXPECT_EQ(chunk.position, (ChunkPosition{-1, 2}));
    EXPECT_FALSE(chunk.parity);
}

TEST(MaterialChunkTest, SetMaterialWritesReportsAndMarks) {
    MaterialChunk chunk({-1, 2});
    RecordingHooks hooks;
    // Cell (70, 130) lies in block (70 / 64, 130 / 64) = (1, 2), which is rect 16 * 2 + 1, and at
    // world position (-1024 + 70, 2048 + 130) = (-954, 2178).
    chunk.set_material(hooks, {MaterialTag::Sand2}, 70, 130, false);
    EXPECT_EQ(chunk.cells[70 + 1024 * 130],
              MaterialCell::of({MaterialTag::Sand2}, UpdateState::NotUpdatedYet));
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (-1, 2) (70, 130) Sand2",
                               "changed (-1, 2) (70, 130) (-954, 2178) none -> Sand2",
                           }));
    const DirtyRect& rect = chunk.rects[16 * 2 + 1];
    EXPECT_TRUE(rect.active);
    EXPECT_EQ(rect.min_x, 70u);
    EXPECT_EQ(rect.max_y, 130u);

    hooks.calls.clear();
    chunk.set_material(hooks, Material::water({Direction::Right}), 70, 130, false);
    // Entry 1 is the change report, whose old material is now Sand2.
    EXPECT_EQ(hooks.calls[1],
              "changed (-1, 2) (70, 130) (-954, 2178) Sand2 -> Water(Liquid { flow_direction: "
              "Right })");
}

TEST(MaterialChunkTest, KeepOccupiedLeavesFullAndClosedCellsAlone) {
    MaterialChunk chunk({0, 0});
    RecordingHooks hooks;
    chunk.set_material(hooks, {MaterialTag::Stone}, 3, 4, false);
    hooks.calls.clear();

    // A full cell: not even the tiles are asked.
    chunk.set_material(hooks, {MaterialTag::Sand1}, 3, 4, true);
    EXPECT_EQ(chunk.cells[3 + 1024 * 4].mat, Material{MaterialTag::Stone});
    EXPECT_EQ(hooks.calls, Calls{});

    // An empty cell under a closed tile.
    hooks.open = false;
    chunk.set_material(hooks, {MaterialTag::Sand1}, 200, 300, true);
    EXPECT_TRUE(chunk.cells[200 + 1024 * 300].is_empty());
    EXPECT_EQ(hooks.calls, Calls{"is_open (200, 300)"});
    // Cell (200, 300) is in block (3, 4); a refused write marks nothing.
    EXPECT_FALSE(chunk.rects[16 * 4 + 3].active);

    hooks.open = true;
    hooks.calls.clear();
    chunk.set_material(hooks, {MaterialTag::Sand1}, 200, 300, true);
    EXPECT_FALSE(chunk.cells[200 + 1024 * 300].is_empty());
    // With the tile open the write goes ahead, making three calls including the open query, and
    // the rect is marked.
    EXPECT_EQ(hooks.calls.size(), 3u);
    EXPECT_TRUE(chunk.rects[16 * 4 + 3].active);
}

TEST(MaterialChunkTest, RemoveMaterialOnEmptyCellStillMarksAndReports) {
    MaterialChunk chunk({0, 0});
    RecordingHooks hooks;
    // The bottom-right cell (1023, 1023) is in block (15, 15), rect 255; for chunk (0, 0) the
    // world position equals the local one.
    EXPECT_EQ(chunk.remove_material(hooks, 1023, 1023), MaterialCell::empty());
    EXPECT_TRUE(chunk.rects[255].active);
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (0, 0) (1023, 1023) none",
                               "changed (0, 0) (1023, 1023) (1023, 1023) none -> none",
                           }));
}

TEST(MaterialChunkTest, RemoveMaterialChangesOnlyTheStateByte) {
    MaterialChunk chunk({0, 0});
    RecordingHooks hooks;
    chunk.set_material(hooks, Material::fire({60, 40}), 8, 9, false);
    hooks.calls.clear();
    // Removal returns the old cell with its state, and only sets the state byte to the empty value
    // 2, leaving the fire payload in place.
    const MaterialCell old = chunk.remove_material(hooks, 8, 9);
    EXPECT_EQ(old, MaterialCell::of(Material::fire({60, 40}), UpdateState::NotUpdatedYet));
    EXPECT_EQ(chunk.cells[8 + 1024 * 9], (MaterialCell{Material::fire({60, 40}), 2}));
    EXPECT_EQ(hooks.calls[1],
              "changed (0, 0) (8, 9) (8, 9) Fire(Fire { life_left: 60, spread_at: 40 }) -> none");
}

TEST(MaterialChunkTest, CellBeyondTheChunkStops) {
    MaterialChunk chunk({0, 0});
    RecordingHooks hooks;
    // Cell (0, 1024) has index 0 + 1024 * 1024 = 1048576, one past the end, so the process exits
    // with code 101 and a bounds message.
    EXPECT_EXIT(chunk.set_material(hooks, {MaterialTag::Sand1}, 0, 1024, false),
                ::testing::ExitedWithCode(101),
                "^index out of bounds: the len is 1048576 but the index is 1048576\n$");
}

}  // namespace
}  // namespace quarnelis::engine
