/*
 * Checks for_each_row_segment, which walks count cells of one world row across a chunk map and
 * calls back once per chunk with the segment's offset in the row, its length and the cells that
 * chunk has there. The walk helper joins the segments into one row and pads each cell a chunk
 * could not give with MISSING, so that a test compares a whole row at once. It also checks
 * tiles_across.
 */
#include "renderer_vulkan/layers/grid_rows.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

// Chunks of 4 x 4 cells whose cells hold their world position, so that a walk shows where
// each cell came from.
constexpr std::uint64_t SIDE = 4;
constexpr int MISSING = -1;

// Packs a world position into one int: code(-6, -1) is -6001 and code(1, -3) is 997.
constexpr int code(std::int64_t x, std::int64_t y) { return static_cast<int>(1000 * x + y); }

struct SmallChunk {
    std::vector<int> cells;

    // Cells lie row by row at index lx + 4 * ly, and chunk (px, py) covers world x from 4 px to 4
    // px + 3, so chunk (-2, -1) holds x -8 to -5 and y -4 to -1.
    explicit SmallChunk(engine::ChunkPosition position) : cells(SIDE * SIDE) {
        for (std::int64_t ly = 0; ly < 4; ++ly) {
            for (std::int64_t lx = 0; lx < 4; ++lx) {
                cells[lx + 4 * ly] = code(4 * position.x + lx, 4 * position.y + ly);
            }
        }
    }
};

engine::ChunkPosition small_chunk_key(std::int64_t x, std::int64_t y) {
    // The shift floors toward minus infinity: x = -6 maps to chunk -2 and x = -1 to chunk -1,
    // matching the spans SmallChunk fills.
    return {static_cast<std::int32_t>(x >> 2), static_cast<std::int32_t>(y >> 2)};
}

struct Walk {
    std::vector<std::pair<std::size_t, std::size_t>> segments;  // offset, length
    std::vector<int> cells;                                      // MISSING where none
};

Walk walk(const engine::ChunkMap<SmallChunk>& chunks, std::int64_t first_x, std::int64_t y,
          std::size_t count) {
    Walk result;
    for_each_row_segment(chunks, &SmallChunk::cells, SIDE, first_x, y, count,
                         [&](std::size_t offset, std::size_t length, std::span<const int> cells) {
                             EXPECT_EQ(offset, result.cells.size());
                             result.segments.emplace_back(offset, length);
                             result.cells.insert(result.cells.end(), cells.begin(), cells.end());
                             // A missing chunk gives an empty span and a short array gives a
                             // shorter one, so the rest of the segment becomes MISSING.
                             result.cells.resize(offset + length, MISSING);
                         });
    return result;
}

engine::ChunkMap<SmallChunk> small_world() {
    engine::ChunkMap<SmallChunk> chunks(small_chunk_key);
    for (const engine::ChunkPosition position : {engine::ChunkPosition{-2, -1}, {0, -1}}) {
        chunks.insert(position, SmallChunk(position));
    }
    return chunks;
}

TEST(ForEachRowSegmentTest, SplitsARowAtEveryChunkBorder) {
    // Row y = -1 from x = -6: chunks -2 and 0 exist, -1 and 1 do not.
    const Walk row = walk(small_world(), -6, -1, 13);
    using Segments = std::vector<std::pair<std::size_t, std::size_t>>;
    // x -6 and -5 end chunk -2, x -4 to -1 are chunk -1, x 0 to 3 are chunk 0 and x 4 to 6 start
    // chunk 1.
    EXPECT_EQ(row.segments, (Segments{{0, 2}, {2, 4}, {6, 4}, {10, 3}}));
    const std::vector<int> expected{code(-6, -1), code(-5, -1), MISSING,     MISSING, MISSING,
                                    MISSING,      code(0, -1),  code(1, -1), code(2, -1),
                                    code(3, -1),  MISSING,      MISSING,     MISSING};
    EXPECT_EQ(row.cells, expected);
}

TEST(ForEachRowSegmentTest, RowInsideOneChunkIsOneSegment) {
    const Walk row = walk(small_world(), 1, -3, 2);
    using Segments = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(row.segments, (Segments{{0, 2}}));
    EXPECT_EQ(row.cells, (std::vector<int>{code(1, -3), code(2, -3)}));
}

TEST(ForEachRowSegmentTest, ChunkWhoseArrayEndsEarlyGivesOnlyTheCellsItHas) {
    engine::ChunkMap<SmallChunk> chunks = small_world();
    // Row 3 of chunk (0, -1) keeps its first two cells.
    chunks.lookup({0, -1})->cells.resize(4 * 3 + 2);
    // With 14 cells, row 3, which starts at index 12, keeps only x 0 and 1.
    EXPECT_EQ(walk(chunks, 0, -1, 4).cells,
              (std::vector<int>{code(0, -1), code(1, -1), MISSING, MISSING}));
    chunks.lookup({0, -1})->cells.resize(4 * 2);
    EXPECT_EQ(walk(chunks, 0, -1, 4).cells, (std::vector<int>(4, MISSING)));
}

TEST(ForEachRowSegmentTest, RowPastTheTopOfTheRangeWrapsWithoutOverflow) {
    const std::int64_t last = std::numeric_limits<std::int64_t>::max();
    // max - 1 and max share a chunk because the low two bits of max are both 1, so the third cell
    // opens a segment of its own.
    const Walk row = walk(small_world(), last - 1, 0, 3);
    using Segments = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(row.segments, (Segments{{0, 2}, {2, 1}}));
    EXPECT_EQ(row.cells, (std::vector<int>(3, MISSING)));
}

TEST(TilesAcrossTest, RoundsUpToWholeTiles) {
    // Width over 32-pixel tiles, rounded up: 600 / 32 = 18.75 gives 19.
    EXPECT_EQ(tiles_across(800.0f), 25u);
    EXPECT_EQ(tiles_across(600.0f), 19u);
    EXPECT_EQ(tiles_across(1.0f), 1u);
    EXPECT_EQ(tiles_across(0.0f), 0u);
    EXPECT_EQ(tiles_across(-40.0f), 0u);
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
