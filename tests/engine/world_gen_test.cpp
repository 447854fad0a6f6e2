#include "engine/world_gen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quarnelis::engine {
namespace {

constexpr std::uint64_t WORLD_SEED = 1251252;

constexpr TileKind E = TileKind::Empty;
constexpr TileKind D = TileKind::Dirt;
constexpr TileKind G = TileKind::Grass;
constexpr TileKind S = TileKind::Stone;

struct World {
    ChunkMap<TileChunk> tiles{tile_chunk_key};
    ChunkMap<WallChunk> walls{tile_chunk_key};

    TileKind kind(std::int64_t x, std::int64_t y) const {
        return tile_at(tiles, x, y)->tile_type.kind;
    }
    std::uint8_t wall_id(std::int64_t x, std::int64_t y) { return wall_at(walls, x, y)->wall_id; }
};

// The start-up world: chunk columns -1 to 3, each from chunk row -1 down to 3. Tiles -128
// to 511 on both axes.
constexpr std::int64_t START_MIN = -128;
constexpr std::int64_t START_MAX = 511;

void generate_start_chunks(World& world, std::uint64_t seed = WORLD_SEED) {
    const WorldGen world_gen(seed);
    for (std::int32_t x = -1; x <= 3; ++x) {
        for (std::int32_t y = -1; y <= 3; ++y) {
            world_gen.generate_chunk(world.tiles, world.walls, x, y);
        }
    }
}

std::string at(std::int64_t x, std::int64_t y) { return fmt::format("at ({}, {})", x, y); }

TEST(WorldGenTest, SurfaceCurveRisesFromTheBandBottom) {
    EXPECT_EQ(surface_curve(64), 0.65f);
    EXPECT_EQ(surface_curve(64 - 384), 1.0f);
    // The factor is 1 - 0.65 in floats (0.35000002); 0.35f would give 0.675520778.
    EXPECT_EQ(surface_curve(36), 0.675520837f);
    EXPECT_EQ(surface_curve(-13), 0.7201823f);
    EXPECT_GT(surface_curve(-128), surface_curve(-127));
}

TEST(WorldGenTest, DeepCurveFallsToHalfThenDropsToZero) {
    EXPECT_EQ(deep_curve(65), 0.65f);
    EXPECT_EQ(deep_curve(1000), 0.353247046f);
    EXPECT_EQ(deep_curve(1089), 0.325f);
    EXPECT_EQ(deep_curve(1090), 0.0f);
    EXPECT_EQ(deep_curve(100000), 0.0f);
}

class GrassCornerRuleTest : public ::testing::Test {
protected:
    GrassCornerRuleTest() {
        for (ChunkPosition position : {ChunkPosition{0, 0}, ChunkPosition{0, -1}}) {
            world.tiles.insert(position, TileChunk(position));
        }
    }

    // Writes kinds without restyling; rows from y - 1 down, columns from x - 1.
    void put(std::int64_t x, std::int64_t y, std::initializer_list<TileKind> above,
             std::initializer_list<TileKind> row) {
        std::int64_t i = x - 1;
        for (TileKind kind : above) {
            if (Tile* tile = tile_at(world.tiles, i, y - 1)) {
                tile->tile_type.kind = kind;
            }
            ++i;
        }
        i = x - 1;
        for (TileKind kind : row) {
            if (Tile* tile = tile_at(world.tiles, i, y)) {
                tile->tile_type.kind = kind;
            }
            ++i;
        }
    }

