/*
 * Tests the fullness grids that summarise a material chunk at a coarser scale, where each fullness
 * cell counts the filling material cells it covers and sums the light of the burning ones. The
 * tests cover the quality tables and the cell-to-grid mapping, and the exits on a zero divisor or
 * an index past the grid. They also cover how each change moves a cell's count and light, and how
 * update_fullness writes through unsafe views into the owning chunk map. Random incremental
 * updates are checked against a recount built from fills and burns.
 */
#include "engine/fullness.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quarnelis::engine {
namespace {

using engine::ChunkMap;
using engine::Material;
using engine::MaterialChange;
using engine::MaterialTag;
using engine::OptionalMaterial;

// Sample materials with arbitrary payloads; the recount below judges filling and burning by tag
// alone.
const OptionalMaterial NONE = std::nullopt;
const OptionalMaterial SAND2 = Material{MaterialTag::Sand2};
const OptionalMaterial WATER = Material::water({engine::Direction::Right});
const OptionalMaterial ACID = Material::acid({engine::Direction::Left});
const OptionalMaterial METHANE = Material::methane({0});
const OptionalMaterial FIRE = Material::fire({100, 40});
const OptionalMaterial SPARK = Material::fire_spark({0}, 30);
const OptionalMaterial SMOKE = Material::smoke({0}, 60);

// Prints a material through its fmt formatter, or "none" when empty, for failure messages.
std::string text(OptionalMaterial material) {
    return material ? fmt::format("{}", *material) : "none";
}

// A fullness cell with the given count and red and green light; the third light channel stays 0
// because no change in these tests sets it.
FullnessCell cell_of(std::uint64_t count, std::int32_t red, std::int32_t green) {
    return {count, {red, green, 0}};
}

TEST(FullnessTest, TablesByQuality) {
    EXPECT_EQ(FULLNESS_SIZES, (std::array<std::uint64_t, 3>{128, 256, 512}));
    EXPECT_EQ(FULLNESS_SCALES, (std::array<std::uint64_t, 3>{1, 2, 4}));
    // Every quality's grid covers the chunk's 1024 cells exactly.
    for (std::size_t quality = 0; quality < 3; ++quality) {
        // 1023 is a chunk's last cell, so its grid position plus one must equal the grid size: at
        // scale 4, 4092 / 8 = 511.
        EXPECT_EQ(to_fullness_position(1023, FULLNESS_SCALES[quality]) + 1,
                  FULLNESS_SIZES[quality]);
    }
}

TEST(FullnessTest, ToFullnessPosition) {
    struct Case {
        std::uint64_t c;
        std::uint64_t scale;
        std::uint64_t expected;
    };
    // Expected values use integer division, e.g. c 7 at scale 1 gives 28 / 32 = 0 and c 8 gives 1;
    // at scale 3 the divisor truncates to 10, so c 5 gives 20 / 10 = 2.
    const Case cases[] = {
        {0, 1, 0},    {7, 1, 0},    {8, 1, 1},      {1023, 1, 127},
        {3, 2, 0},    {4, 2, 1},    {1023, 2, 255}, {1, 4, 0},
        {2, 4, 1},    {1023, 4, 511},
        // Scales outside the tables still follow (4 c) / (32 / scale).
        {5, 3, 2},    {9, 32, 36},  {9, 20, 36},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_fullness_position(c.c, c.scale), c.expected)
            << "c " << c.c << ", scale " << c.scale;
    }
}

// The divisor 32 / scale is undefined at 0 and truncates to 0 above 32, so each call exits with
// code 101 and the same message.
TEST(FullnessTest, ScaleWithoutDivisorStops) {
    EXPECT_EXIT(to_fullness_position(5, 0), ::testing::ExitedWithCode(101),
                "^attempt to divide by zero\n$");
    EXPECT_EXIT(to_fullness_position(5, 33), ::testing::ExitedWithCode(101),
                "^attempt to divide by zero\n$");
    EXPECT_EXIT(to_fullness_position(5, 64), ::testing::ExitedWithCode(101),
                "^attempt to divide by zero\n$");
}

