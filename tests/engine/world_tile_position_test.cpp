/*
 * Tests the printed form of WorldTilePosition and world_to_chunk_tile_position. That function
 * subtracts a chunk origin on each axis and returns unsigned offsets. A negative difference ends
 * the process with exit code 101 and a message naming the origin, the position and the difference.
 */
#include "engine/world_tile_position.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

TEST(WorldTilePositionTest, PrintsItsFieldForm) {
    EXPECT_EQ(fmt::format("{}", WorldTilePosition{5, -3}), "WorldTilePosition { x: 5, y: -3 }");
}

struct ChunkTileCase {
    WorldTilePosition position;
    WorldTilePosition origin;
    std::uint64_t x;
    std::uint64_t y;
};

TEST(WorldTilePositionTest, ConvertsToChunkTilePosition) {
    // For example, (300, 127) minus the origin (256, 0) gives (44, 127).
    const ChunkTileCase cases[] = {
        {{-1, 5}, {-128, 0}, 127, 5},
        {{-128, -128}, {-128, -128}, 0, 0},
        {{300, 127}, {256, 0}, 44, 127},
    };
    for (const auto& c : cases) {
        const auto [x, y] = world_to_chunk_tile_position(c.position, c.origin);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(WorldTilePositionTest, NegativeXDifferenceStops) {
    EXPECT_EXIT(world_to_chunk_tile_position({-1, 5}, {0, 0}), ::testing::ExitedWithCode(101),
                "^Failed to convert world tile position to chunk tile position\\. Origin: "
                "WorldTilePosition \\{ x: 0, y: 0 \\}\\. World Tile Pos: WorldTilePosition \\{ "
                "x: -1, y: 5 \\}\\. Result: -1\n$");
}

// The "Result" in the message is the difference on the failing axis, here y: 3 - 0 is fine, but -5
// - 0 is not.
TEST(WorldTilePositionTest, NegativeYDifferenceStopsWithTheYDifference) {
    EXPECT_EXIT(world_to_chunk_tile_position({3, -5}, {0, 0}), ::testing::ExitedWithCode(101),
                "Result: -5\n$");
    // x is tested first.
    EXPECT_EXIT(world_to_chunk_tile_position({-2, -5}, {0, 0}), ::testing::ExitedWithCode(101),
                "Result: -2\n$");
}

}  // namespace
}  // namespace quarnelis::engine
