/*
 * Checks how TileGrid turns the tiles under a view into two flat arrays of records, one record per
 * grid cell in row-major order. Torches go into the back array and every other tile, Empty
 * included, into the front. Each test builds chunk maps, sizes the grid with resize, runs
 * scan_pass with a view and reads the arrays through records. Most tests scan twice or resize
 * after a scan, so the later call must leave nothing of the earlier frame. The last test checks
 * every cell against expected_records, a rule applied tile by tile through engine::tile_at.
 */
#include "renderer_vulkan/layers/tile_grid.hpp"

#include "renderer_vulkan/layers/grid_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::ChunkMap;
using engine::Masked;
using engine::Tile;
using engine::TileChunk;
using engine::TileKind;
using testing::chunks_at;
using testing::view_from;

// The tile id a torch gets in its back record, and the id the edge test expects on even columns.
constexpr std::uint32_t TORCH = 5;

Tile make_tile(TileKind kind, std::uint8_t style, Masked masked = {}) {
    Tile tile;
    tile.tile_type.kind = kind;
    tile.style = style;
    tile.masked = masked;
    return tile;
}

// A null cell means the chunk of (x, y) is not in the map. Following gtest's rule for fatal
// assertions in a void function, ASSERT_NE then ends only this helper and not the calling test.
void put(ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y, Tile tile) {
    Tile* cell = engine::tile_at(tiles, x, y);
    ASSERT_NE(cell, nullptr) << x << ", " << y;
    *cell = tile;
}

// The records of grid cell (i, j): back, then front.
std::pair<TileVertex, TileVertex> records(const TileGrid& grid, std::size_t i, std::size_t j) {
    // Both arrays are row-major with grid_width() records a row, so cell (2, 1) of a 28-wide grid
    // is record 30.
    const std::size_t k = i + j * grid.grid_width();
    return {grid.back_vertices()[k], grid.front_vertices()[k]};
}

// The records of one world tile by the plain rule, found through the tile map's own lookup.
std::pair<TileVertex, TileVertex> expected_records(const ChunkMap<TileChunk>& tiles,
                                                   std::int64_t x, std::int64_t y) {
    const Tile* tile = engine::tile_at(tiles, x, y);
    // A tile outside every chunk gives two zero records, which is what the scan must give for
    // cells past the world's edge.
    if (tile == nullptr) {
        return {};
    }
    // A torch's back record drops its mask tag and keeps only TORCH and the style, and its front
    // record stays zero.
    if (tile->tile_type.kind == TileKind::Torch) {
        return {TileVertex{0, TORCH, tile->style}, TileVertex{}};
    }
    // Any other kind goes to the front as mask tag, kind and style. The mask amount is not part of
    // the record.
    return {TileVertex{},
            TileVertex{static_cast<std::uint32_t>(tile->masked.tag),
                       static_cast<std::uint32_t>(tile->tile_type.kind), tile->style}};
}

TEST(TileGridTest, PutsTorchesInTheBackGridAndEveryOtherTileInTheFront) {
    struct Case {
        Tile tile;
        TileVertex back;
        TileVertex front;
    };
    // Masked::amount gives tag 1 in the record and Tag::No gives 0 whatever its byte. The torch's
    // amount of 3 leaves no trace in its back record.
    const std::vector<Case> cases{
        {make_tile(TileKind::Torch, 2, Masked::amount(3)), {0, TORCH, 2}, {}},
        {make_tile(TileKind::Empty, 7), {}, {0, 0, 7}},
        {make_tile(TileKind::Grass, 21, Masked::amount(64)), {}, {1, 2, 21}},
        {make_tile(TileKind::Dirt, 13, Masked{Masked::Tag::No, 9}), {}, {0, 1, 13}},
        {make_tile(TileKind::Stone, 0), {}, {0, 4, 0}},
    };
    auto tiles = chunks_at<TileChunk>(engine::tile_chunk_key, {{0, 0}});
    TileGrid grid;
    // The ASSERT below checks that a requested width of 2 still leaves at least one column per
    // case, all on row 0.
    grid.resize(2, 0);
    ASSERT_GE(grid.grid_width(), cases.size());
    // A first frame of torches everywhere: the next one must leave nothing of it.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Style-1 torches fill every back record, so a back record left over from this frame would
        // fail the four non-torch cases.
        put(tiles, static_cast<std::int64_t>(i), 0, make_tile(TileKind::Torch, 1));
    }
    grid.scan_pass(view_from({0, 0}), tiles);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        put(tiles, static_cast<std::int64_t>(i), 0, cases[i].tile);
    }
    grid.scan_pass(view_from({0, 0}), tiles);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const auto [back, front] = records(grid, i, 0);
        EXPECT_EQ(back, cases[i].back);
        EXPECT_EQ(front, cases[i].front);
    }
}