// A new grid holds size by size zeroed cells and keeps the chunk coordinates it was given,
// negative ones included.
TEST(FullnessTest, NewChunkIsZero) {
    const FullnessChunk chunk(256, -3, 4);
    EXPECT_EQ(chunk.cells.size(), 256u * 256u);
    EXPECT_EQ(chunk.size, 256u);
    EXPECT_EQ(chunk.x, -3);
    EXPECT_EQ(chunk.y, 4);
    for (const FullnessCell& cell : chunk.cells) {
        ASSERT_EQ(cell, FullnessCell{});
    }
}

// Each row applies one change to the same cell and gives the cell's state after it.
TEST(FullnessTest, ChangesAdjustCountAndLight) {
    // One change and the cell expected after it; steps run in order on the same cell, so each
    // expectation builds on the one before.
    struct Step {
        OptionalMaterial old_material;
        OptionalMaterial new_material;
        FullnessCell after;
    };
    // The count is unsigned and wraps, so removing sand from an empty cell gives the maximum and
    // adding it back returns to 0. Fire and sparks each add 255 red and 119 green and do not fill;
    // methane and smoke neither fill nor light, so steps with them change the cell only through
    // the other side.
    const Step steps[] = {
        {SAND2, NONE, cell_of(std::numeric_limits<std::uint64_t>::max(), 0, 0)},
        {NONE, SAND2, cell_of(0, 0, 0)},
        {NONE, SAND2, cell_of(1, 0, 0)},
        {SAND2, FIRE, cell_of(0, 255, 119)},
        {FIRE, SPARK, cell_of(0, 255, 119)},
        {FIRE, NONE, cell_of(0, 0, 0)},
        {NONE, WATER, cell_of(1, 0, 0)},
        {WATER, ACID, cell_of(1, 0, 0)},
        {NONE, METHANE, cell_of(1, 0, 0)},
        {SMOKE, NONE, cell_of(1, 0, 0)},
        {NONE, NONE, cell_of(1, 0, 0)},
        {ACID, SPARK, cell_of(0, 255, 119)},
        {NONE, FIRE, cell_of(0, 510, 238)},
        {SPARK, METHANE, cell_of(0, 255, 119)},
    };
    FullnessChunk chunk(128, 0, 0);
    for (const Step& step : steps) {
        // Position (3, 5) in a 128-wide grid is index 3 + 5 * 128 = 643.
        chunk.on_material_change(3, 5, MaterialChange::of(step.old_material, step.new_material));
        ASSERT_EQ(chunk.cells[3 + 5 * 128], step.after)
            << text(step.old_material) << " -> "
            << text(step.new_material);
    }
    // Only the one cell changed.
    std::size_t touched = 0;
    for (const FullnessCell& cell : chunk.cells) {
        touched += cell == FullnessCell{} ? 0 : 1;
    }
    EXPECT_EQ(touched, 1u);
}

TEST(FullnessTest, ChangesFullnessExactlyWhenTheCellWouldChange) {
    // Every pair of tags, none (15) included.
    for (unsigned old_tag = 0; old_tag <= 15; ++old_tag) {
        for (unsigned new_tag = 0; new_tag <= 15; ++new_tag) {
            const MaterialChange change =
                MaterialChange::of(Material{static_cast<MaterialTag>(old_tag)},
                                   Material{static_cast<MaterialTag>(new_tag)});
            // Applied to a zero cell, a change leaves it non-zero exactly when it alters count or
            // light, which changes_fullness must predict without applying anything.
            FullnessCell cell;
            apply_material_change(cell, change);
            EXPECT_EQ(changes_fullness(change), !(cell == FullnessCell{}))
                << old_tag << " -> " << new_tag;
        }
    }
}

