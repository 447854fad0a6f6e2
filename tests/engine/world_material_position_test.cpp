/*
 * Tests how a world pixel position becomes tile, material-cell and chunk positions, and how
 * positions are printed. Going by the cases, each axis divides by 32 for tiles, by 4 for cells and
 * by 4096 for chunks, and rounds down. NaN becomes 0, and infinities or huge values clamp to the
 * integer limits.
 */
#include "engine/world_material_position.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quarnelis::engine {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr std::int64_t I64_MIN = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t I64_MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int32_t I32_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t I32_MAX = std::numeric_limits<std::int32_t>::max();

// One pixel value on a single axis, with the tile, cell and chunk expected from it.
struct PixelCase {
    double value;
    std::int64_t tile;
    std::int64_t cell;
    std::int32_t chunk;
};

TEST(WorldPositionTest, ConvertsWithFloorAndSaturation) {
    // For example, -32.5 becomes tile -2 (from -1.02), cell -9 (from -8.13) and chunk -1. Rounding
    // toward zero would give -1, -8 and 0 instead.
    const PixelCase cases[] = {
        {0.0, 0, 0, 0},
        {31.9, 0, 7, 0},
        {32.0, 1, 8, 0},
        {-0.5, -1, -1, -1},
        {-32.0, -1, -8, -1},
        {-32.5, -2, -9, -1},
        {4096.0, 128, 1024, 1},
        {-4096.0, -128, -1024, -1},
        {-4096.5, -129, -1025, -2},
        {NaN, 0, 0, 0},
        {INF, I64_MAX, I64_MAX, I32_MAX},
        {-INF, I64_MIN, I64_MIN, I32_MIN},
        {1e30, I64_MAX, I64_MAX, I32_MAX},
        {-1e30, I64_MIN, I64_MIN, I32_MIN},
    };
    for (const auto& c : cases) {
        // Both axes take the same rule.
        EXPECT_EQ(WorldPosition({c.value, c.value}).to_tile_position(),
                  (WorldTilePosition{c.tile, c.tile}))
            << c.value;
        EXPECT_EQ(WorldPosition({c.value, c.value}).to_material_position(),
                  (WorldMaterialPosition{c.cell, c.cell}))
            << c.value;
        EXPECT_EQ(WorldPosition({c.value, c.value}).to_chunk_position(),
                  (ChunkPosition{c.chunk, c.chunk}))
            << c.value;
    }
}

TEST(WorldPositionTest, PrintsFloatsWithAPointAndShortestDigits) {
    // Whole numbers still print with ".0".
    EXPECT_EQ(fmt::format("{}", WorldPosition{16.0, -32.5}),
              "WorldPosition { x: 16.0, y: -32.5 }");
    // Prints the shortest digits that read back as the same double, and 1e21 is written out in
    // full rather than in exponent form.
    EXPECT_EQ(fmt::format("{}", WorldPosition{0.1 + 0.2, 1e21}),
              "WorldPosition { x: 0.30000000000000004, y: 1000000000000000000000.0 }");
}

TEST(WorldMaterialPositionTest, TileIsFloorOfCellOverEight) {
    // -9 divided by 8 is -1.125, which rounds down to tile -2, not -1.
    const std::pair<WorldMaterialPosition, WorldTilePosition> cases[] = {
        {{0, 7}, {0, 0}},
        {{8, 15}, {1, 1}},
        {{-1, -8}, {-1, -1}},
        {{-9, -16}, {-2, -2}},
    };
    for (const auto& [cell, tile] : cases) {
        EXPECT_EQ(cell.to_tile_position(), tile) << fmt::format("{}", cell);
    }
}

TEST(WorldMaterialPositionTest, PrintsItsFieldForm) {
    EXPECT_EQ(fmt::format("{}", WorldMaterialPosition{-1024, 7}),
              "WorldMaterialPosition { x: -1024, y: 7 }");
}

}  // namespace
}  // namespace quarnelis::engine
