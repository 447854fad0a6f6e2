/*
 * Tests the wall map, which has the same 128 x 128 chunk layout as tiles. update_wall_style sets a
 * column from the four direct neighbours; only wall id 1 connects, and a neighbour in a missing
 * chunk counts as open. A wall with id 0 is not restyled. set_wall returns whether anything
 * changed and restyles the wall and its neighbours.
 */
#include "engine/wall_chunk.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

class WallChunkTest : public ::testing::Test {
protected:
    WallChunkTest() : walls(tile_chunk_key, 2) { walls.insert({0, 0}, WallChunk({0, 0})); }

    // Writes a wall id without restyling anything.
    void put(std::int64_t x, std::int64_t y, std::uint8_t id) {
        wall_at(walls, x, y)->wall_id = id;
    }
    std::uint8_t style(std::int64_t x, std::int64_t y) { return wall_at(walls, x, y)->style; }

    ChunkMap<WallChunk> walls;
};

TEST_F(WallChunkTest, NewChunkIsZeroAtItsOrigin) {
    const WallChunk chunk({3, -1});
    EXPECT_EQ(chunk.walls.size(), 16384u);
    // Chunk (3, -1) starts at tile (3 * 128, -1 * 128) = (384, -128).
    EXPECT_EQ(chunk.origin, (WorldTilePosition{384, -128}));
    EXPECT_EQ(chunk.walls[100], Wall{});
}

struct WallCase {
    std::uint8_t left, top, right, bottom;
    std::uint8_t column;
};

TEST_F(WallChunkTest, StyleFromDirtWallNeighbours) {
    // The columns follow the tile connection table: 13 for Alone, 15 for LeftRight, and so on.
    const WallCase cases[] = {
        {1, 1, 1, 1, 0},   // Middle
        {0, 0, 0, 0, 13},  // Alone
        {1, 0, 1, 1, 3},   // Top
        {1, 0, 0, 1, 6},   // TopRight
        {0, 1, 1, 0, 7},   // BottomLeft
        {0, 1, 0, 1, 15},  // LeftRight
        // Only a dirt wall (id 1) connects.
        {2, 2, 2, 2, 13},
    };
    for (const auto& c : cases) {
        put(10, 10, 1);
        put(9, 10, c.left);
        put(10, 9, c.top);
        put(11, 10, c.right);
        put(10, 11, c.bottom);
        update_wall_style(walls, 10, 10);
        EXPECT_EQ(style(10, 10), c.column) << &c - cases;
    }
}

TEST_F(WallChunkTest, MissingChunkSideIsOpen) {
    put(0, 10, 1);
    put(1, 10, 1);
    put(0, 9, 1);
    put(0, 11, 1);
    // The left neighbour of x = 0 is in missing chunk (-1, 0), so only the left side is open:
    // Left, column 1.
    update_wall_style(walls, 0, 10);
    EXPECT_EQ(style(0, 10), 1);  // Left
}

TEST_F(WallChunkTest, WallWithoutIdIsNotRestyled) {
    wall_at(walls, 10, 10)->style = 5;
    put(11, 10, 1);
    update_wall_style(walls, 10, 10);
    // An id-0 wall keeps its old style even with a connecting neighbour.
    EXPECT_EQ(style(10, 10), 5);
}

TEST_F(WallChunkTest, SetWallRestylesItselfAndNeighbours) {
    EXPECT_TRUE(set_wall(walls, 1, 10, 10));
    EXPECT_EQ(style(10, 10), 13);
    EXPECT_TRUE(set_wall(walls, 1, 10, 11));
    // The upper wall connects only below (EndTop) and the lower one only above (EndBottom).
    EXPECT_EQ(style(10, 10), 18);  // EndTop
    EXPECT_EQ(style(10, 11), 19);  // EndBottom
    // Writing the present id, or writing into a missing chunk, returns false.
    EXPECT_FALSE(set_wall(walls, 1, 10, 10));
    EXPECT_FALSE(set_wall(walls, 1, -1, 10));
}

TEST_F(WallChunkTest, ClearingKeepsTheStyleByteAndOpensNeighbours) {
    ASSERT_TRUE(set_wall(walls, 1, 10, 10));
    ASSERT_TRUE(set_wall(walls, 1, 11, 10));
    ASSERT_EQ(style(10, 10), 16);  // EndLeft
    EXPECT_TRUE(set_wall(walls, 0, 10, 10));
    // Clearing sets the id to 0 but keeps style byte 16. The neighbour loses its only connection
    // and becomes Alone, column 13.
    EXPECT_EQ(*wall_at(walls, 10, 10), (Wall{0, 16}));
    EXPECT_EQ(style(11, 10), 13);
}

}  // namespace
}  // namespace quarnelis::engine
