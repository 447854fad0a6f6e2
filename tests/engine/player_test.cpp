/*
 * Tests one step of Player::update, the point test colliding_at, the body test any_colliding and
 * material_blocks against hand-built worlds of 32-pixel tiles and 4-pixel material cells.
 * TestWorld fills tiles and cells directly. A table of one-step cases compares the resulting
 * position, vertical speed, ground flag and stdout: a hop prints its from and to positions, and
 * climbing a heap adds "Moved". Longer runs check settling, jumping, terminal speed and hopping
 * onto a step. The collision tests pin down which tiles and materials block and in what order a
 * body's points are tried.
 */
#include "engine/player.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace quarnelis::engine {
namespace {

// A small world: tile chunk (0, 0) (pixels 0 to 4095) and material chunk (0, 0) (the same
// pixels), both empty until a case fills them.
struct TestWorld {
    ChunkMap<TileChunk> tiles{tile_chunk_key};
    ChunkMap<MaterialChunk> materials{material_chunk_key};

    // A default TestWorld has no chunks at all; this adds chunk (0, 0) to both maps, which covers
    // every world the step table builds.
    static TestWorld with_chunks() {
        TestWorld world;
        world.tiles.insert({0, 0}, TileChunk({0, 0}));
        world.materials.insert({0, 0}, MaterialChunk({0, 0}));
        return world;
    }

    // Tiles x0..x1, y0..y1 (inclusive, tile units) written without restyling.
    void fill_tiles(TileKind kind, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                    std::int64_t y1, Masked masked = {}) {
        for (std::int64_t y = y0; y <= y1; ++y) {
            for (std::int64_t x = x0; x <= x1; ++x) {
                // tile_at gives null outside inserted tile chunks; the ASSERT then fails the test
                // and returns from the helper, leaving later tiles unwritten.
                Tile* tile = tile_at(tiles, x, y);
                ASSERT_NE(tile, nullptr);
                tile->tile_type.kind = kind;
                tile->masked = masked;
            }
        }
    }

    // Material cells x0..x1, y0..y1 (inclusive, cell units: 4 pixels).
    void fill_cells(Material material, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                    std::int64_t y1) {
        for (std::int64_t y = y0; y <= y1; ++y) {
            for (std::int64_t x = x0; x <= x1; ++x) {
                // Chunks are looked up by cell coordinates and indexed from their origin, 1024
                // cells per row.
                MaterialChunk* chunk = materials.get(x, y);
                ASSERT_NE(chunk, nullptr);
                chunk->cells[static_cast<std::size_t>((x - chunk->origin.x) +
                                                      1024 * (y - chunk->origin.y))] =
                    MaterialCell::of(material, UpdateState::NotUpdatedYet);
            }
        }
    }

