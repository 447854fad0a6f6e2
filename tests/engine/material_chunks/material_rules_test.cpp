/*
 * Tests the per-cell material rules by placing materials into a MaterialWorld, running one update
 * or a full tick, and checking four things: the cells and their update states, the changes
 * reported to the hooks, the tile calls, and the dirty grid. Where a rule draws random numbers,
 * the test passes a seed picked by find_seed with a predicate on the first draws, so the branch
 * taken is fixed. Most table cases build a fresh world; the loops that reuse the fixture's world
 * reset every cell they touch first. A closing soak test replays every reported change into a
 * shadow map. It also checks the fullness bookkeeping after each tick.
 */
#include "engine/material_chunks/material_rules.hpp"

#include "material_world.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quarnelis::engine {
namespace {

using testing::find_seed;
using testing::MaterialWorld;

// Shared materials for the tests. The liquids and the gas carry their direction in the payload,
// and that direction decides which side they move toward.
const Material SAND{MaterialTag::Sand1};
const Material STONE{MaterialTag::Stone};
const Material FLAMMABLE_MASK{MaterialTag::FlammableMaskKeep};
const Material WATER_RIGHT = Material::water({Direction::Right});
const Material WATER_LEFT = Material::water({Direction::Left});
const Material ACID_RIGHT = Material::acid({Direction::Right});
const Material METHANE = Material::methane({0});

// If the powder's first u64 draw is below this value, it skips its straight fall and slides
// instead. FALLS and SKIPS_FALL pick seeds on either side of this threshold.
constexpr std::uint64_t POWDER_SKIP_BELOW = 73786976294838208ull;

// Formats the material through fmt so a failed EXPECT_EQ prints readable materials. An empty
// optional becomes "none", so two empty cells compare equal as text.
std::string text(OptionalMaterial material) {
    return material ? fmt::format("{}", *material) : "none";
}

// True if any rect in the dirty grid is active. The tests use it to tell whether a rule run marked
// anything at all.
bool any_grid_mark(const DirtyGrid& grid) {
    for (const DirtyRect& rect : grid.rects) {
        if (rect.active) {
            return true;
        }
    }
    return false;
}

// Seeds for the draws a test needs as the first of its job.
const std::uint64_t FALLS = find_seed([](ChaCha12Rng& r) { return r.next_u64() >= POWDER_SKIP_BELOW; });
// This is the opposite predicate: the first draw lands below the threshold, so the powder takes
// the slide branch.
const std::uint64_t SKIPS_FALL =
    find_seed([](ChaCha12Rng& r) { return r.next_u64() < POWDER_SKIP_BELOW; });

// The fixture holds a world with the single chunk (0, 0). expect_at compares as text, so a failure
// shows both materials and the position.
class MaterialRulesTest : public ::testing::Test {
protected:
    MaterialWorld world{{0, 0}};

