/*
 * Tests the DirtyGrid, which collects dirty cells around one 64-cell block and then writes them
 * into chunks. The grid is 9 by 9 blocks, with its origin one block up and to the left of the
 * block it is built for. mark maps a world cell to a grid rect and to a chunk-local cell. apply
 * merges each active rect into the matching rect of its chunk in a ChunkMap and skips chunks that
 * are absent.
 */
#include "engine/material_chunks/dirty_grid.hpp"

#include "engine/material_chunks/material_chunk.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

// Counts the grid's active rects, to check that a mark touched exactly one.
int active_count(const DirtyGrid& grid) {
    int count = 0;
    for (const DirtyRect& rect : grid.rects) {
        count += rect.active ? 1 : 0;
    }
    return count;
}

TEST(DirtyGridTest, NewGridStartsOneBlockUpAndLeft) {
    // The origin is 960 - 64 = 896 and -64 - 64 = -128; rects are indexed column + 9 * row and
    // store their own column and row.
    const DirtyGrid grid(960, -64);
    EXPECT_EQ(grid.origin, (WorldMaterialPosition{896, -128}));
    EXPECT_EQ(active_count(grid), 0);
    EXPECT_EQ(grid.rects[3 + 9 * 5].block_x, 3u);
    EXPECT_EQ(grid.rects[3 + 9 * 5].block_y, 5u);
}

struct MarkCase {
    std::int64_t x;
    std::int64_t y;
    std::size_t index;
    std::uint64_t local_x;
    std::uint64_t local_y;
};

// With origin (896, -64), cell (1026, 5) lies 130 and 69 cells in, which is column 2, row 1, index
// 11, with local x 1026 - 1024 = 2. Cell (958, -2) has local y 1022 because -2 wraps into chunk
// (0, -1).
TEST(DirtyGridTest, MarkFindsTheRectAndTheChunkLocalCell) {
    // The job's block is (15, 0) of chunk (0, 0); the grid reaches into chunks 1 and -1.
    const MarkCase cases[] = {
        {960, 0, 1 + 9 * 1, 960, 0},      // the block itself
        {1026, 5, 2 + 9 * 1, 2, 5},       // chunk (1, 0)
        {958, -2, 0 + 9 * 0, 958, 1022},  // chunk (0, -1)
        {1033, 70, 2 + 9 * 2, 9, 70},
    };
    for (const auto& c : cases) {
        DirtyGrid grid(960, 0);
        // Each case uses a new grid, so the single mark must give a rect whose min and max are
        // both the local cell.
        grid.mark(c.x, c.y);
        EXPECT_EQ(active_count(grid), 1);
        const DirtyRect& rect = grid.rects[c.index];
        EXPECT_TRUE(rect.active) << c.x << ", " << c.y;
        EXPECT_EQ(rect.min_x, c.local_x);
        EXPECT_EQ(rect.max_x, c.local_x);
        EXPECT_EQ(rect.min_y, c.local_y);
        EXPECT_EQ(rect.max_y, c.local_y);
    }
}

TEST(DirtyGridTest, NegativeWorldCellsGetFloorLocalCells) {
    // The origin is (-128, -128), so (-1, -1) is 127 cells in, grid rect (1, 1). Local cells are
    // taken modulo 1024 rounding down, giving 1023 for -1 and 1021, 1022 for (-3, -2).
    DirtyGrid grid(-64, -64);
    grid.mark(-1, -1);
    grid.mark(-3, -2);
    const DirtyRect& rect = grid.rects[1 + 9 * 1];
    EXPECT_TRUE(rect.active);
    EXPECT_EQ(rect.min_x, 1021u);
    EXPECT_EQ(rect.max_x, 1023u);
    EXPECT_EQ(rect.min_y, 1022u);
    EXPECT_EQ(rect.max_y, 1023u);
}

TEST(DirtyGridTest, CellsOutsideTheRowsAreIgnored) {
    // The origin is (-64, -64). y -65 lies one cell above the top; 512 is 576 cells in, row 9, one
    // past rows 0 to 8; 511 lands in row 8.
    DirtyGrid grid(0, 0);
    grid.mark(0, -65);         // above the grid
    grid.mark(0, 64 * 8);      // the row below the last
    grid.mark(0, 64 * 8 - 1);  // the last row
    EXPECT_EQ(active_count(grid), 1);
    EXPECT_TRUE(grid.rects[1 + 9 * 8].active);
}