TEST(TileGridTest, ViewAtMinusOneReadsEachCornerFromItsOwnChunk) {
    auto tiles = chunks_at<TileChunk>(engine::tile_chunk_key, {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}});
    put(tiles, -1, -1, make_tile(TileKind::Dirt, 1));
    put(tiles, 0, -1, make_tile(TileKind::Grass, 2));
    put(tiles, -1, 0, make_tile(TileKind::Wood, 3));
    put(tiles, 0, 0, make_tile(TileKind::Stone, 4));
    // Tile (26, 20) lies 27 and 21 tiles from the origin (-1, -1), so it must land in the grid's
    // last cell.
    put(tiles, 26, 20, make_tile(TileKind::Dirt, 5));
    TileGrid grid;
    grid.resize(tiles_across(800.0f), tiles_across(600.0f));
    // The view's origin tile and pixel offset are kept by the grid and read back unchanged below.
    grid.scan_pass(view_from({-1, -1}, {-54, -54}), tiles);

    EXPECT_EQ(grid.tile_origin(), (engine::WorldTilePosition{-1, -1}));
    EXPECT_EQ(grid.pixel_offset().x, -54);
    EXPECT_EQ(grid.pixel_offset().y, -54);
    // Grid cell (0, 0) is world tile (-1, -1). These four cells each come from a different chunk,
    // so they only match if negative coordinates pick the chunk on their left and above.
    EXPECT_EQ(records(grid, 0, 0).second, (TileVertex{0, 1, 1}));
    EXPECT_EQ(records(grid, 1, 0).second, (TileVertex{0, 2, 2}));
    EXPECT_EQ(records(grid, 0, 1).second, (TileVertex{0, 3, 3}));
    EXPECT_EQ(records(grid, 1, 1).second, (TileVertex{0, 4, 4}));
    // The last cell of the 28 x 22 grid.
    EXPECT_EQ(records(grid, 27, 21).second, (TileVertex{0, 1, 5}));
}

TEST(TileGridTest, CellsPastTheWorldsEdgeBecomeEmpty) {
    auto tiles = chunks_at<TileChunk>(engine::tile_chunk_key, {{0, 0}});
    for (std::int64_t y = 0; y < 8; ++y) {
        for (std::int64_t x = 0; x < 8; ++x) {
            // Torches on even columns and stone on odd ones, so a cell's tile id tells which
            // column it was read from.
            put(tiles, x, y, make_tile(x % 2 == 0 ? TileKind::Torch : TileKind::Stone, 1));
        }
    }
    TileGrid grid;
    grid.resize(3, 3);
    // This first scan fills every cell, so the second one must clear the cells it cannot read.
    grid.scan_pass(view_from({0, 0}), tiles);
    // Two tiles up and left: the first two rows and columns lie over missing chunks.
    grid.scan_pass(view_from({-2, -2}), tiles);
    for (std::size_t j = 0; j < grid.grid_height(); ++j) {
        for (std::size_t i = 0; i < grid.grid_width(); ++i) {
            SCOPED_TRACE(::testing::Message() << i << ", " << j);
            const auto [back, front] = records(grid, i, j);
            if (i < 2 || j < 2) {
                EXPECT_EQ(back, TileVertex{});
                EXPECT_EQ(front, TileVertex{});
            } else {
                // Grid column i is world column i - 2, which has the same parity. Even columns
                // carry TORCH in the back record and odd ones stone's kind 4 in the front, with
                // the other record zero, so the sum names the tile.
                EXPECT_EQ(back.tile_id + front.tile_id, i % 2 == 0 ? TORCH : 4u);
            }
        }
    }
}