    World world;
};

TEST_F(GrassCornerRuleTest, NeedsGrassAboveAndAGrassSideWithAirAboveIt) {
    struct Case {
        std::initializer_list<TileKind> above;  // x - 1, x, x + 1 at y - 1
        std::initializer_list<TileKind> row;    // x - 1, x, x + 1 at y
        bool expected;
    };
    const Case cases[] = {
        {{E, G, D}, {G, D, D}, true},   // step up to the left
        {{D, G, E}, {D, D, G}, true},   // step up to the right
        {{E, G, E}, {G, E, G}, true},   // the own tile does not matter
        {{E, D, E}, {G, D, G}, false},  // Dirt above
        {{E, E, E}, {G, D, G}, false},  // air above
        {{D, G, D}, {G, D, G}, false},  // the side grass is covered
        {{E, G, E}, {D, D, S}, false},  // no grass beside
        {{G, G, G}, {G, D, G}, false},  // the side grass has grass above, not air
    };
    for (const Case& c : cases) {
        put(10, 10, c.above, c.row);
        EXPECT_EQ(grass_corner_rule(world.tiles, 10, 10), c.expected)
            << testing::PrintToString(std::vector<TileKind>(c.above)) << " over "
            << testing::PrintToString(std::vector<TileKind>(c.row));
    }
}

TEST_F(GrassCornerRuleTest, MissingTilesAreNeitherGrassNorEmpty) {
    // Chunk (-1, 0) is missing: the left side cannot be Grass.
    put(0, 5, {D, G, D}, {D, D, D});
    EXPECT_FALSE(grass_corner_rule(world.tiles, 0, 5));
    // Chunk (-1, -1) is missing: with Grass beside, the tile above it cannot be Empty.
    world.tiles.insert({-1, 0}, TileChunk({-1, 0}));
    put(0, 0, {E, G, D}, {G, D, D});
    EXPECT_FALSE(grass_corner_rule(world.tiles, 0, 0));
    world.tiles.insert({-1, -1}, TileChunk({-1, -1}));
    EXPECT_TRUE(grass_corner_rule(world.tiles, 0, 0));
    // Chunk (0, -2) is missing: the tile above the top row of chunk row -1 is not Grass.
    put(3, -128, {E, E, E}, {G, D, G});
    EXPECT_FALSE(grass_corner_rule(world.tiles, 3, -128));
}

// What the noise makes of one position, computed from generators built here from the
// settings table of the terrain, apart from the ones inside WorldGen.
struct Terrain {
    bool air = false;  // above the surface line (band only)
    bool solid = false;
    bool stone = false;
};

class TerrainOracle {
public:
    Terrain at(std::int64_t x, std::int64_t y) const {
        const float nx = static_cast<float>(x) * 0.0078125f;
        const float ny = static_cast<float>(y) * 0.0078125f;
        const float stone_noise = n3.value(nx, ny) * 0.5f + 0.5f + n4.value(nx, ny) * 0.25f;
        const float cave_noise = n0.value(nx, ny) * 0.5f + 0.5f + n1.value(nx, ny) * 0.25f;
        if (y >= -128 && y <= 64) {
            const float t = n2.value(nx, 0.0f) * 0.5f + static_cast<float>(y + 128) * 0.00390625f;
            if (!(t > 0.3f)) {
                return {true, false, false};
            }
            return {false, surface_curve(y) >= cave_noise, stone_noise > surface_curve(y)};
        }
        if (y > 64) {
            return {false, 0.65f >= cave_noise, stone_noise > deep_curve(y)};
        }
        return {false, surface_curve(y) >= cave_noise, stone_noise > surface_curve(y)};
    }

private:
    static FractalNoise make(FractalType type, int octaves, float frequency) {
        return FractalNoise(WORLD_SEED, {type, octaves, frequency, 2.0f, 0.5f});
    }

