/*
 * Checks how WallGrid copies each wall under a view into one record per grid cell, row-major,
 * holding the wall id and style as stored, and zero where no chunk lies. The tests resize the
 * grid, scan with view_from and read cells through at. Repeated scans and resizes show that
 * nothing survives from an earlier frame. The last test compares every cell with engine::wall_at
 * for each window view, scanned normally and through testing::on_one_worker.
 */
#include "renderer_vulkan/layers/wall_grid.hpp"

#include "renderer_vulkan/layers/grid_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::ChunkMap;
using engine::Wall;
using engine::WallChunk;
using testing::chunks_at;
using testing::view_from;

void put(ChunkMap<WallChunk>& walls, std::int64_t x, std::int64_t y, Wall wall) {
    Wall* cell = engine::wall_at(walls, x, y);
    ASSERT_NE(cell, nullptr) << x << ", " << y;
    *cell = wall;
}

WallVertex at(const WallGrid& grid, std::size_t i, std::size_t j) {
    // Row-major, so cell (i, j) is record i + j * grid_width().
    return grid.vertices()[i + j * grid.grid_width()];
}

TEST(WallGridTest, ViewAtMinusOneCopiesEachCornerFromItsOwnChunk) {
    auto walls = chunks_at<WallChunk>(engine::tile_chunk_key, {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}});
    put(walls, -1, -1, {1, 13});
    put(walls, 0, -1, {1, 19});
    put(walls, -1, 0, {0, 7});  // a cleared wall keeps its style byte
    put(walls, 0, 0, {1, 0});
    WallGrid grid;
    grid.resize(tiles_across(800.0f), tiles_across(600.0f));
    // The x and y pixel offsets differ, so the checks below catch them being swapped.
    grid.scan_pass(view_from({-1, -1}, {-54, -40}), walls);

    // An 800 x 600 window gives the same 28 x 22 grid as the tile grid.
    EXPECT_EQ(grid.grid_width(), 28u);
    EXPECT_EQ(grid.grid_height(), 22u);
    EXPECT_EQ(grid.tile_origin(), (engine::WorldTilePosition{-1, -1}));
    EXPECT_EQ(grid.pixel_offset().x, -54);
    EXPECT_EQ(grid.pixel_offset().y, -40);
    EXPECT_EQ(at(grid, 0, 0), (WallVertex{1, 13}));
    EXPECT_EQ(at(grid, 1, 0), (WallVertex{1, 19}));
    EXPECT_EQ(at(grid, 0, 1), (WallVertex{0, 7}));
    EXPECT_EQ(at(grid, 1, 1), (WallVertex{1, 0}));
}

// Chunk (0, 0) with a wall of style 5 at every tile.
ChunkMap<WallChunk> one_walled_chunk() {
    auto walls = chunks_at<WallChunk>(engine::tile_chunk_key, {{0, 0}});
    // Every wall of the chunk gets id 1 and style 5.
    std::ranges::fill(walls.lookup({0, 0})->walls, Wall{1, 5});
    return walls;
}

TEST(WallGridTest, CellsPastTheWorldsEdgeBecomeEmpty) {
    const auto walls = one_walled_chunk();
    WallGrid grid;
    grid.resize(3, 3);
    // This scan fills every cell with {1, 5}, so zero cells after the next one show they were
    // cleared.
    grid.scan_pass(view_from({0, 0}), walls);
    // With origin x 123, grid columns 0 to 4 are world columns 123 to 127 and column 5 is world
    // column 128.
    grid.scan_pass(view_from({123, 0}), walls);
    // Columns 5 on lie in the missing chunk (1, 0).
    for (std::size_t j = 0; j < grid.grid_height(); ++j) {
        for (std::size_t i = 0; i < grid.grid_width(); ++i) {
            EXPECT_EQ(at(grid, i, j), (i < 5 ? WallVertex{1, 5} : WallVertex{})) << i << ", " << j;
        }
    }
}

TEST(WallGridTest, ResizeZeroesEveryRecord) {
    const auto walls = one_walled_chunk();
    WallGrid grid;
    grid.resize(60, 34);
    grid.scan_pass(view_from({0, 0}), walls);
    // A second resize to the same size after a scan must still zero every record.
    grid.resize(60, 34);
    // A request of 60 x 34 gives a grid of 63 x 37: three cells more each way.
    EXPECT_EQ(grid.grid_width(), 63u);
    EXPECT_EQ(grid.grid_height(), 37u);
    ASSERT_EQ(grid.vertices().size(), 63u * 37u);
    EXPECT_TRUE(std::ranges::all_of(grid.vertices(), [](WallVertex v) { return v == WallVertex{}; }));
}

TEST(WallGridTest, EveryWindowSizeMatchesTheWallLookupOnOneWorkerAndOnAll) {
    auto walls = chunks_at<WallChunk>(engine::tile_chunk_key, testing::CHUNKS_WITH_A_HOLE);
    std::mt19937 random(5);
    for (auto [key, chunk] : walls) {
        for (Wall& wall : chunk.walls) {
            // The wall id comes from the low bit, so about half the walls are cleared yet keep a
            // random style byte from bits 8 to 15.
            const std::uint32_t bits = random();
            wall = {static_cast<std::uint8_t>(bits & 1), static_cast<std::uint8_t>(bits >> 8)};
        }
    }
    for (const testing::WindowView& window : testing::window_views()) {
        SCOPED_TRACE(window.name);
        WallGrid all;
        WallGrid one;
        for (WallGrid* grid : {&all, &one}) {
            grid->resize(tiles_across(static_cast<float>(window.width)),
                         tiles_across(static_cast<float>(window.height)));
            // A frame at tile (40, 40) comes first, so the checked scan must overwrite it.
            grid->scan_pass(view_from({40, 40}), walls);
        }
        all.scan_pass(window.view, walls);
        testing::on_one_worker([&] { one.scan_pass(window.view, walls); });
        ASSERT_TRUE(std::ranges::equal(all.vertices(), one.vertices()));
        const engine::WorldTilePosition origin = window.view.tile_origin;
        for (std::size_t j = 0; j < all.grid_height(); ++j) {
            for (std::size_t i = 0; i < all.grid_width(); ++i) {
                const Wall* wall =
                    engine::wall_at(walls, origin.x + std::int64_t(i), origin.y + std::int64_t(j));
                // A missing chunk gives a zero record. Otherwise the record is the wall's id and
                // style as stored, cleared walls included.
                const WallVertex expected =
                    wall == nullptr ? WallVertex{} : WallVertex{wall->wall_id, wall->style};
                ASSERT_EQ(at(all, i, j), expected) << i << ", " << j;
            }
        }
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
