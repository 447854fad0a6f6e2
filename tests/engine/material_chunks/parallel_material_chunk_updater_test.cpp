#include "engine/material_chunks/parallel_material_chunk_updater.hpp"

#include "recording_hooks.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace quarnelis::engine {
namespace {

using Cells = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

const Material SAND{MaterialTag::Sand1};
const Material STONE{MaterialTag::Stone};

// Tick-time hooks over an open world of empty tiles that note, in order, the chunk-local
// cells that were emptied.
struct EmptiedCells : testing::RecordingTickHooks {
    mutable Cells emptied;

    void on_material_changed(const ChunkMap<UnsafeTileChunk>&, std::int32_t, std::int32_t,
                             std::uint64_t cell_x, std::uint64_t cell_y, std::int64_t, std::int64_t,
                             MaterialChange change) const override {
        if (change.old_material && !change.new_material) {
            emptied.emplace_back(cell_x, cell_y);
        }
    }
};

// Material chunks and their update, run on one worker so that the hooks' record keeps the
// order in which the jobs ran.
class ParallelMaterialChunkUpdaterTest : public ::testing::Test {
protected:
    explicit ParallelMaterialChunkUpdaterTest(
        std::initializer_list<ChunkPosition> positions = {{0, 0}})
        : chunks(material_chunk_key, 2), tiles(tile_chunk_key, 2), one_worker(1) {
        for (const ChunkPosition position : positions) {
            chunks.insert(position, MaterialChunk(position));
        }
    }

    // Writes a cell and marks it, as an edit outside the tick does.
    void put(std::int64_t x, std::int64_t y, Material material) {
        MaterialChunk& chunk = *chunks.get(x, y);
        chunk.set_material(edit_hooks, material, static_cast<std::uint64_t>(x - chunk.origin.x),
                           static_cast<std::uint64_t>(y - chunk.origin.y), false);
    }

    void update(std::uint32_t tick) {
        one_worker.execute([&] { update_material_chunks(chunks, hooks, tick, tiles, counters); });
    }

    ChunkMap<MaterialChunk> chunks;
    ChunkMap<UnsafeTileChunk> tiles;
    testing::RecordingHooks edit_hooks;
    EmptiedCells hooks;
    MaterialUpdateCounters counters;
    tbb::task_arena one_worker;
};

TEST_F(ParallelMaterialChunkUpdaterTest, BlocksRunInFourCheckerboardPhases) {
    // One falling grain in each of the blocks (0, 0), (1, 0), (2, 0), (0, 1) and (1, 1).
    put(10, 10, SAND);
    put(74, 10, SAND);
    put(138, 10, SAND);
    put(10, 74, SAND);
    put(74, 74, SAND);
    // A chunk's blocks are listed from the last to the first while its parity flag is
    // clear; (0, 0) and (2, 0) share the first phase.
    update(1);
    EXPECT_EQ(hooks.emptied, (Cells{{138, 10}, {10, 10}, {74, 10}, {10, 74}, {74, 74}}));
    EXPECT_TRUE(chunks.lookup({0, 0})->parity);

    // With the flag set, from the first to the last.
    hooks.emptied.clear();
    update(2);
    EXPECT_EQ(hooks.emptied, (Cells{{10, 11}, {138, 11}, {74, 11}, {10, 75}, {74, 75}}));
    EXPECT_FALSE(chunks.lookup({0, 0})->parity);
}

TEST_F(ParallelMaterialChunkUpdaterTest, ConsecutiveTicksScanARowInOppositeDirections) {
    // Three grains side by side over empty cells; the scan meets them in the block's first
    // row direction (the grown rect has an odd number of rows above them).
    put(10, 20, SAND);
    put(11, 20, SAND);
    put(12, 20, SAND);
    update(1);
    EXPECT_EQ(hooks.emptied, (Cells{{12, 20}, {11, 20}, {10, 20}}));
    hooks.emptied.clear();
    update(2);
    EXPECT_EQ(hooks.emptied, (Cells{{10, 21}, {11, 21}, {12, 21}}));
}

TEST_F(ParallelMaterialChunkUpdaterTest, RectAtTheLeftEdgeIsNotGrownPastIt) {
    // A rect from column 1 cannot grow by 2 to the left, so it does not grow there at all:
    // the grain in column 0 is not scanned.
    MaterialChunk& chunk = *chunks.lookup({0, 0});
    chunk.cells[0 + 1024 * 20] = MaterialCell::of(SAND, UpdateState::NotUpdatedYet);
    chunk.cells[1 + 1024 * 20] = MaterialCell::of(SAND, UpdateState::NotUpdatedYet);
    chunk.rects[0].mark(1, 20);
    update(1);
    EXPECT_EQ(hooks.emptied, (Cells{{1, 20}}));
    EXPECT_FALSE(chunk.cells[0 + 1024 * 20].is_empty());
}

class TwoChunkUpdaterTest : public ParallelMaterialChunkUpdaterTest {
protected:
    TwoChunkUpdaterTest() : ParallelMaterialChunkUpdaterTest({{0, 0}, {1, 0}}) {}
};

TEST_F(TwoChunkUpdaterTest, MarkAcrossTheRightEdgeLandsInTheNextChunk) {
    // A grain at the right edge of chunk 0 on a stone cell slides down and right into
    // chunk 1; the job of block (15, 0) marks that cell, and the merge puts the mark into
    // block (0, 0) of chunk 1.
    put(1023, 20, SAND);
    put(1023, 21, STONE);
    update(1);
    const MaterialChunk& next = *chunks.lookup({1, 0});
    EXPECT_EQ(next.cells[0 + 1024 * 21].mat, SAND);
    const DirtyRect& rect = next.rects[0];
    EXPECT_TRUE(rect.active);
    EXPECT_EQ((std::array{rect.min_x, rect.max_x, rect.min_y, rect.max_y}),
              (std::array<std::uint64_t, 4>{0, 0, 21, 21}));
    for (std::size_t i = 1; i < next.rects.size(); ++i) {
        EXPECT_FALSE(next.rects[i].active);
    }
    EXPECT_TRUE(chunks.lookup({0, 0})->rects[15].active);
}

}  // namespace
}  // namespace quarnelis::engine