    FractalNoise n0 = make(FractalType::RidgedMulti, 3, 1.0f);
    FractalNoise n1 = make(FractalType::Fbm, 6, 10.0f);
    FractalNoise n2 = make(FractalType::Fbm, 6, 1.0f);
    FractalNoise n3 = make(FractalType::RidgedMulti, 3, 3.0f);
    FractalNoise n4 = make(FractalType::Fbm, 6, 10.0f);
};

// Tile kinds and walls at every position of the start-up world and of one chunk above it
// (y < -128) and one far below (y >= 1090, where every positive stone noise is stone).
TEST(WorldGenTest, KindsAndWallsFollowTheNoiseEverywhere) {
    World world;
    generate_start_chunks(world);
    const WorldGen world_gen(WORLD_SEED);
    world_gen.generate_chunk(world.tiles, world.walls, 0, -2);
    world_gen.generate_chunk(world.tiles, world.walls, 1, 8);
    const TerrainOracle oracle;

    struct Area {
        std::int64_t x0, x1, y0, y1;
    };
    int band_ground_without_wall_at_64 = 0;
    int deep_dirt_at_65 = 0;
    int deep_stone_below_1090 = 0;
    for (const Area& area : {Area{START_MIN, START_MAX, START_MIN, START_MAX},
                             Area{0, 127, -256, -129}, Area{128, 255, 1024, 1151}}) {
        for (std::int64_t x = area.x0; x <= area.x1; ++x) {
            for (std::int64_t y = area.y0; y <= area.y1; ++y) {
                const Terrain terrain = oracle.at(x, y);
                const TileKind kind = world.kind(x, y);
                const std::uint8_t wall = world.wall_id(x, y);
                if (y >= -128 && y <= 64) {
                    if (terrain.air) {
                        ASSERT_EQ(kind, E) << at(x, y);
                        ASSERT_EQ(wall, 0) << at(x, y);
                    } else if (!terrain.solid) {
                        ASSERT_EQ(kind, E) << "cave " << at(x, y);
                        ASSERT_EQ(wall, 1) << "cave " << at(x, y);
                    } else if (terrain.stone) {
                        ASSERT_EQ(kind, S) << at(x, y);
                        ASSERT_EQ(wall, 1) << at(x, y);
                    } else {
                        ASSERT_TRUE(kind == D || kind == G) << at(x, y);
                        ASSERT_EQ(wall, 0) << at(x, y);
                        const Tile* above = tile_at(world.tiles, x, y - 1);
                        if (above != nullptr && above->tile_type.kind == E) {
                            ASSERT_EQ(kind, G) << "under air " << at(x, y);
                        }
                        band_ground_without_wall_at_64 += y == 64;
                    }
                } else {
                    ASSERT_EQ(wall, 1) << at(x, y);
                    const TileKind expected = !terrain.solid ? E : terrain.stone ? S : D;
                    ASSERT_EQ(kind, expected) << at(x, y);
                    deep_dirt_at_65 += y == 65 && kind == D;
                    deep_stone_below_1090 += y >= 1090 && kind == S;
                }
            }
        }
    }
    // The band ends at 64 and the rules below it start at 65.
    EXPECT_GT(band_ground_without_wall_at_64, 0);
    EXPECT_GT(deep_dirt_at_65, 0);
    EXPECT_GT(deep_stone_below_1090, 0);
}

// The tile above the top row of a chunk whose upper neighbour has not been generated is
// missing, which is not Empty: that row gets no Grass. The start-up world's top row
// (y = -128) is such a row, but its surface never reaches up there (that needs
// N2 > 0.6), so a lone chunk under the surface shows it.
TEST(WorldGenTest, TopRowUnderAMissingChunkGetsNoGrass) {
    World alone;
    World below_air;
    const WorldGen world_gen(WORLD_SEED);
    world_gen.generate_chunk(alone.tiles, alone.walls, 0, 0);
    world_gen.generate_chunk(below_air.tiles, below_air.walls, 0, -1);
    world_gen.generate_chunk(below_air.tiles, below_air.walls, 0, 0);
    int dirt = 0;
    int grass_under_air = 0;
    for (std::int64_t x = 0; x < 128; ++x) {
        EXPECT_NE(alone.kind(x, 0), G) << at(x, 0);
        dirt += alone.kind(x, 0) == D;
        grass_under_air += below_air.kind(x, 0) == G && below_air.kind(x, -1) == E;
    }
    EXPECT_GT(dirt, 0);
    EXPECT_GT(grass_under_air, 0);
}

// Where the surface steps down to the right, the tile under the rim (Grass above it,
// Grass with air above to its right) was written Dirt one column before the rim and is
// turned Grass by the spread.
TEST(WorldGenTest, SpreadLeavesNoDirtUnderTheRimOfAStepDownToTheRight) {
    World world;
    generate_start_chunks(world);
    int spread = 0;
    for (std::int64_t x = START_MIN; x < START_MAX; ++x) {
        for (std::int64_t y = START_MIN + 1; y <= START_MAX; ++y) {
            const bool under_rim = world.kind(x, y - 1) == G && world.kind(x + 1, y) == G &&
                                   world.kind(x + 1, y - 1) == E;
            if (under_rim) {
                ASSERT_NE(world.kind(x, y), D) << at(x, y);
                spread += world.kind(x, y) == G;
            }
        }
    }
    EXPECT_GT(spread, 0);
}

// Every tile and wall was restyled after the last change of any neighbour it reads, so
// restyling the finished world changes nothing. Two gaps that could leave a stale style
// never show: a missing neighbour chunk and an Empty neighbour both leave a side exposed
// and rule out every Grass corner (at the right edge of the last column the chunk stays
// missing anyway), and the one change of a diagonal neighbour alone, the spread turning
// (x - 1, y) Grass, matters only to a Grass tile at (x - 2, y + 1) with Grass to its right
// at (x - 1, y + 1); that tile could only become Grass after (x - 1, y) through a later
// spread, which restyles (x - 2, y + 1) again.
TEST(WorldGenTest, StartWorldIsFullyAutotiled) {
    World world;
    generate_start_chunks(world);
    for (std::int64_t x = START_MIN; x <= START_MAX; ++x) {
        for (std::int64_t y = START_MIN; y <= START_MAX; ++y) {
            const Tile tile = *tile_at(world.tiles, x, y);
            update_tile_style(world.tiles, x, y);
            ASSERT_EQ(*tile_at(world.tiles, x, y), tile) << at(x, y);
            const Wall wall = *wall_at(world.walls, x, y);
            update_wall_style(world.walls, x, y);
            ASSERT_EQ(*wall_at(world.walls, x, y), wall) << at(x, y);
        }
    }
}

// Chunk column -1 has no chunk to its left: its first column is exposed on the left.
TEST(WorldGenTest, LeftEdgeOfTheWorldIsExposed) {
    World world;
    generate_start_chunks(world);
    const TileStyle left_exposed[] = {
        TileStyle::Left,    TileStyle::TopLeft, TileStyle::BottomLeft, TileStyle::LeftRight,
        TileStyle::EndLeft, TileStyle::EndTop,  TileStyle::EndBottom,  TileStyle::Alone};
    int solid = 0;
    for (std::int64_t y = START_MIN; y <= START_MAX; ++y) {
        const TileType type = tile_at(world.tiles, START_MIN, y)->tile_type;
        if (type.kind == E) {
            continue;
        }
        ++solid;
        const bool exposed = std::ranges::any_of(left_exposed, [&](TileStyle style) {
            return type.variant == (type.kind == G
                                        ? static_cast<std::uint8_t>(to_grass_style(style))
                                        : static_cast<std::uint8_t>(style));
        });
        EXPECT_TRUE(exposed) << at(START_MIN, y) << " variant " << int{type.variant};
    }
    EXPECT_GT(solid, 0);
}

TEST(WorldGenTest, SameSeedGivesTheSameWorld) {
    World first;
    World second;
    World other_seed;
    generate_start_chunks(first);
    generate_start_chunks(second);
    generate_start_chunks(other_seed, WORLD_SEED + 1);
    std::int64_t differences = 0;
    for (std::int64_t x = START_MIN; x <= START_MAX; ++x) {
        for (std::int64_t y = START_MIN; y <= START_MAX; ++y) {
            ASSERT_EQ(*tile_at(first.tiles, x, y), *tile_at(second.tiles, x, y)) << at(x, y);
            ASSERT_EQ(*wall_at(first.walls, x, y), *wall_at(second.walls, x, y)) << at(x, y);
            differences += first.kind(x, y) != other_seed.kind(x, y);
        }
    }
    EXPECT_GT(differences, 1000);
}

// The start-up world as generated now: its kind counts and a fingerprint of every tile
// and wall byte. A change here changes the world every player sees.
TEST(WorldGenTest, StartWorldIsPinned) {
    World world;
    generate_start_chunks(world);
    std::int64_t counts[6] = {};
    std::int64_t walls = 0;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    auto mix = [&](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (std::int64_t x = START_MIN; x <= START_MAX; ++x) {
        for (std::int64_t y = START_MIN; y <= START_MAX; ++y) {
            const Tile& tile = *tile_at(world.tiles, x, y);
            const Wall& wall = *wall_at(world.walls, x, y);
            ++counts[static_cast<int>(tile.tile_type.kind)];
            walls += wall.wall_id;
            for (std::uint8_t byte :
                 {static_cast<std::uint8_t>(tile.tile_type.kind), tile.tile_type.variant,
                  tile.style, static_cast<std::uint8_t>(tile.masked.tag), tile.masked.count,
                  wall.wall_id, wall.style}) {
                mix(byte);
            }
        }
    }
    EXPECT_EQ(counts[static_cast<int>(E)], 120815);
    EXPECT_EQ(counts[static_cast<int>(D)], 200757);
    EXPECT_EQ(counts[static_cast<int>(G)], 1521);
    EXPECT_EQ(counts[static_cast<int>(S)], 86507);
    EXPECT_EQ(walls, 307599);
    EXPECT_EQ(hash, 14826112823423159397u);
}

TEST(WorldGenTest, GeneratingAChunkTwiceStops) {
    World world;
    const WorldGen world_gen(WORLD_SEED);
    world_gen.generate_chunk(world.tiles, world.walls, 0, 0);
    EXPECT_EXIT(world_gen.generate_chunk(world.tiles, world.walls, 0, 0),
                ::testing::ExitedWithCode(101),
                "^Tried to overwrite chunk ChunkPosition \\{ x: 0, y: 0 \\}\n$");
}

}  // namespace
}  // namespace quarnelis::engine