    // Tile row 10 (pixels 320 to 351) from tile 0 to 40: the floor of most cases.
    void floor() { fill_tiles(TileKind::Dirt, 0, 10, 40, 10); }
};

constexpr Material SAND{MaterialTag::Sand2};

// Standing on the floor: the body's bottom row (y + 91 = 319.9375) is just above the
// floor's top edge at 320, and 0.1 lower it would touch it.
constexpr WorldPosition STANDING{110.0, 228.9375};

// Matches the line Player prints to stdout when it hops: both positions, a space and a newline.
std::string position_line(WorldPosition from, WorldPosition to) {
    return fmt::format("{} {}\n", from, to);
}

// start is the player before one update; position, velocity_y, on_ground and output are what that
// single update must yield.
struct StepCase {
    const char* name;
    std::function<void(TestWorld&)> build;
    Player start;
    WorldPosition position;
    double velocity_y;
    bool on_ground;
    std::string output;
};

// A player with no keys pressed, at the given place and vertical speed.
Player body(WorldPosition position, double velocity_y = 0.0) {
    Player player;
    player.position = position;
    player.velocity_y = velocity_y;
    return player;
}

Player walking(WorldPosition position, bool left, bool right) {
    Player player = body(position);
    player.left = left;
    player.right = right;
    return player;
}

TEST(PlayerTest, OneStepInSmallWorlds) {
    const auto floor = [](TestWorld& w) { w.floor(); };
    // The step table shows this flag setting the speed without moving the body in the same step.
    Player jumping = body(STANDING);
    jumping.jump = true;
    // Each step adds 0.1 to velocity_y before moving by it, so the fall from -7.0 ends at -6.9.
    // Landing: from y 210 at speed 19.9 + 0.1, the bottom row starts at 301 and an offset of 19
    // would put it on the floor at 320, so the body stops at offset 18, y 228.0, with speed 0.
    const StepCase cases[] = {
        {"standing still", floor, body(STANDING), STANDING, 0.0, true, ""},
        {"jump while standing", floor, jumping, STANDING, -6.0, true, ""},
        {"no chunks: free fall", [](TestWorld&) {}, body({5.0, -7.0}), {5.0, -6.9}, 0.1, false,
         ""},
        {"landing from a fall stops one pixel above the first blocked offset", floor,
         body({110.0, 210.0}, 19.9), {110.0, 228.0}, 0.0, true, ""},
        // Ceiling: tile row 5, pixels 160 to 191. The top edge would go to 190.1.
        {"head bump", [](TestWorld& w) { w.fill_tiles(TileKind::Stone, 0, 5, 40, 5); },
         body({110.0, 200.0}, -10.0), {110.0, 192.0}, 0.0, false, ""},
        {"inside a sand pile the body is pushed up one pixel",
         [](TestWorld& w) {
             // Cell row 79 covers the body's bottom row at 319.9375, so the body starts the step
             // overlapping sand.
             w.floor();
             w.fill_cells(SAND, 20, 79, 60, 79);  // pixels 316 to 319
         },
         body(STANDING), {110.0, 227.9375}, 0.0, true, ""},
        {"buried in sand (both halves blocked) the body is pushed up, not bumped down",
         [](TestWorld& w) { w.fill_cells(SAND, 20, 20, 60, 60); },
         body({110.0, 100.0}), {110.0, 99.0}, 0.0, true, ""},
        // -0.1 + 0.1 is exactly 0: the step moves nothing and looks one pixel down.
        {"a step that moves nothing finds the ground one pixel down", floor,
         body({110.0, 228.4375}, -0.1), {110.0, 228.4375}, 0.0, true, ""},
        {"a step that moves nothing in the air", floor, body({110.0, 200.0}, -0.1),
         {110.0, 200.0}, 0.0, false, ""},
        {"walk right", floor, walking(STANDING, false, true), {113.0, 228.9375}, 0.0, true, ""},
        {"walk left", floor, walking(STANDING, true, false), {107.0, 228.9375}, 0.0, true, ""},
        {"both walk keys move left", floor, walking(STANDING, true, true), {107.0, 228.9375}, 0.0,
         true, ""},
        // Tile (5, 9): pixels 160 to 191 wide, 288 to 319 high; the body's right edge
        // would reach 160.
        {"a one-tile step makes the body hop",
         [](TestWorld& w) {
             // The body's right edge is x + 47, so 113 + 47 = 160 reaches the tile. The hop leaves
             // x unchanged this step, sets speed -2.7 and prints a target 32 pixels higher, whose
             // bottom row 287.9375 clears the tile's top at 288.
             w.floor();
             w.fill_tiles(TileKind::Dirt, 5, 9, 5, 9);
         },
         walking(STANDING, false, true), STANDING, -2.7, true,
         position_line(STANDING, {113.0, 196.9375})},
        {"a masked tile blocks as a tile",
         [](TestWorld& w) {
             // Masking does not change how a Wood tile blocks.
             w.floor();
             w.fill_tiles(TileKind::Wood, 5, 9, 5, 9, Masked::amount(12));
         },
         walking(STANDING, false, true), STANDING, -2.7, true,
         position_line(STANDING, {113.0, 196.9375})},
        {"torches do not block",
         [](TestWorld& w) {
             // A Torch column as tall as the Stone wall below lets the walk through.
             w.floor();
             w.fill_tiles(TileKind::Torch, 5, 0, 5, 9);
         },
         walking(STANDING, false, true), {113.0, 228.9375}, 0.0, true, ""},
        {"a wall taller than 32 pixels stops the walk",
         [](TestWorld& w) {
             w.floor();
             // Ten tiles high: the body neither hops nor moves, and prints nothing.
             w.fill_tiles(TileKind::Stone, 5, 0, 5, 9);
         },
         walking(STANDING, false, true), STANDING, 0.0, true, ""},
        // Sand cells from x = 40 (pixel 160).
        {"a sand heap 8 pixels high is climbed at once",
         [](TestWorld& w) {
             w.floor();
             // A material heap is climbed in the same step: y drops by the heap's 8 pixels and
             // "Moved" follows the position line.
             w.fill_cells(SAND, 40, 78, 60, 79);  // pixels 312 to 319
         },
         walking(STANDING, false, true), {113.0, 220.9375}, 0.0, true,
         position_line(STANDING, {113.0, 220.9375}) + "Moved\n"},
        {"a sand heap 32 pixels high is climbed at once",
         [](TestWorld& w) {
             w.floor();
             // 32 pixels, one tile's height, is still climbed at once.
             w.fill_cells(SAND, 40, 72, 60, 79);  // pixels 288 to 319
         },
         walking(STANDING, false, true), {113.0, 196.9375}, 0.0, true,
         position_line(STANDING, {113.0, 196.9375}) + "Moved\n"},
        {"a sand heap 36 pixels high stops the walk",
         [](TestWorld& w) {
             w.floor();
             // Four pixels more, 36 in all, and the body stays put without hopping.
             w.fill_cells(SAND, 40, 71, 60, 79);  // pixels 284 to 319
         },
         walking(STANDING, false, true), STANDING, 0.0, true, ""},
        {"a smoke heap is climbed like sand",
         [](TestWorld& w) {
             w.floor();
             // Smoke blocks like sand, so its heap is climbed the same way.
             w.fill_cells(Material::smoke({0}, 9), 40, 78, 60, 79);
         },
         walking(STANDING, false, true), {113.0, 220.9375}, 0.0, true,
         position_line(STANDING, {113.0, 220.9375}) + "Moved\n"},
        {"water does not block the walk",
         [](TestWorld& w) {
             w.floor();
             // Twenty cell rows of water, 80 pixels, neither block the walk nor get climbed.
             w.fill_cells(Material::water({}), 40, 60, 60, 79);
         },
         walking(STANDING, false, true), {113.0, 228.9375}, 0.0, true, ""},
        // In the air the body slides down a wall without moving into it or climbing.
        {"walking into a wall in the air",
         [](TestWorld& w) { w.fill_tiles(TileKind::Stone, 5, 0, 5, 20); },
         walking({110.0, 100.0}, false, true), {110.0, 100.1}, 0.1, false, ""},
        {"walking into a heap in the air",
         [](TestWorld& w) { w.fill_cells(SAND, 40, 0, 60, 100); },
         walking({110.0, 100.0}, false, true), {110.0, 100.1}, 0.1, false, ""},
    };
    for (const StepCase& c : cases) {
        // Each case gets a fresh world, and stdout is captured only around the single update, so
        // output holds just that step's lines.
        TestWorld world = TestWorld::with_chunks();
        c.build(world);
        Player player = c.start;
        testing::internal::CaptureStdout();
        player.update(world.tiles, world.materials);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(player.position, c.position)
            << c.name << ": " << fmt::format("{}", player.position);
        EXPECT_EQ(player.velocity_y, c.velocity_y) << c.name;
        EXPECT_EQ(player.on_ground, c.on_ground) << c.name;
        EXPECT_EQ(output, c.output) << c.name;
    }
}

TEST(PlayerTest, SettlesOnFlatGroundWithinATenthOfAPixel) {
    TestWorld world = TestWorld::with_chunks();
    world.floor();
    Player player = body({110.0, 200.0});
    // A hundred steps are enough to fall from y 200 and come to rest on the floor.
    for (int step = 0; step < 100; ++step) {
        player.update(world.tiles, world.materials);
    }
    const WorldPosition settled = player.position;
    // The bottom row (y + 91) is above the floor's edge at 320, and 0.1 lower it is not.
    EXPECT_LT(settled.y + 91.0, 320.0);
    EXPECT_GE(settled.y + 0.1 + 91.0, 320.0);
    // Once settled, further steps move nothing and keep the body grounded at zero speed.
    for (int step = 0; step < 10; ++step) {
        player.update(world.tiles, world.materials);
        EXPECT_EQ(player.position, settled);
        EXPECT_EQ(player.velocity_y, 0.0);
        EXPECT_TRUE(player.on_ground);
    }
}

TEST(PlayerTest, JumpRisesFromTheNextStep) {
    TestWorld world = TestWorld::with_chunks();
    world.floor();
    Player player = body(STANDING);
    player.jump = true;
    player.update(world.tiles, world.materials);
    EXPECT_EQ(player.position, STANDING);
    player.jump = false;
    player.update(world.tiles, world.materials);
    // The stored -6.0 gains 0.1 of gravity, and the body moves by the result.
    EXPECT_EQ(player.velocity_y, -5.9);
    EXPECT_EQ(player.position.y, STANDING.y - 5.9);
    EXPECT_FALSE(player.on_ground);
}

TEST(PlayerTest, FallsWithoutLimitAtTerminalSpeedWithNoChunks) {
    // No chunks in either map, so nothing ever blocks.
    TestWorld world;
    Player player = body({0.0, 0.0});
    double fastest = 0.0;
    for (int step = 0; step < 400; ++step) {
        const double y = player.position.y;
        player.update(world.tiles, world.materials);
        // Each step moves by the speed it has just computed, not the one it started with.
        EXPECT_EQ(player.position.y, y + player.velocity_y);
        EXPECT_FALSE(player.on_ground);
        fastest = std::max(fastest, player.velocity_y);
    }
    EXPECT_GT(fastest, 20.0);
    // The speed stops growing above 20 and at most at 20.1; the 1e-9 absorbs the error of summing
    // 0.1 in floating point. Ending at the maximum shows the speed holds there.
    EXPECT_LE(fastest, 20.1 + 1e-9);
    EXPECT_EQ(player.velocity_y, fastest);
}

TEST(PlayerTest, HopsOntoAOneTileStep) {
    TestWorld world = TestWorld::with_chunks();
    world.floor();
    // Tiles 5 to 40 of row 9 form a step one tile high, running from pixel 160 to the floor's end.
    world.fill_tiles(TileKind::Dirt, 5, 9, 40, 9);  // a step up from pixel 160 on
    Player player = walking(STANDING, false, true);
    testing::internal::CaptureStdout();
    for (int step = 0; step < 60; ++step) {
        player.update(world.tiles, world.materials);
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // One line when the step is met; none while the body rises beside the step, and no
    // "Moved".
    EXPECT_EQ(output, position_line(STANDING, {113.0, 196.9375}));
    EXPECT_GT(player.position.x, 160.0);
    // Standing on top of the step: the bottom row just above its edge at pixel 288.
    EXPECT_TRUE(player.on_ground);
    // The step's top is pixel 288, one tile above the floor's 320.
    EXPECT_LT(player.position.y + 91.0, 288.0);
    EXPECT_GE(player.position.y + 0.1 + 91.0, 288.0);
}

TEST(PlayerTest, OnlyPowdersStoneMasksAndSmokeBlock) {
    struct Row {
        MaterialTag tag;
        bool blocks;
    };
    const Row rows[] = {
        {MaterialTag::Sand1, true},    {MaterialTag::Sand2, true},
        {MaterialTag::Sand3, true},    {MaterialTag::Dirt1, true},
        {MaterialTag::Dirt2, true},    {MaterialTag::Dirt3, true},
        {MaterialTag::Water, false},   {MaterialTag::Stone, true},
        {MaterialTag::Methane, false}, {MaterialTag::Acid, false},
        {MaterialTag::Fire, false},    {MaterialTag::FireSpark, false},
        {MaterialTag::MaskKeep, true}, {MaterialTag::FlammableMaskKeep, true},
        {MaterialTag::Smoke, true},
    };
    TestWorld world = TestWorld::with_chunks();
    for (const Row& row : rows) {
        // The same cell is refilled with each row's tag; point (41.5, 43.9) lies inside it near
        // its bottom edge.
        world.fill_cells(Material{row.tag}, 10, 10, 10, 10);  // pixels 40 to 43
        const auto expected = row.blocks ? std::optional(Blocker::Material) : std::nullopt;
        EXPECT_EQ(colliding_at(41.5, 43.9, world.tiles, world.materials), expected)
            << static_cast<int>(row.tag);
        // material_blocks gives the same answer as the point test for every tag.
        EXPECT_EQ(material_blocks(row.tag), row.blocks);
    }
    // Just outside the cell.
    EXPECT_EQ(colliding_at(44.0, 41.0, world.tiles, world.materials), std::nullopt);
    EXPECT_EQ(colliding_at(41.0, 39.99, world.tiles, world.materials), std::nullopt);
}

TEST(PlayerTest, SolidTilesBlockAsTilesBeforeMaterials) {
    struct Row {
        TileKind kind;
        Masked masked;
        std::optional<Blocker> over_sand;
        std::optional<Blocker> over_water;
    };
    const Row rows[] = {
        {TileKind::Empty, {}, Blocker::Material, std::nullopt},
        {TileKind::Torch, {}, Blocker::Material, std::nullopt},
        {TileKind::Dirt, {}, Blocker::Tile, Blocker::Tile},
        {TileKind::Grass, {}, Blocker::Tile, Blocker::Tile},
        {TileKind::Wood, {}, Blocker::Tile, Blocker::Tile},
        {TileKind::Stone, {}, Blocker::Tile, Blocker::Tile},
        {TileKind::Stone, Masked::amount(3), Blocker::Tile, Blocker::Tile},
        {TileKind::Torch, Masked::amount(3), Blocker::Material, std::nullopt},
    };
    TestWorld world = TestWorld::with_chunks();
    // Tile (2, 3): pixels 64 to 95, 96 to 127; cells 16 to 23, 24 to 31.
    world.fill_cells(SAND, 16, 24, 23, 27);
    world.fill_cells(Material::water({}), 16, 28, 23, 31);
    for (const Row& row : rows) {
        // Only kind and mask change per row; the cells beneath stay as they are.
        world.fill_tiles(row.kind, 2, 3, 2, 3, row.masked);
        // (64, 96) is the tile's top-left pixel, over sand, and (95.9, 127.9) lies near its
        // bottom-right, over water. Solid tiles answer Tile at both points whatever lies beneath.
        // Empty and Torch, masked or not, leave the answer to the material.
        EXPECT_EQ(colliding_at(64.0, 96.0, world.tiles, world.materials), row.over_sand)
            << static_cast<int>(row.kind);
        EXPECT_EQ(colliding_at(95.9, 127.9, world.tiles, world.materials), row.over_water)
            << static_cast<int>(row.kind);
    }
}

TEST(PlayerTest, PointsWithoutChunksAreTestedAgainstWhatExists) {
    TestWorld tiles_only;
    tiles_only.tiles.insert({0, 0}, TileChunk({0, 0}));
    tiles_only.fill_tiles(TileKind::Dirt, 0, 0, 0, 0);
    // Tile 0 is Dirt; at x 40 the point is in tile 1, still a default tile, and no material chunks
    // exist.
    EXPECT_EQ(colliding_at(1.0, 1.0, tiles_only.tiles, tiles_only.materials), Blocker::Tile);
    EXPECT_EQ(colliding_at(40.0, 1.0, tiles_only.tiles, tiles_only.materials), std::nullopt);

    TestWorld materials_only;
    materials_only.materials.insert({-1, 0}, MaterialChunk({-1, 0}));
    materials_only.fill_cells(SAND, -1, 0, -1, 0);
    // Cell -1 spans pixels -4 to -1, so -0.5 maps down to it rather than toward zero; 0.5 falls in
    // cell 0, whose chunk (0, 0) is absent.
    EXPECT_EQ(colliding_at(-0.5, 3.5, materials_only.tiles, materials_only.materials),
              Blocker::Material);
    EXPECT_EQ(colliding_at(0.5, 3.5, materials_only.tiles, materials_only.materials),
              std::nullopt);
    // Not-a-number reads cell and tile 0.
    EXPECT_EQ(colliding_at(std::nan(""), 1.0, tiles_only.tiles, tiles_only.materials),
              Blocker::Tile);
}

// The body test reports what the first blocked point, in row order, reports; a world of
// scattered tiles and materials across chunk corners checks that against colliding_at
// point by point.
TEST(PlayerTest, AnyCollidingReportsTheFirstBlockedPointInRowOrder) {
    TestWorld world;
    for (std::int32_t x = -1; x <= 0; ++x) {
        for (std::int32_t y = -1; y <= 0; ++y) {
            world.tiles.insert({x, y}, TileChunk({x, y}));
            world.materials.insert({x, y}, MaterialChunk({x, y}));
        }
    }
    // Taking tile chunk (0, -1) leaves materials there with no tiles over them.
    world.tiles.take({0, -1});  // one tile chunk missing
    // A fixed seed makes the scattered world and the probe positions the same on every run.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> cell(-80, 80);
    for (int i = 0; i < 300; ++i) {
        const std::int64_t x = cell(random);
        const std::int64_t y = cell(random);
        // random() % 15 spans the 15 tags listed in the test above.
        world.fill_cells(Material{static_cast<MaterialTag>(random() % 15)}, x, y, x, y);
    }
    for (int i = 0; i < 40; ++i) {
        const std::int64_t x = cell(random) / 8;
        const std::int64_t y = cell(random) / 8;
        // Tiles are written only where a tile chunk exists, so the taken chunk stays without
        // tiles.
        if (tile_at(world.tiles, x, y) != nullptr) {
            world.fill_tiles(static_cast<TileKind>(random() % 6), x, y, x, y);
        }
    }
    // Probes range beyond the chunks' pixel span, so some bodies lie partly or wholly where no
    // chunk exists.
    std::uniform_real_distribution<double> coordinate(-400.0, 350.0);
    int blocked = 0;
    for (int n = 0; n < 300; ++n) {
        const WorldPosition position{coordinate(random), coordinate(random)};
        std::optional<Blocker> expected;
        // The reference walks rows j outermost and columns i within them over the body's 48 by 92
        // integer offsets and stops at the first blocker. This fixes which Blocker must be
        // reported when a body overlaps both a tile and a material.
        for (int j = 0; j < 92 && !expected; ++j) {
            for (int i = 0; i < 48 && !expected; ++i) {
                expected = colliding_at(position.x + i, position.y + j, world.tiles,
                                        world.materials);
            }
        }
        blocked += expected.has_value();
        ASSERT_EQ(any_colliding(position, world.tiles, world.materials), expected)
            << fmt::format("{}", position);
    }
    // The bounds make sure the sample holds both blocked and free bodies.
    EXPECT_GT(blocked, 50);
    EXPECT_LT(blocked, 300);
}

}  // namespace
}  // namespace quarnelis::engine