TEST(FullnessTest, LightWrapsAt32Bits) {
    FullnessChunk chunk(128, 0, 0);
    chunk.cells[0].light = {std::numeric_limits<std::int32_t>::max(), 0, 0};
    chunk.on_material_change(0, 0, MaterialChange::of(NONE, FIRE));
    // Red goes from INT32_MAX by 255 and wraps to INT32_MIN + 254 rather than stopping; green just
    // becomes 119.
    EXPECT_EQ(chunk.cells[0].light[0], std::numeric_limits<std::int32_t>::min() + 254);
    EXPECT_EQ(chunk.cells[0].light[1], 119);
}

TEST(FullnessTest, IndexBeyondTheCellsStops) {
    FullnessChunk chunk(128, 0, 0);
    // A 128 grid has 16384 cells, and (0, 128) indexes 128 * 128 = 16384, one past the end.
    EXPECT_EXIT(chunk.on_material_change(0, 128, MaterialChange::of(NONE, SAND2)),
                ::testing::ExitedWithCode(101),
                "^index out of bounds: the len is 16384 but the index is 16384\n$");
    ChunkMap<FullnessChunk> chunks(engine::tile_chunk_key);
    chunks.insert({0, 0}, FullnessChunk(128, 0, 0));
    const auto views = ChunkMap<UnsafeFullnessChunk>::make_unsafe(chunks);
    // Cell y 1024 at scale 1 maps to grid row 128, so the call reaches the same index through the
    // view.
    EXPECT_EXIT(update_fullness(views, 0, 0, 0, 1024, MaterialChange::of(NONE, SAND2), 1),
                ::testing::ExitedWithCode(101),
                "^index out of bounds: the len is 16384 but the index is 16384\n$");
}

TEST(FullnessTest, UpdateFullnessWritesThroughTheViewOfTheChunk) {
    ChunkMap<FullnessChunk> chunks(engine::tile_chunk_key);
    chunks.insert({0, 0}, FullnessChunk(256, 0, 0));
    chunks.insert({-1, 2}, FullnessChunk(256, -1, 2));
    // The views share the cells' storage with chunks, so writes through them show up in chunks.
    const auto views = ChunkMap<UnsafeFullnessChunk>::make_unsafe(chunks);
    ASSERT_NE(views.lookup({-1, 2}), nullptr);
    EXPECT_EQ(views.lookup({-1, 2})->cells.data(), chunks.lookup({-1, 2})->cells.data());
    EXPECT_EQ(views.lookup({-1, 2})->size, 256u);
    EXPECT_EQ(views.lookup({-1, 2})->x, -1);

    // Quality 1: cells 0..3 share fullness cell 0, cell 4 starts the next.
    for (std::uint64_t c = 0; c < 4; ++c) {
        // Cells (0,3), (1,2), (2,1) and (3,0) all map to grid cell (0, 0) at scale 2, so its count
        // reaches 4.
        update_fullness(views, -1, 2, c, 3 - c, MaterialChange::of(NONE, SAND2), 2);
    }
    // Cell 4 maps to grid column 1, which gets only fire's light and no count.
    update_fullness(views, -1, 2, 4, 0, MaterialChange::of(NONE, FIRE), 2);
    // The last cell 1023 maps to 255 at scale 2, the grid's far corner.
    update_fullness(views, -1, 2, 1023, 1023, MaterialChange::of(NONE, WATER), 2);
    const FullnessChunk& chunk = *chunks.lookup({-1, 2});
    EXPECT_EQ(chunk.cells[0], cell_of(4, 0, 0));
    EXPECT_EQ(chunk.cells[1], cell_of(0, 255, 119));
    EXPECT_EQ(chunk.cells[255 + 255 * 256], cell_of(1, 0, 0));

    // A chunk without a fullness grid is ignored; the other chunk is untouched.
    update_fullness(views, 5, 5, 0, 0, MaterialChange::of(NONE, SAND2), 2);
    for (const FullnessCell& cell : chunks.lookup({0, 0})->cells) {
        ASSERT_EQ(cell, FullnessCell{});
    }
}