TEST(TileGridTest, ResizeSetsTheGridForTheWindowAndZeroesEveryRecord) {
    struct Case {
        float width;
        float height;
        std::uint32_t grid_width;
        std::uint32_t grid_height;
    };
    auto tiles = chunks_at<TileChunk>(engine::tile_chunk_key, {{0, 0}});
    for (std::int64_t y = 0; y < 128; ++y) {
        for (std::int64_t x = 0; x < 128; ++x) {
            // Rows alternate torch and dirt, so both arrays hold non-zero records before the
            // second resize.
            put(tiles, x, y, make_tile(y % 2 == 0 ? TileKind::Torch : TileKind::Dirt, 3));
        }
    }
    // The numbers fit ceil(size / 32) + 3: 800 / 32 = 25 gives 28, and 1080 / 32 = 33.75 gives 34
    // + 3 = 37.
    for (const Case& c : {Case{800, 600, 28, 22}, Case{1920, 1080, 63, 37}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        TileGrid grid;
        grid.resize(tiles_across(c.width), tiles_across(c.height));
        grid.scan_pass(view_from({0, 0}), tiles);
        // The same size again: the records must be zeroed even when the dimensions do not change.
        grid.resize(tiles_across(c.width), tiles_across(c.height));
        EXPECT_EQ(grid.grid_width(), c.grid_width);
        EXPECT_EQ(grid.grid_height(), c.grid_height);
        const std::size_t cells = std::size_t{c.grid_width} * c.grid_height;
        ASSERT_EQ(grid.back_vertices().size(), cells);
        ASSERT_EQ(grid.front_vertices().size(), cells);
        for (std::size_t k = 0; k < cells; ++k) {
            ASSERT_EQ(grid.back_vertices()[k], TileVertex{}) << k;
            ASSERT_EQ(grid.front_vertices()[k], TileVertex{}) << k;
        }
    }
}

// Every tile of a random kind, style and mask.
ChunkMap<TileChunk> random_tiles() {
    auto tiles = chunks_at<TileChunk>(engine::tile_chunk_key, testing::CHUNKS_WITH_A_HOLE);
    // A fixed seed, so every run builds the same world.
    std::mt19937 random(11);
    for (auto [key, chunk] : tiles) {
        for (Tile& tile : chunk.tiles) {
            // One 32-bit draw per tile gives kind bits % 6, style from bit 8, mask tag from bit 16
            // and amount from the top byte. For example, 0x03010A07 gives kind 3 (50399751 % 6),
            // style 0x0A, tag 1 and amount 3.
            const std::uint32_t bits = random();
            tile = make_tile(static_cast<TileKind>(bits % 6), static_cast<std::uint8_t>(bits >> 8),
                             Masked{static_cast<Masked::Tag>((bits >> 16) & 1),
                                    static_cast<std::uint8_t>(bits >> 24)});
        }
    }
    return tiles;
}

TEST(TileGridTest, EveryWindowSizeMatchesTheTileLookupOnOneWorkerAndOnAll) {
    const ChunkMap<TileChunk> tiles = random_tiles();
    for (const testing::WindowView& window : testing::window_views()) {
        SCOPED_TRACE(window.name);
        TileGrid all;
        TileGrid one;
        // Both grids first scan from tile (40, 40), so the checked scan must overwrite records
        // taken at another origin.
        for (TileGrid* grid : {&all, &one}) {
            grid->resize(tiles_across(static_cast<float>(window.width)),
                         tiles_across(static_cast<float>(window.height)));
            // An earlier frame elsewhere, which the scan must overwrite.
            grid->scan_pass(view_from({40, 40}), tiles);
        }
        all.scan_pass(window.view, tiles);
        // The same scan run through testing::on_one_worker must give the default run's arrays
        // record for record.
        testing::on_one_worker([&] { one.scan_pass(window.view, tiles); });
        ASSERT_TRUE(std::ranges::equal(all.back_vertices(), one.back_vertices()));
        ASSERT_TRUE(std::ranges::equal(all.front_vertices(), one.front_vertices()));
        const engine::WorldTilePosition origin = window.view.tile_origin;
        for (std::size_t j = 0; j < all.grid_height(); ++j) {
            for (std::size_t i = 0; i < all.grid_width(); ++i) {
                // Grid cell (i, j) is world tile origin + (i, j), and expected_records applies the
                // torch-back, rest-front rule to that tile.
                ASSERT_EQ(records(all, i, j), expected_records(tiles, origin.x + std::int64_t(i),
                                                               origin.y + std::int64_t(j)))
                    << i << ", " << j;
            }
        }
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