class DirtyGridApplyTest : public ::testing::Test {
protected:
    // Only chunks (0, 0) and (1, 0) are in the map; chunk rects are indexed block x + 16 * block
    // y.
    DirtyGridApplyTest() : chunks(material_chunk_key) {
        chunks.insert({0, 0}, MaterialChunk({0, 0}));
        chunks.insert({1, 0}, MaterialChunk({1, 0}));
    }

    DirtyRect& rect(ChunkPosition chunk, std::size_t index) {
        return chunks.lookup(chunk)->rects[index];
    }

    ChunkMap<MaterialChunk> chunks;
};

TEST_F(DirtyGridApplyTest, MarksPastTheChunkEdgeLandInTheNeighbour) {
    // Cell 1023 is in block column 15 of chunk 0, while 1024 and 1025 are local x 0 and 1 of chunk
    // 1. All of them are in block row 131 / 64 = 2, so the latter two share chunk 1's rect 0 + 16
    // * 2.
    DirtyGrid grid(960, 128);  // block (15, 2) of chunk 0
    grid.mark(1023, 130);
    grid.mark(1024, 131);
    grid.mark(1025, 135);
    grid.apply(chunks);
    const DirtyRect& own = rect({0, 0}, 15 + 16 * 2);
    EXPECT_TRUE(own.active);
    EXPECT_EQ(own.min_x, 1023u);
    EXPECT_EQ(own.max_y, 130u);
    const DirtyRect& neighbour = rect({1, 0}, 0 + 16 * 2);
    EXPECT_TRUE(neighbour.active);
    EXPECT_EQ(neighbour.min_x, 0u);
    EXPECT_EQ(neighbour.max_x, 1u);
    EXPECT_EQ(neighbour.min_y, 131u);
    EXPECT_EQ(neighbour.max_y, 135u);
}

TEST_F(DirtyGridApplyTest, MergesIntoActiveRectsAndCopiesIntoInactiveOnes) {
    // Rect 1 of chunk 0 is already active with bounds (70, 10) to (72, 12) before the apply.
    DirtyRect& existing = rect({0, 0}, 1);
    existing.mark(70, 10);
    existing.mark(72, 12);
    DirtyGrid grid(64, 0);  // block (1, 0)
    grid.mark(100, 5);
    grid.mark(66, 8);    // also block (1, 0)
    grid.mark(130, 60);  // block (2, 0)
    grid.apply(chunks);

    // Merging gives the union of the bounds: min x 66 and min y 5 come from the grid, max x 100
    // comes from the grid, and max y 12 comes from the existing rect.
    EXPECT_EQ(existing.min_x, 66u);
    EXPECT_EQ(existing.max_x, 100u);
    EXPECT_EQ(existing.min_y, 5u);
    EXPECT_EQ(existing.max_y, 12u);
    // Block (2, 0) was inactive in the chunk, so it takes the grid's bounds unchanged.
    const DirtyRect& copied = rect({0, 0}, 2);
    EXPECT_TRUE(copied.active);
    EXPECT_EQ(copied.min_x, 130u);
    EXPECT_EQ(copied.max_y, 60u);
    // The other rects stay inactive; the grid's own block numbers are not copied.
    EXPECT_EQ(copied.block_x, 2u);
    int active = 0;
    for (const auto& [key, chunk] : chunks) {
        for (const DirtyRect& r : chunk.rects) {
            active += r.active ? 1 : 0;
        }
    }
    EXPECT_EQ(active, 2);
}

TEST_F(DirtyGridApplyTest, RectsOverMissingChunksAreDropped) {
    // Cell (-1, 0) maps to chunk (-1, 0), which the map lacks, so its rect is dropped; (1, 1)
    // lands in rect 0 of chunk (0, 0).
    DirtyGrid grid(0, 0);
    grid.mark(-1, 0);  // chunk (-1, 0) is missing
    grid.mark(1, 1);
    grid.apply(chunks);
    EXPECT_TRUE(rect({0, 0}, 0).active);
    int active = 0;
    for (const auto& [key, chunk] : chunks) {
        for (const DirtyRect& r : chunk.rects) {
            active += r.active ? 1 : 0;
        }
    }
    EXPECT_EQ(active, 1);
}

}  // namespace
}  // namespace quarnelis::engine
