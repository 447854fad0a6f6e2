/*
 * Tests the unsafe tile views made by make_unsafe: writes through them land in the chunks of the
 * map, and tile_at, set_tile, update_tile_style and set_full_mask give the same results as on the
 * map itself. A view whose length is shorter than its chunk stops the process on an out-of-range
 * index.
 */
#include "engine/unsafe_tile_chunk.hpp"

#include <gtest/gtest.h>

#include <random>

namespace quarnelis::engine {
namespace {

ChunkMap<TileChunk> two_chunks() {
    ChunkMap<TileChunk> tiles(tile_chunk_key, 2);
    tiles.insert({0, 0}, TileChunk({0, 0}));
    tiles.insert({1, 0}, TileChunk({1, 0}));
    return tiles;
}

TEST(UnsafeTileChunkTest, ViewsWriteIntoTheChunks) {
    ChunkMap<TileChunk> tiles = two_chunks();
    const auto views = ChunkMap<UnsafeTileChunk>::make_unsafe(tiles);
    ASSERT_NE(tile_at(views, 130, 4), nullptr);
    tile_at(views, 130, 4)->style = 9;
    // x = 130 is local x 2 of chunk (1, 0), so the index is 2 + 128 * 4.
    EXPECT_EQ(tiles.lookup({1, 0})->tiles[2 + 128 * 4].style, 9);
    EXPECT_EQ(tile_at(views, -1, 4), nullptr);
}

// The same random edits through the tile map and through the views must give the same
// tiles everywhere.
TEST(UnsafeTileChunkTest, SetTileBehavesLikeTheMapForm) {
    ChunkMap<TileChunk> direct = two_chunks();
    ChunkMap<TileChunk> viewed = two_chunks();
    const auto views = ChunkMap<UnsafeTileChunk>::make_unsafe(viewed);
    std::mt19937 random(3);
    // x spans the chunk border at 128, and y reaches rows in the missing chunk above, so refused
    // writes are compared too.
    std::uniform_int_distribution<std::int64_t> x(120, 136);
    std::uniform_int_distribution<std::int64_t> y(-2, 10);
    // Draws one of the six kind values.
    std::uniform_int_distribution<int> kind(0, 5);
    for (int i = 0; i < 2000; ++i) {
        const std::int64_t tx = x(random);
        const std::int64_t ty = y(random);
        const auto k = static_cast<TileKind>(kind(random));
        ASSERT_EQ(set_tile(direct, k, tx, ty), set_tile(views, k, tx, ty));
    }
    // The window reaches two tiles beyond the edited columns, so restyles that spill onto
    // neighbours are compared as well.
    for (std::int64_t ty = 0; ty < 12; ++ty) {
        for (std::int64_t tx = 118; tx < 138; ++tx) {
            ASSERT_EQ(*tile_at(direct, tx, ty), *tile_at(views, tx, ty)) << tx << ", " << ty;
        }
    }
    update_tile_style(views, 125, 5);
    update_tile_style(direct, 125, 5);
    EXPECT_EQ(*tile_at(direct, 125, 5), *tile_at(views, 125, 5));
}

TEST(UnsafeTileChunkTest, SetFullMask) {
    ChunkMap<TileChunk> tiles = two_chunks();
    const auto views = ChunkMap<UnsafeTileChunk>::make_unsafe(tiles);
    set_full_mask(views, 3, 3);
    // A full mask is an amount of 64.
    EXPECT_EQ(tile_at(tiles, 3, 3)->masked, Masked::amount(64));
    // (3, -3) lies in a missing chunk, so the call must return quietly.
    set_full_mask(views, 3, -3);  // missing chunk: nothing happens
}

TEST(UnsafeTileChunkTest, IndexBeyondTheViewStops) {
    ChunkMap<TileChunk> tiles = two_chunks();
    ChunkMap<UnsafeTileChunk> views(tile_chunk_key);
    UnsafeTileChunk short_view(*tiles.lookup({0, 0}));
    // Shortening the length makes the bounds check fire at index 100, although the chunk holds
    // 16384 tiles.
    short_view.tiles.len = 100;
    views.insert({0, 0}, short_view);
    EXPECT_NE(tile_at(views, 99, 0), nullptr);
    EXPECT_EXIT(tile_at(views, 100, 0), ::testing::ExitedWithCode(101),
                "^index out of bounds: the len is 100 but the index is 100\n$");
}

}  // namespace
}  // namespace quarnelis::engine