// Whether a material counts toward fullness in the recount: anything present except methane, fire,
// sparks and smoke.
bool fills(OptionalMaterial material) {
    if (!material) {
        return false;
    }
    switch (material->tag) {
    case MaterialTag::Methane:
    case MaterialTag::Fire:
    case MaterialTag::FireSpark:
    case MaterialTag::Smoke:
        return false;
    default:
        return true;
    }
}

// The burning materials, each adding 255 red and 119 green to its fullness cell.
bool burns(OptionalMaterial material) {
    return material &&
           (material->tag == MaterialTag::Fire || material->tag == MaterialTag::FireSpark);
}

// The invariant: after any sequence of changes, each reported once with the true old
// content, every fullness cell equals a recount of the material cells it covers.
TEST(FullnessTest, IncrementalUpdatesEqualARecount) {
    constexpr std::uint64_t AREA = 40;  // material cells per side of the watched corner
    for (std::size_t quality = 0; quality < 3; ++quality) {
        const std::uint64_t scale = FULLNESS_SCALES[quality];
        const std::uint64_t size = FULLNESS_SIZES[quality];
        ChunkMap<FullnessChunk> chunks(engine::tile_chunk_key);
        chunks.insert({0, 0}, FullnessChunk(size, 0, 0));
        chunks.insert({1, 0}, FullnessChunk(size, 1, 0));
        const auto views = ChunkMap<UnsafeFullnessChunk>::make_unsafe(chunks);

        // Material cells of the watched corner of both chunks.
        std::vector<OptionalMaterial> cells(2 * AREA * AREA, NONE);
        // Seeded per quality, so every run is repeatable.
        std::mt19937_64 random(17 + quality);
        for (int step = 0; step < 20000; ++step) {
            const std::uint64_t chunk = random() % 2;
            const std::uint64_t x = random() % AREA;
            const std::uint64_t y = random() % AREA;
            // Tag 15 stands for empty, and other tags get random payload bytes, which must not
            // affect count or light.
            const auto tag = static_cast<std::uint8_t>(random() % 16);
            const OptionalMaterial next =
                tag == OptionalMaterial::NONE_TAG
                    ? NONE
                    : OptionalMaterial(Material{static_cast<MaterialTag>(tag),
                                                static_cast<std::uint8_t>(random()),
                                                static_cast<std::uint8_t>(random())});
            OptionalMaterial& cell = cells[chunk * AREA * AREA + x + y * AREA];
            // Each change reports the cell's current content as old before storing the new one,
            // which keeps the invariant's precondition of true old content.
            update_fullness(views, static_cast<std::int32_t>(chunk), 0, x, y,
                            MaterialChange::of(cell, next), scale);
            cell = next;
        }

        for (std::uint64_t chunk = 0; chunk < 2; ++chunk) {
            std::vector<FullnessCell> expected(size * size);
            for (std::uint64_t y = 0; y < AREA; ++y) {
                for (std::uint64_t x = 0; x < AREA; ++x) {
                    const OptionalMaterial material = cells[chunk * AREA * AREA + x + y * AREA];
                    // For the table scales 32 / scale divides exactly, so x * scale / 8 equals
                    // to_fullness_position; at scale 4, x 39 gives 19.
                    FullnessCell& sum = expected[x * scale / 8 + y * scale / 8 * size];
                    sum.count += fills(material) ? 1 : 0;
                    sum.light[0] += burns(material) ? 255 : 0;
                    sum.light[1] += burns(material) ? 119 : 0;
                }
            }
            const auto& actual = chunks.lookup({static_cast<std::int32_t>(chunk), 0})->cells;
            // Cells outside the watched corner stay zero in expected, so this loop also catches
            // updates that land in the wrong grid cell.
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(actual[i].count, expected[i].count)
                    << "quality " << quality << ", chunk " << chunk << ", cell " << i;
                ASSERT_EQ(actual[i].light, expected[i].light)
                    << "quality " << quality << ", chunk " << chunk << ", cell " << i;
            }
        }
    }
}

}  // namespace
}  // namespace quarnelis::engine