    void expect_at(WorldMaterialPosition p, OptionalMaterial expected) {
        EXPECT_EQ(text(world.material(p)), text(expected)) << "at (" << p.x << ", " << p.y << ")";
    }
};

// Placing a material is followed by clearing the changes, so only what the update itself reports
// is counted. Each inert material leaves its cell NotUpdatedYet, reports nothing and sets no dirty
// rect.
TEST_F(MaterialRulesTest, InertMaterialsHaveNoRule) {
    for (const Material inert : {STONE, Material{MaterialTag::MaskKeep}, FLAMMABLE_MASK}) {
        world.put({100, 100}, inert);
        world.hooks.changes.clear();
        world.update({100, 100}, 1);
        EXPECT_EQ(world.cell({100, 100}), MaterialCell::of(inert, UpdateState::NotUpdatedYet));
        EXPECT_TRUE(world.hooks.changes.empty());
        EXPECT_FALSE(any_grid_mark(world.grid));
    }
}

// The cell's state is EMPTY_STATE, so it counts as empty even though its material bytes still say
// sand. No powder rule runs, and the cell below stays empty.
TEST_F(MaterialRulesTest, EmptyCellWithStaleBytesHasNoRule) {
    world.cell({100, 100}) = MaterialCell{SAND, MaterialCell::EMPTY_STATE};
    world.update({100, 100}, 1, FALLS);
    EXPECT_EQ(world.cell({100, 100}), (MaterialCell{SAND, MaterialCell::EMPTY_STATE}));
    EXPECT_TRUE(world.cell({100, 101}).is_empty());
    EXPECT_TRUE(world.hooks.changes.empty());
}

// Tags 0 to 5 are each run as a powder, one per column x = 100 + tag so they never meet. At step t
// the update runs at (x, 99 + t); for t = 1 the powder moves from y 100 to 101, and by t = 4 it
// sits at 104, AlreadyUpdated each time.
TEST_F(MaterialRulesTest, PowderFallsOneCellPerTick) {
    for (std::uint8_t tag = 0; tag <= 5; ++tag) {
        const Material powder{static_cast<MaterialTag>(tag)};
        const std::int64_t x = 100 + tag;
        world.put({x, 100}, powder);
        for (std::int64_t t = 1; t <= 4; ++t) {
            world.update({x, 99 + t}, static_cast<std::uint32_t>(t), FALLS);
            expect_at({x, 99 + t}, std::nullopt);
            expect_at({x, 100 + t}, powder);
            EXPECT_EQ(world.state({x, 100 + t}), UpdateState::AlreadyUpdated);
        }
    }
}

// With (100, 101) and (100, 102) both open and stone at 103, one update moves the sand two rows,
// and (100, 101) stays empty.
TEST_F(MaterialRulesTest, SandLandsDirectlyOnMaterialTwoCellsDown) {
    world.put({100, 100}, SAND);
    world.put({100, 103}, STONE);
    world.update({100, 100}, 1, FALLS);
    expect_at({100, 100}, std::nullopt);
    expect_at({100, 101}, std::nullopt);
    expect_at({100, 102}, SAND);
}

// The sand would fall toward y 95 and 96, but 96 is inside a closed stone tile. The rule then
// moves nothing, leaves the cell NotUpdatedYet and reports no change.
TEST_F(MaterialRulesTest, StraightFallIntoAClosedCellDoesNothing) {
    // Cell (100, 96) is the first row of a stone tile; (100, 95) above it is open.
    world.put_tile(12, 12, TileKind::Stone);
    world.put({100, 94}, SAND);
    world.put({100, 97}, STONE);
    world.hooks.changes.clear();
    world.update({100, 94}, 1, FALLS);
    EXPECT_EQ(world.cell({100, 94}), MaterialCell::of(SAND, UpdateState::NotUpdatedYet));
    EXPECT_TRUE(world.hooks.changes.empty());
    // The one rule run that leaves its cell unmarked.
    EXPECT_FALSE(any_grid_mark(world.grid));
}

// The seed's draw is below POWDER_SKIP_BELOW, so sand standing over open cells moves to the
// down-right diagonal (101, 101) instead of straight down.
TEST_F(MaterialRulesTest, RareSkippedFallSlidesInstead) {
    world.put({100, 100}, SAND);
    world.update({100, 100}, 1, SKIPS_FALL);
    expect_at({100, 100}, std::nullopt);
    expect_at({100, 101}, std::nullopt);
    expect_at({101, 101}, SAND);
}

// Fire under powder is replaced by the powder itself, and the powder's old cell becomes empty.
TEST_F(MaterialRulesTest, PowderPutsOutFireBelowAndFallsIntoItsPlace) {
    world.put({100, 100}, SAND);
    world.put({100, 101}, Material::fire({50, 40}));
    world.update({100, 100}, 1, FALLS);
    expect_at({100, 101}, SAND);
    expect_at({100, 100}, std::nullopt);
}

// Sand at (100, 100) over a liquid at (100, 101); the listed cells around hold stone.
TEST_F(MaterialRulesTest, SandSinksThroughLiquid) {
    // liquid_after and sand_after are where each material ends up. sand_state tells whether the
    // sand is counted as moved in this tick.
    struct Case {
        const char* name;
        Material liquid;
        std::vector<WorldMaterialPosition> stones;
        WorldMaterialPosition liquid_after;
        WorldMaterialPosition sand_after;
        UpdateState sand_state;
    };
    // These are the seven neighbours of the sand other than the liquid's own cell, so a boxed-in
    // liquid can only trade places with the sand.
    const std::vector<WorldMaterialPosition> all_around = {
        {101, 99}, {99, 99}, {101, 101}, {99, 101}, {101, 100}, {99, 100}, {100, 99}};
    // With both upper cells open, the liquid rises to the up-right (101, 99) and the sand takes
    // its cell. In "above closed" the liquid goes down-left to (99, 101), and the sand stays at
    // (100, 100) still NotUpdatedYet.
    const Case cases[] = {
        {"water goes up and to the right", WATER_LEFT, {}, {101, 99}, {100, 101},
         UpdateState::AlreadyUpdated},
        {"acid likewise", ACID_RIGHT, {}, {101, 99}, {100, 101}, UpdateState::AlreadyUpdated},
        {"boxed in: exchange", WATER_LEFT, all_around, {100, 100}, {100, 101},
         UpdateState::AlreadyUpdated},
        // The water leaves down and to the left, but with the cell above closed the sand
        // only stays marked for the next tick.
        {"above closed", WATER_LEFT, {{101, 99}, {99, 99}, {101, 101}, {100, 99}}, {99, 101},
         {100, 100}, UpdateState::NotUpdatedYet},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh world, so the stones of the boxed case do not carry over into
        // later cases.
        MaterialWorld w({{0, 0}});
        for (const WorldMaterialPosition stone : c.stones) {
            w.put(stone, STONE);
        }
        w.put({100, 100}, SAND);
        w.put({100, 101}, c.liquid);
        w.update({100, 100}, 1, FALLS);
        EXPECT_EQ(text(w.material(c.liquid_after)), text(c.liquid)) << c.name;
        EXPECT_EQ(w.cell(c.sand_after), MaterialCell::of(SAND, c.sand_state)) << c.name;
        EXPECT_TRUE(any_grid_mark(w.grid)) << c.name;
        // The fullness bookkeeping must still agree with a recount of the cells after the two
        // materials trade places.
        EXPECT_TRUE(w.fullness_matches_cells()) << c.name;
    }
}

// Sand resting on stone at (100, 101) with the given cells down-right and down-left.
TEST_F(MaterialRulesTest, SandSlidesDiagonally) {
    struct Case {
        const char* name;
        // Each diagonal is either left empty (nullopt) or filled with the given material.
        std::optional<Material> down_right;
        std::optional<Material> down_left;
        WorldMaterialPosition sand_after;
        std::optional<Material> left_behind;
    };
    const Case cases[] = {
        {"right first", std::nullopt, std::nullopt, {101, 101}, std::nullopt},
        {"left when right is full", STONE, std::nullopt, {99, 101}, std::nullopt},
        {"into water, which takes its place", WATER_LEFT, STONE, {101, 101}, WATER_LEFT},
        {"not into acid", ACID_RIGHT, std::nullopt, {99, 101}, std::nullopt},
        {"stays when both are full", STONE, ACID_RIGHT, {100, 100}, SAND},
    };
    for (const Case& c : cases) {
        // The fixture's world is reused across cases, so the stone block is rebuilt and row 100 is
        // cleared each time; only the two lower diagonals then differ from case to case.
        world.fill({95, 100}, {105, 102}, STONE);
        for (std::int64_t x = 95; x <= 105; ++x) {
            world.clear({x, 100});
        }
        if (c.down_right) {
            world.put({101, 101}, *c.down_right);
        } else {
            world.clear({101, 101});
        }
        if (c.down_left) {
            world.put({99, 101}, *c.down_left);
        } else {
            world.clear({99, 101});
        }
        world.put({100, 100}, SAND);
        world.update({100, 100}, 1, FALLS);
        // In "stays when both are full" the sand keeps (100, 100) but is still marked
        // AlreadyUpdated; in the water case the water moves up into the sand's old cell.
        EXPECT_EQ(world.cell(c.sand_after), MaterialCell::of(SAND, UpdateState::AlreadyUpdated))
            << c.name;
        EXPECT_EQ(text(world.material({100, 100})),
                  text(c.left_behind ? OptionalMaterial(*c.left_behind) : std::nullopt))
            << c.name;
        EXPECT_TRUE(any_grid_mark(world.grid)) << c.name;
    }
}

TEST(MaterialRulesBorderTest, FallingSandCrossesIntoTheChunkBelowAndRunsThereAgain) {
    // Chunk (0, 1) lies directly below chunk (0, 0), so y 1023 is the last row of the upper chunk
    // and 1024 the first of the lower one.
    MaterialWorld world({{0, 0}, {0, 1}});
    world.put({100, 1023}, SAND);
    // The job order runs chunk (0, 0) before (0, 1). That order is what lets the sand, after
    // crossing the border, run once more within the same tick.
    world.tick({100, 1020}, {100, 1030}, 1, FALLS, {{0, 0}, {0, 1}});
    // The job of chunk (0, 0) moved the word into chunk (0, 1) still NotUpdatedYet, so
    // the job there ran it once more in the same tick.
    EXPECT_EQ(world.cell({100, 1025}), MaterialCell::of(SAND, UpdateState::AlreadyUpdated));
    EXPECT_TRUE(world.cell({100, 1023}).is_empty());
    EXPECT_TRUE(world.cell({100, 1024}).is_empty());
    // The move across the border must keep the fullness data of both chunks consistent.
    EXPECT_TRUE(world.fullness_matches_cells());
}

TEST(MaterialRulesBorderTest, SandStaysOverAMissingChunk) {
    // Chunk (0, 1) is absent from this world, so the sand on row 1023 has no cell to fall into.
    MaterialWorld world({{0, 0}});
    world.put({100, 1023}, SAND);
    world.update({100, 1023}, 1, FALLS);
    // Even though the sand did not move, its cell is still marked AlreadyUpdated.
    EXPECT_EQ(world.cell({100, 1023}), MaterialCell::of(SAND, UpdateState::AlreadyUpdated));
}

// Water at (100, 100) on a stone floor at y = 101 with the listed extra cells.
TEST_F(MaterialRulesTest, WaterFlowTargets) {
    struct Case {
        // no_floor_right opens the stone floor at x 101 and 102. reported says whether the update
        // sent any change to the hooks.
        const char* name;
        Material water;
        std::vector<std::pair<WorldMaterialPosition, Material>> extra;
        bool no_floor_right;
        WorldMaterialPosition water_after;
        Material water_after_material;
        bool reported;
    };
    // Worked case, "on water: spreads two cells": with liquid under x 100 to 102, the water
    // starting at x 100 reaches x 102 in one update. If the floor at 101 and 102 is open, it drops
    // into the hole at (102, 101) instead. Boxed on both sides, the water stays unchanged and
    // reports nothing.
    const Case cases[] = {
        {"flows right", WATER_RIGHT, {}, false, {101, 100}, WATER_RIGHT, true},
        {"flows left", WATER_LEFT, {}, false, {99, 100}, WATER_LEFT, true},
        {"side closed, corner open: down the corner",
         WATER_RIGHT,
         {{{101, 100}, STONE}},
         true,
         {101, 101},
         WATER_RIGHT,
         true},
        {"side and corner closed: reverses and stays",
         WATER_RIGHT,
         {{{101, 100}, STONE}},
         false,
         {100, 100},
         WATER_LEFT,
         true},
        {"boxed in on both sides: unchanged",
         WATER_RIGHT,
         {{{101, 100}, STONE}, {{99, 100}, STONE}},
         false,
         {100, 100},
         WATER_RIGHT,
         false},
        {"on water: spreads two cells",
         WATER_RIGHT,
         {{{100, 101}, WATER_LEFT}, {{101, 101}, WATER_LEFT}, {{102, 101}, WATER_LEFT}},
         false,
         {102, 100},
         WATER_RIGHT,
         true},
        {"on water with a hole two cells out: into the hole",
         WATER_RIGHT,
         {{{100, 101}, WATER_LEFT}, {{101, 101}, WATER_LEFT}},
         true,
         {102, 101},
         WATER_RIGHT,
         true},
        {"puts out fire at its side and flows there",
         WATER_RIGHT,
         {{{101, 100}, Material::fire({90, 40})}},
         false,
         {101, 100},
         WATER_RIGHT,
         true},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh world, so stones and extra cells from one case never leak into
        // the next.
        MaterialWorld w({{0, 0}});
        w.fill({90, 101}, {110, 102}, STONE);
        if (c.no_floor_right) {
            w.clear({101, 101});
            w.clear({102, 101});
        }
        for (const auto& [position, material] : c.extra) {
            w.put(position, material);
        }
        w.put({100, 100}, c.water);
        // Clearing after setup leaves only the changes made by the update itself, which "reported"
        // is checked against.
        w.hooks.changes.clear();
        w.update({100, 100}, 1);
        EXPECT_EQ(w.cell(c.water_after),
                  MaterialCell::of(c.water_after_material, UpdateState::AlreadyUpdated))
            << c.name;
        EXPECT_EQ(!w.hooks.changes.empty(), c.reported) << c.name;
        EXPECT_TRUE(any_grid_mark(w.grid)) << c.name;
        EXPECT_TRUE(w.fullness_matches_cells()) << c.name;
    }
}

// Stone at (105, 100) ends the run. The water steps right to 104; with its side now closed and the
// floor below solid, it reverses in place to WATER_LEFT. It then steps left, one cell per update.
TEST_F(MaterialRulesTest, WaterRunsAlongAFloorUntilBoxedThenTurnsBack) {
    world.fill({90, 101}, {110, 101}, STONE);
    world.put({105, 100}, STONE);
    world.put({100, 100}, WATER_RIGHT);
    const std::pair<std::int64_t, Material> expected[] = {
        {101, WATER_RIGHT}, {102, WATER_RIGHT}, {103, WATER_RIGHT}, {104, WATER_RIGHT},
        {104, WATER_LEFT},  {103, WATER_LEFT},  {102, WATER_LEFT},
    };
    // x follows the water, so each update runs on the water's current cell, and the tick advances
    // by one per update.
    std::int64_t x = 100;
    std::uint32_t tick = 1;
    for (const auto& [next_x, material] : expected) {
        world.update({x, 100}, tick++);
        expect_at({next_x, 100}, material);
        x = next_x;
    }
}

TEST_F(MaterialRulesTest, WaterFallsSevenTimesInEight) {
    // If the top three bits of the draw are all zero, the water hangs in place; this happens for
    // one draw in eight. falls takes a seed with non-zero top bits and hangs one with zero top
    // bits.
    const std::uint64_t falls = find_seed([](ChaCha12Rng& r) { return (r.next_u64() >> 61) != 0; });
    const std::uint64_t hangs = find_seed([](ChaCha12Rng& r) { return (r.next_u64() >> 61) == 0; });
    world.put({100, 100}, WATER_LEFT);
    world.update({100, 100}, 1, falls);
    expect_at({100, 101}, WATER_LEFT);
    world.hooks.changes.clear();
    world.update({100, 101}, 2, hangs);
    EXPECT_EQ(world.cell({100, 101}), MaterialCell::of(WATER_LEFT, UpdateState::AlreadyUpdated));
    // Hanging still rewrites the cell.
    EXPECT_EQ(world.hooks.changes.size(), 1u);
}

TEST_F(MaterialRulesTest, WaterPutsOutFireBelow) {
    // Stone under the fire gives the water a floor at y 102. Only the tag of (100, 101) is
    // checked, not what ends up in that cell.
    world.put({100, 101}, Material::fire({90, 40}));
    world.put({100, 102}, STONE);
    world.put({100, 100}, WATER_LEFT);
    world.update({100, 100}, 1);
    EXPECT_NE(world.material({100, 101}).tag(), static_cast<std::uint8_t>(MaterialTag::Fire));
    EXPECT_TRUE(world.fullness_matches_cells());
}

// The acid's one u32 draw per update must not dissolve in these tests.
const std::uint64_t ACID_KEEPS =
    find_seed([](ChaCha12Rng& r) { return (r.next_u32() & 0xFEu) != 0; });
// Dissolving happens only when bits 1 to 7 of that u32 are all zero.
const std::uint64_t ACID_DISSOLVES =
    find_seed([](ChaCha12Rng& r) { return (r.next_u32() & 0xFEu) == 0; });

// On ticks 1 and 2 the acid does not move or report anything, yet a dirty rect is still set. On
// tick 3 it moves one cell right.
TEST_F(MaterialRulesTest, AcidMovesSidewaysOnlyEveryThirdTick) {
    world.fill({90, 101}, {110, 101}, STONE);
    world.put({100, 100}, ACID_RIGHT);
    for (std::uint32_t tick : {1u, 2u}) {
        world.hooks.changes.clear();
        world.update({100, 100}, tick, ACID_KEEPS);
        EXPECT_EQ(world.cell({100, 100}), MaterialCell::of(ACID_RIGHT, UpdateState::NotUpdatedYet));
        EXPECT_TRUE(world.hooks.changes.empty());
        EXPECT_TRUE(any_grid_mark(world.grid));
    }
    world.update({100, 100}, 3, ACID_KEEPS);
    EXPECT_EQ(world.cell({101, 100}), MaterialCell::of(ACID_RIGHT, UpdateState::AlreadyUpdated));
}

TEST_F(MaterialRulesTest, AcidFallsOnAnyTick) {
    // The predicate draws in the same order as the acid rule: the u32 for dissolving first, then
    // the u64 for the fall. The chosen seed therefore passes both checks.
    const std::uint64_t falls = find_seed([](ChaCha12Rng& r) {
        return (r.next_u32() & 0xFEu) != 0 && (r.next_u64() >> 61) != 0;
    });
    world.put({100, 100}, ACID_RIGHT);
    world.update({100, 100}, 1, falls);
    expect_at({100, 101}, ACID_RIGHT);
}

// Here the acid rests on a full row of acid over stone. Unlike water on water, it moves only one
// cell on tick 3.
TEST_F(MaterialRulesTest, AcidOnAcidDoesNotSpreadTwoCells) {
    world.fill({90, 102}, {110, 102}, STONE);
    world.fill({90, 101}, {110, 101}, Material::acid({Direction::Left}));
    world.put({100, 100}, ACID_RIGHT);
    world.update({100, 100}, 3, ACID_KEEPS);
    expect_at({101, 100}, ACID_RIGHT);
}

// Acid at (100, 95) in an empty tile over tile (12, 12), whose first cell row is y = 96.
TEST_F(MaterialRulesTest, AcidDissolvesWhatLiesBeneathIt) {
    struct Case {
        const char* name;
        std::optional<TileKind> tile;
        std::optional<Material> below;
        // tile_call is the single text expected in the tile hooks, naming the tile and then its
        // chunk.
        std::string tile_call;
    };
    // Stone material with no tile under it, and dirt and grass tiles, are broken. Stone and wood
    // tiles are masked instead. When sand sits on a stone tile, the sand is dissolved and the tile
    // masked.
    const Case cases[] = {
        {"stone material on no tile", std::nullopt, STONE, "break_tile (12, 12) in (0, 0)"},
        {"stone tile", TileKind::Stone, std::nullopt, "mask_tile (12, 12) in (0, 0)"},
        {"wood tile", TileKind::Wood, std::nullopt, "mask_tile (12, 12) in (0, 0)"},
        {"dirt tile", TileKind::Dirt, std::nullopt, "break_tile (12, 12) in (0, 0)"},
        {"grass tile", TileKind::Grass, std::nullopt, "break_tile (12, 12) in (0, 0)"},
        {"sand on a stone tile", TileKind::Stone, SAND, "mask_tile (12, 12) in (0, 0)"},
    };
    for (const Case& c : cases) {
        MaterialWorld w({{0, 0}});
        if (c.tile) {
            w.put_tile(12, 12, *c.tile);
        }
        if (c.below) {
            w.put({100, 96}, *c.below);
        }
        w.put({100, 95}, ACID_RIGHT);
        w.update({100, 95}, 1, ACID_DISSOLVES);
        // The dissolving acid removes itself as well as what lay beneath it.
        EXPECT_TRUE(w.cell({100, 95}).is_empty()) << c.name;
        EXPECT_TRUE(w.cell({100, 96}).is_empty()) << c.name;
        EXPECT_EQ(w.hooks.tile_calls, std::vector<std::string>{c.tile_call}) << c.name;
        // Both cells becoming empty in one update must still leave the fullness data matching the
        // cells.
        EXPECT_TRUE(w.fullness_matches_cells()) << c.name;
    }
}

TEST_F(MaterialRulesTest, AcidDoesNotDissolveAcidOrAnOpenCell) {
    world.fill({90, 102}, {110, 102}, STONE);
    world.put({100, 101}, ACID_RIGHT);
    world.put({100, 100}, ACID_RIGHT);
    // Acid on acid stays put even with a seed that would dissolve.
    world.update({100, 100}, 1, ACID_DISSOLVES);
    expect_at({100, 100}, ACID_RIGHT);
    expect_at({100, 101}, ACID_RIGHT);

    // An empty open cell below: the acid flows (falls) instead.
    world.clear({100, 101});
    world.update({100, 100}, 1, ACID_DISSOLVES);
    EXPECT_TRUE(world.hooks.tile_calls.empty());
    // Exactly one of the two cells holds the acid, whichever way it moved.
    EXPECT_EQ(world.material({100, 100}).has_value() + world.material({100, 101}).has_value(), 1);
}

TEST(MaterialRulesBorderTest, AcidOverAMissingChunkDissolvesItselfOnly) {
    MaterialWorld world({{0, 0}});
    world.put({100, 1023}, ACID_RIGHT);
    world.update({100, 1023}, 1, ACID_DISSOLVES);
    EXPECT_TRUE(world.cell({100, 1023}).is_empty());
    // No tile chunk: a break is asked for, but there is no material chunk to hand it.
    EXPECT_TRUE(world.hooks.tile_calls.empty());
}

// The gas moves only if the top two bits of its first draw are both set.
const std::uint64_t METHANE_STAYS =
    find_seed([](ChaCha12Rng& r) { return (r.next_u64() >> 62) < 3; });
const std::uint64_t METHANE_MOVES =
    find_seed([](ChaCha12Rng& r) { return (r.next_u64() >> 62) == 3; });

TEST_F(MaterialRulesTest, MethaneMovesInOneUpdateOfFour) {
    world.put({100, 100}, METHANE);
    world.update({100, 100}, 1, METHANE_STAYS);
    EXPECT_EQ(world.cell({100, 100}), MaterialCell::of(METHANE, UpdateState::AlreadyUpdated));
    world.update({100, 100}, 1, METHANE_MOVES);
    expect_at({100, 99}, METHANE);
    expect_at({100, 100}, std::nullopt);
}

TEST_F(MaterialRulesTest, GasRisesDiagonallyOnceIn48TicksPerColumn) {
    // Tick plus the chunk-local column is a multiple of 48: up and toward the direction.
    world.put({100, 100}, METHANE);
    // Tick 44 plus column 100 gives 144, a multiple of 48, so direction 0 moves up-left to (99,
    // 99). At x 200, tick 40 gives 240, and direction 1 moves up-right to (201, 99).
    world.update({100, 100}, 44, METHANE_MOVES);
    expect_at({99, 99}, METHANE);
    world.put({200, 100}, Material::methane({1}));
    world.update({200, 100}, 40, METHANE_MOVES);
    expect_at({201, 99}, Material::methane({1}));
}

// Methane at (100, 100) with stone above it and on both upper diagonals; the sides are
// closed as listed.
TEST_F(MaterialRulesTest, BoxedGasStepsItsDirection) {
    struct Case {
        std::int8_t direction;
        bool left_closed;
        bool right_closed;
        std::optional<std::int8_t> direction_after;  // none: unchanged and not rewritten
        WorldMaterialPosition after;
    };
    // With all three upper cells walled off and both sides closed, the direction steps one toward
    // zero: 5 becomes 4 and -3 becomes -2. Directions 1 and 0 do not change and report nothing.
    // With exactly one side open, 1 moves right and 0 moves left when their own side is open;
    // otherwise they flip to the other value in place.
    const Case cases[] = {
        {5, true, true, 4, {100, 100}},
        {-3, true, true, -2, {100, 100}},
        {1, false, true, 0, {100, 100}},
        {1, true, true, std::nullopt, {100, 100}},
        {0, true, false, 1, {100, 100}},
        {0, true, true, std::nullopt, {100, 100}},
        {1, true, false, 1, {101, 100}},
        {0, false, true, 0, {99, 100}},
    };
    for (const Case& c : cases) {
        MaterialWorld w({{0, 0}});
        // This stone row covers (99, 99) through (101, 99): the cell above and both upper
        // diagonals.
        w.fill({99, 99}, {101, 99}, STONE);
        if (c.left_closed) {
            w.put({99, 100}, STONE);
        }
        if (c.right_closed) {
            w.put({101, 100}, STONE);
        }
        w.put({100, 100}, Material::methane({c.direction}));
        w.hooks.changes.clear();
        w.update({100, 100}, 1, METHANE_MOVES);
        const std::int8_t expected = c.direction_after.value_or(c.direction);
        EXPECT_EQ(w.cell(c.after),
                  MaterialCell::of(Material::methane({expected}), UpdateState::AlreadyUpdated))
            << "direction " << int{c.direction};
        EXPECT_EQ(w.hooks.changes.empty(), !c.direction_after.has_value())
            << "direction " << int{c.direction};
    }
}

// The smoke moves only if the top four bits of its first draw are at least 13.
const std::uint64_t SMOKE_MOVES =
    find_seed([](ChaCha12Rng& r) { return (r.next_u64() >> 60) >= 13; });
const std::uint64_t SMOKE_STAYS =
    find_seed([](ChaCha12Rng& r) { return (r.next_u64() >> 60) < 13; });

TEST_F(MaterialRulesTest, HotSmokeRisesTwoCellsAndThinsEveryThirdTick) {
    struct Case {
        std::uint8_t density;
        std::uint32_t tick;
        std::uint8_t density_after;
        std::int64_t y_after;
    };
    // On tick 1 the smoke rises two rows and keeps its density. On tick 3 it thins by one and
    // rises only one row, so density 86 becomes 85 at y 99.
    const Case cases[] = {
        {100, 1, 100, 98},
        {86, 1, 86, 98},
        {86, 3, 85, 99},
        {60, 3, 59, 99},
    };
    for (const Case& c : cases) {
        MaterialWorld w({{0, 0}});
        w.put({100, 100}, Material::smoke({0}, c.density));
        w.update({100, 100}, c.tick, SMOKE_MOVES);
        expect_at({100, 100}, std::nullopt);
        EXPECT_EQ(w.cell({100, c.y_after}),
                  MaterialCell::of(Material::smoke({0}, c.density_after),
                                   UpdateState::AlreadyUpdated))
            << int{c.density} << " at tick " << c.tick;
    }
}

// Tick 2 with a staying seed leaves density 2 untouched. On tick 3 the smoke would thin to 1, and
// it vanishes instead.
TEST_F(MaterialRulesTest, SmokeVanishesAtDensityOne) {
    world.put({100, 100}, Material::smoke({0}, 2));
    world.update({100, 100}, 2, SMOKE_STAYS);
    expect_at({100, 100}, Material::smoke({0}, 2));
    world.update({100, 100}, 3);
    EXPECT_TRUE(world.cell({100, 100}).is_empty());
}

TEST_F(MaterialRulesTest, HotSmokeIgnitesMethaneUntilItCoolsTo85) {
    struct Case {
        std::uint8_t density;
        std::uint32_t tick;
        bool ignites;
    };
    // Smoke ignites methane while its density is above 85. On tick 3 a density of 86 first thins
    // to 85, so it no longer ignites, just like density-85 smoke on tick 1.
    const Case cases[] = {{100, 1, true}, {86, 1, true}, {86, 3, false}, {85, 1, false}};
    for (const Case& c : cases) {
        MaterialWorld w({{0, 0}});
        // The stone row above the smoke keeps it from rising out of reach of the methane beside
        // it.
        w.fill({99, 99}, {101, 99}, STONE);
        w.put({101, 100}, METHANE);
        w.put({100, 100}, Material::smoke({0}, c.density));
        w.update({100, 100}, c.tick);
        EXPECT_EQ(w.material({101, 100})->tag, c.ignites ? MaterialTag::Fire : MaterialTag::Methane)
            << int{c.density} << " at tick " << c.tick;
    }
}

TEST_F(MaterialRulesTest, SparkWithLifeTwoOnAThirdTickTurnsToSmokeInPlace) {
    world.put({100, 100}, Material::fire_spark({0}, 2));
    // Tick 3 burns the spark's life down from 2, and the cell becomes smoke in place with state 1.
    world.update({100, 100}, 3);
    const MaterialCell cell = world.cell({100, 100});
    EXPECT_EQ(cell.mat.tag, MaterialTag::Smoke);
    EXPECT_EQ(cell.state, 1);
    // The density of random smoke.
    EXPECT_TRUE(cell.mat.payload2 == 100 || cell.mat.payload2 == 60 || cell.mat.payload2 == 30);
}

TEST_F(MaterialRulesTest, SparkBurnsDownEveryThirdTickIgnitesAndRisesFast) {
    const std::uint64_t moves = find_seed([](ChaCha12Rng& r) {
        // The methane's fire draws first.
        unit_float(r);
        return (r.next_u64() >> 60) == 15;
    });
    world.put({99, 100}, METHANE);
    world.put({100, 100}, Material::fire_spark({1}, 2));
    // Tick 2 is not a multiple of 3, so the spark keeps life 2. It lights the methane to its left
    // and rises two rows to (100, 98).
    world.update({100, 100}, 2, moves);
    EXPECT_EQ(world.material({99, 100})->tag, MaterialTag::Fire);
    expect_at({100, 98}, Material::fire_spark({1}, 2));

    const std::uint64_t stays = find_seed([](ChaCha12Rng& r) { return (r.next_u64() >> 60) < 15; });
    world.put({200, 100}, Material::fire_spark({0}, 5));
    world.update({200, 100}, 1, stays);
    expect_at({200, 100}, Material::fire_spark({0}, 5));
    // Tick 6 is a multiple of 3, so life drops from 5 to 4. On tick 1 it stayed at 5, and with the
    // staying seed the spark never moved.
    world.update({200, 100}, 6, stays);
    expect_at({200, 100}, Material::fire_spark({0}, 4));
}

TEST_F(MaterialRulesTest, FireBurnsDownAndGoesOut) {
    // A fire with life 2 drops to 1 after the first update. At life 1, the next update removes it
    // and reports exactly one change.
    world.put({100, 100}, Material::fire({2, 2}));
    world.update({100, 100}, 1);
    EXPECT_EQ(world.cell({100, 100}),
              MaterialCell::of(Material::fire({1, 2}), UpdateState::AlreadyUpdated));
    world.hooks.changes.clear();
    world.update({100, 100}, 2);
    EXPECT_TRUE(world.cell({100, 100}).is_empty());
    ASSERT_EQ(world.hooks.changes.size(), 1u);
    // Going out marks nothing.
    EXPECT_FALSE(any_grid_mark(world.grid));
    EXPECT_TRUE(world.fullness_matches_cells());
}

// Fire spreads only when life_left is below spread_at. Life 39 spreads at 40, while 40 and 200 do
// not.
TEST_F(MaterialRulesTest, FireSpreadsOnlyBelowItsSpreadValue) {
    struct Case {
        std::uint8_t life;
        std::uint8_t spread_at;
        bool spreads;
    };
    for (const Case c : {Case{40, 40, false}, Case{39, 40, true}, Case{200, 40, false}}) {
        MaterialWorld w({{0, 0}});
        w.put({100, 101}, METHANE);
        w.put({100, 100}, Material::fire({c.life, c.spread_at}));
        w.update({100, 100}, 1);
        EXPECT_EQ(w.material({100, 101})->tag, c.spreads ? MaterialTag::Fire : MaterialTag::Methane)
            << int{c.life};
    }
}

// Over many generators: methane catches fire with life 50 to 89 and spread value 100, a
// flammable mask with 100 to 139 and 70, every value in the range reached.
TEST_F(MaterialRulesTest, IgnitedLivesCoverTheirRange) {
    world.fill({99, 99}, {101, 99}, STONE);
    std::map<int, int> methane_lives;
    std::map<int, int> mask_lives;
    // Each seed rebuilds the same cells, so the two ignitions differ only by their draws. 3000
    // seeds must reach all 40 lives of each range.
    for (std::uint64_t seed = 0; seed < 3000; ++seed) {
        world.put({100, 101}, METHANE);
        world.put({99, 100}, FLAMMABLE_MASK);
        world.put({101, 100}, STONE);
        // Life 31 is below the spread value 40, so the fire spreads. The stone on the right shows
        // that a non-flammable neighbour is left alone.
        world.put({100, 100}, Material::fire({31, 40}));
        world.update({100, 100}, 1, seed);
        const Material methane_fire = *world.material({100, 101});
        const Material mask_fire = *world.material({99, 100});
        ASSERT_EQ(methane_fire.tag, MaterialTag::Fire);
        ASSERT_EQ(mask_fire.tag, MaterialTag::Fire);
        EXPECT_EQ(methane_fire.as_fire().spread_at, 100);
        EXPECT_EQ(mask_fire.as_fire().spread_at, 70);
        ++methane_lives[methane_fire.as_fire().life_left];
        ++mask_lives[mask_fire.as_fire().life_left];
        EXPECT_EQ(world.material({101, 100}), OptionalMaterial(STONE));
    }
    EXPECT_EQ(methane_lives.size(), 40u);
    EXPECT_EQ(methane_lives.begin()->first, 50);
    EXPECT_EQ(methane_lives.rbegin()->first, 89);
    EXPECT_EQ(mask_lives.size(), 40u);
    EXPECT_EQ(mask_lives.begin()->first, 100);
    EXPECT_EQ(mask_lives.rbegin()->first, 139);
}

// A quarter of the throws are sparks, of which random_material turns 5 % into smoke.
TEST_F(MaterialRulesTest, FireThrowsSparksAndSmokeUpward) {
    int sparks = 0;
    int smoke = 0;
    constexpr int RUNS = 4000;
    // Life 30 is a multiple of 3 and the cell above is cleared, so every run throws a spark or
    // smoke there. Over 4000 seeds the spark share must lie within 0.025 of 0.25 × 0.95.
    for (std::uint64_t seed = 0; seed < RUNS; ++seed) {
        world.clear({100, 99});
        world.put({100, 100}, Material::fire({30, 40}));
        world.update({100, 100}, 1, seed);
        const MaterialCell above = world.cell({100, 99});
        ASSERT_FALSE(above.is_empty());
        EXPECT_EQ(above.state, 1);
        sparks += above.mat.tag == MaterialTag::FireSpark ? 1 : 0;
        smoke += above.mat.tag == MaterialTag::Smoke ? 1 : 0;
    }
    EXPECT_EQ(sparks + smoke, RUNS);
    EXPECT_NEAR(static_cast<double>(sparks) / RUNS, 0.25 * 0.95, 0.025);

    // Only when its life is a multiple of 3 and the cell above is free.
    for (const auto& [life, above_closed] : {std::pair{31, false}, std::pair{30, true}}) {
        MaterialWorld w({{0, 0}});
        if (above_closed) {
            w.put({100, 99}, STONE);
        }
        w.put({100, 100}, Material::fire({static_cast<std::uint8_t>(life), 40}));
        w.update({100, 100}, 1);
        EXPECT_EQ(text(w.material({100, 99})),
                  text(above_closed ? OptionalMaterial(STONE) : std::nullopt));
    }
}

TEST_F(MaterialRulesTest, FireTurnsWoodenTilesNextToItIntoMask) {
    // Fire at (103, 95): the tile below it, (12, 12), is wood; the stone tile to its
    // right, (13, 11), is left alone.
    world.put_tile(12, 12, TileKind::Wood);
    world.put_tile(13, 11, TileKind::Stone);
    world.put({103, 95}, Material::fire({31, 40}));
    world.update({103, 95}, 1);
    EXPECT_EQ(world.hooks.tile_calls, std::vector<std::string>{"mask_tile (12, 12) in (0, 0)"});
}

// Every kind of material around a chunk border for many ticks: each reported change names
// the cell's content before it exactly, so replaying the reports gives the cells, and the
// fullness grid kept from the reports equals a recount.
TEST(MaterialRulesSoakTest, ReportsReplayToTheCellsAndKeepTheFullnessMap) {
    // These are two chunks side by side. The region from x 1000 to 1047 straddles their border at
    // x 1024, where x & 1023 wraps to 0.
    MaterialWorld world({{0, 0}, {1, 0}});
    const WorldMaterialPosition from{1000, 900};
    const WorldMaterialPosition to{1047, 960};
    std::mt19937_64 random(5);
    const Material palette[] = {
        SAND, Material{MaterialTag::Dirt2}, WATER_LEFT, WATER_RIGHT, ACID_RIGHT, METHANE,
        Material::fire({60, 40}), Material::fire_spark({1}, 30), Material::smoke({0}, 100),
        FLAMMABLE_MASK, STONE,
    };
    std::map<std::pair<std::int64_t, std::int64_t>, OptionalMaterial> shadow;
    for (std::int64_t y = from.y; y <= to.y; ++y) {
        for (std::int64_t x = from.x; x <= to.x; ++x) {
            // The bottom two rows are solid stone, giving the falling material a floor inside the
            // region.
            if (y >= to.y - 1) {
                world.put({x, y}, STONE);
            } else if (random() % 3 == 0) {
                world.put({x, y}, palette[random() % std::size(palette)]);
            }
        }
    }
    // A wooden and a dirt tile lie among the region's cells, so fire and acid can call the tile
    // hooks.
    world.put_tile(127, 118, TileKind::Wood);
    world.put_tile(129, 117, TileKind::Dirt);
    // The shadow reaches eight cells past every side of the region, so that reports just outside
    // the ticked range still find their key.
    for (std::int64_t y = from.y - 8; y <= to.y + 8; ++y) {
        for (std::int64_t x = from.x - 8; x <= to.x + 8; ++x) {
            shadow[{x, y}] = world.material({x, y});
        }
    }

    std::size_t reported = 0;
    for (std::uint32_t tick = 1; tick <= 90; ++tick) {
        world.hooks.changes.clear();
        // Alternating the chunk order lets material cross the border with either chunk's job
        // running first.
        if (tick % 2 == 0) {
            world.tick(from, to, tick, tick * 10, {{0, 0}, {1, 0}});
        } else {
            world.tick(from, to, tick, tick * 10, {{1, 0}, {0, 0}});
        }
        for (const testing::ReportedChange& report : world.hooks.changes) {
            const auto key = std::pair{report.world.x, report.world.y};
            ASSERT_TRUE(shadow.contains(key)) << report.world.x << ", " << report.world.y;
            // Each report's old material must equal the shadow's current value, so a change
            // reported with a stale before-state fails at once.
            ASSERT_EQ(text(shadow[key]), text(report.change.old_material))
                << "tick " << tick << " at " << report.world.x << ", " << report.world.y;
            shadow[key] = report.change.new_material;
            ASSERT_EQ(report.chunk, material_chunk_key(report.world.x, report.world.y));
            // The report's chunk and cell column must agree with its world position, with the cell
            // column being x & 1023.
            ASSERT_EQ(report.cell_x, static_cast<std::uint64_t>(report.world.x & 1023));
        }
        reported += world.hooks.changes.size();
        ASSERT_TRUE(world.fullness_matches_cells()) << "tick " << tick;
    }
    for (const auto& [key, material] : shadow) {
        ASSERT_EQ(text(world.material({key.first, key.second})), text(material))
            << key.first << ", " << key.second;
    }
    // Every change went to both hooks.
    EXPECT_EQ(world.hooks.placed_calls, static_cast<int>(reported));
    // The count of placed calls must equal the number of reports, and there must be more than 1000
    // reports so the test actually exercised the rules.
    EXPECT_GT(reported, 1000u);
}

}  // namespace
}  // namespace quarnelis::engine
