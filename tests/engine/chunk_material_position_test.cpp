/*
 * Tests conversion between chunk-local material positions, which are unsigned, and world material
 * positions, which are relative to a chunk origin. Two cases stop the process with exit code 101
 * and a message naming the values: a local component that does not fit a signed 64-bit value, and
 * a world position below the origin.
 */
#include "engine/chunk_material_position.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace quarnelis::engine {
namespace {

TEST(ChunkMaterialPositionTest, PrintsItsFieldForm) {
    EXPECT_EQ(fmt::format("{}", ChunkMaterialPosition{3, 1023}),
              "ChunkMaterialPosition { x: 3, y: 1023 }");
}

TEST(ChunkMaterialPositionTest, WorldPositionAddsTheOrigin) {
    // 5 + -1024 = -1019, and 1023 + 2048 = 3071.
    EXPECT_EQ((ChunkMaterialPosition{5, 1023}.to_world_position({-1024, 2048})),
              (WorldMaterialPosition{-1019, 3071}));
}

TEST(ChunkMaterialPositionTest, ComponentBeyondSignedRangeStops) {
    const std::uint64_t too_big = std::uint64_t{1} << 63;
    // 2^63 is one past the largest signed 64-bit value, so the conversion stops and prints the
    // position in unsigned form.
    EXPECT_EXIT((ChunkMaterialPosition{too_big, 0}.to_world_position({0, 0})),
                ::testing::ExitedWithCode(101),
                "^Invalid position\\. ChunkMaterialPosition \\{ x: 9223372036854775808, y: 0 "
                "\\}\n$");
    EXPECT_EXIT((ChunkMaterialPosition{0, too_big}.to_world_position({0, 0})),
                ::testing::ExitedWithCode(101), "^Invalid position\\. ");
}

TEST(ChunkMaterialPositionTest, ConvertsFromWorldAgainstOrigin) {
    // -1 - (-1024) = 1023 for x, and 5 - 0 = 5 for y.
    EXPECT_EQ(world_to_chunk_material_position({-1, 5}, {-1024, 0}),
              (ChunkMaterialPosition{1023, 5}));
    EXPECT_EQ(world_to_chunk_material_position({-1024, -1024}, {-1024, -1024}),
              (ChunkMaterialPosition{0, 0}));
}

TEST(ChunkMaterialPositionTest, NegativeDifferenceStopsNamingOriginPositionAndDifference) {
    EXPECT_EXIT(world_to_chunk_material_position({-1, 5}, {0, 0}),
                ::testing::ExitedWithCode(101),
                "^Failed to convert world material position to chunk material position\\. "
                "Origin: WorldMaterialPosition \\{ x: 0, y: 0 \\}\\. World Material Pos: "
                "WorldMaterialPosition \\{ x: -1, y: 5 \\}\\. Result: -1\n$");
    // Here x gives 4 and only y goes negative, -7 - 0 = -7, and that component is the one reported
    // as the result.
    EXPECT_EXIT(world_to_chunk_material_position({4, -7}, {0, 0}),
                ::testing::ExitedWithCode(101), "Result: -7\n$");
}

}  // namespace
}  // namespace quarnelis::engine
