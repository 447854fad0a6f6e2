/*
 * Checks how FullnessListener turns a material change at a chunk cell into a count on that chunk's
 * fullness grid: the cell each quality maps to, a chunk with no fullness entry being skipped, and
 * the exit when the map is already borrowed.
 */
#include "client/fullness_listener.hpp"

#include <gtest/gtest.h>

namespace quarnelis::client {
namespace {

using engine::Material;
using engine::MaterialChange;
using engine::MaterialTag;
using engine::OptionalMaterial;
using engine::FULLNESS_SCALES;
using engine::FULLNESS_SIZES;
using engine::FullnessChunk;

// A placement from nothing to sand, which the cases below expect to add exactly one count to the
// matching cell.
const MaterialChange SAND_PLACED = MaterialChange::of(std::nullopt, Material{MaterialTag::Sand2});

TEST(FullnessListenerTest, MapsTheCellAtEachQuality) {
    // From these cases, quality 0 maps 8 chunk cells to one fullness cell (7 → 0, 8 → 1), quality
    // 1 maps 4 and quality 2 maps 2, so cell 1023 lands on the last column of each grid.
    const struct {
        std::uint64_t quality;
        std::uint64_t cell;
        std::uint64_t fullness_cell;
    } cases[] = {
        {0, 1023, 127}, {1, 1023, 255}, {2, 1023, 511},
        {0, 7, 0},      {0, 8, 1},      {1, 4, 1},      {2, 1, 0}, {2, 2, 1},
    };
    for (const auto& c : cases) {
        const std::uint64_t size = FULLNESS_SIZES[c.quality];
        auto fullness = SharedCell<FullnessMap>::make(engine::tile_chunk_key, 2);
        fullness.borrow_mut()->insert({-1, 2}, FullnessChunk(size, -1, 2));
        const FullnessListener listener{fullness, FULLNESS_SCALES[c.quality]};

        // World coordinates are the chunk's origin plus the cell: chunk -1 starts at x -1024 and
        // chunk 2 at y 2048, for chunks 1024 cells wide.
        listener(-1, 2, c.cell, c.cell, -1024 + c.cell, 2048 + c.cell, SAND_PLACED);

        const auto map = fullness.borrow();
        const FullnessChunk& chunk = *map->lookup({-1, 2});
        // Cells are row-major, so the changed cell sits at x + y × size, and every other cell must
        // stay at 0.
        const std::uint64_t index = c.fullness_cell + c.fullness_cell * size;
        for (std::uint64_t i = 0; i < chunk.cells.size(); ++i) {
            EXPECT_EQ(chunk.cells[i].count, i == index ? 1u : 0u)
                << "quality " << c.quality << " cell " << c.cell << " index " << i;
        }
    }
}

TEST(FullnessListenerTest, ChunkWithoutFullnessIsIgnored) {
    auto fullness = SharedCell<FullnessMap>::make(engine::tile_chunk_key, 2);
    fullness.borrow_mut()->insert({0, 0}, FullnessChunk(FULLNESS_SIZES[1], 0, 0));
    const FullnessListener listener{fullness, FULLNESS_SCALES[1]};

    // Chunk (1, 0) has no grid, so nothing changes and none is created for it, as the map size of
    // 1 shows; world x 1029 is 1024 + 5.
    listener(1, 0, 5, 5, 1029, 5, SAND_PLACED);

    for (const auto& cell : fullness.borrow()->lookup({0, 0})->cells) {
        EXPECT_EQ(cell.count, 0u);
    }
    EXPECT_EQ(fullness.borrow()->size(), 1u);
}

TEST(FullnessListenerDeathTest, MapAlreadyBorrowedStops) {
    auto fullness = SharedCell<FullnessMap>::make(engine::tile_chunk_key, 2);
    const FullnessListener listener{fullness, FULLNESS_SCALES[1]};
    const auto reading = fullness.borrow();
    // A read borrow is held, so the call must end the process with code 101 and exactly that
    // message.
    EXPECT_EXIT(listener(0, 0, 0, 0, 0, 0, SAND_PLACED), ::testing::ExitedWithCode(101),
                "^already borrowed\n$");
}

}  // namespace
}  // namespace quarnelis::client
