/*
 * Exercises PersistentMaterialHooks, which a MaterialChunk calls back during edits and which
 * shares a tile map and a listener registry through SharedCell handles. Edits to the chunk reach
 * the placed and changed listeners. Mask cells wear down the tile they sit in before any listener
 * runs, and a conflicting borrow of the tile map ends the process. is_open asks the placement
 * filters before looking at the tile. break_tile turns a solid tile into dirt cells and then calls
 * the tile listeners, and mask_tile marks a whole tile as masked.
 */
#include "engine/persistent_material_hooks.hpp"

#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_kind.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnelis::engine {
namespace {

using Calls = std::vector<std::string>;

const Material SAND{MaterialTag::Sand1};
const Material MASK{MaterialTag::MaskKeep};

// Tile chunk and material chunk (0, 0); tile (tx, ty) covers cells 8 tx .. 8 tx + 7.
class PersistentMaterialHooksTest : public ::testing::Test {
protected:
    // rng is seeded with 5 so a test can replay the same draws; the tile chunk is inserted after
    // construction, with every tile left at its default.
    PersistentMaterialHooksTest()
        : tiles(SharedCell<ChunkMap<TileChunk>>::make(tile_chunk_key, 2)),
          registry(SharedCell<ListenerRegistry>::make()),
          hooks(tiles, registry),
          chunk({0, 0}),
          rng(ChaCha12Rng::seed_from_u64(5)) {
        tiles.borrow_mut()->insert({0, 0}, TileChunk({0, 0}));
    }

    Tile& tile(std::int64_t x, std::int64_t y) { return *tile_at(*tiles.borrow_mut(), x, y); }
    // Cells are stored row by row, 1024 per row, so cell (x, y) sits at x + 1024 y.
    MaterialCell& cell(std::uint64_t x, std::uint64_t y) { return chunk.cells[x + 1024 * y]; }

    // Records the listener calls of every list.
    void listen() {
        // Each listener formats its arguments into calls, so a test can compare the exact order
        // and content of the callbacks.
        auto write = registry.borrow_mut();
        write->material_placed_listeners.insert([this](std::int32_t cx, std::int32_t cy,
                                                       std::uint64_t x, std::uint64_t y,
                                                       OptionalMaterial material) {
            calls.push_back(fmt::format("placed ({}, {}) ({}, {}) {}", cx, cy, x, y,
                                        material.tag()));
        });
        write->material_changed_listeners.insert(
            [this](std::int32_t cx, std::int32_t cy, std::uint64_t x, std::uint64_t y,
                   std::int64_t wx, std::int64_t wy, MaterialChange change) {
                calls.push_back(fmt::format("changed ({}, {}) ({}, {}) ({}, {}) {} -> {}", cx, cy,
                                            x, y, wx, wy, change.old_material.tag(),
                                            change.new_material.tag()));
            });
        write->tile_broken_listeners.insert(
            [this](MaterialHooks& h, MaterialChunk& c, ChaCha12Rng&, std::int64_t x,
                   std::int64_t y) {
                // The tile listeners get back the very hooks and chunk the test passed in, not
                // copies.
                EXPECT_EQ(&h, &hooks);
                EXPECT_EQ(&c, &chunk);
                calls.push_back(fmt::format("broken ({}, {})", x, y));
            });
        write->tile_break_filters.insert([this](MaterialHooks&, MaterialChunk&, ChaCha12Rng&,
                                                std::int64_t x, std::int64_t y) {
            calls.push_back(fmt::format("break filter ({}, {})", x, y));
            return true;
        });
    }

    SharedCell<ChunkMap<TileChunk>> tiles;
    SharedCell<ListenerRegistry> registry;
    PersistentMaterialHooks hooks;
    MaterialChunk chunk;
    ChaCha12Rng rng;
    Calls calls;
};

TEST_F(PersistentMaterialHooksTest, EditsReachTheListeners) {
    listen();
    chunk.set_material(hooks, SAND, 5, 7, false);
    chunk.remove_material(hooks, 5, 7);
    // Each edit tells placed first, carrying the new material's tag, then changed with the old and
    // new tags; the removal reverses the pair. World and chunk-local coordinates agree because the
    // chunk sits at (0, 0).
    EXPECT_EQ(calls, (Calls{
                         "placed (0, 0) (5, 7) 0",
                         "changed (0, 0) (5, 7) (5, 7) 15 -> 0",
                         "placed (0, 0) (5, 7) 15",
                         "changed (0, 0) (5, 7) (5, 7) 0 -> 15",
                     }));
}

TEST_F(PersistentMaterialHooksTest, MaskWearHappensBeforeTheListenersHear) {
    // Tile (1, 1) spans cells 8 to 15 on both axes, so both mask cells below lie inside it and
    // back its amount of 2.
    tile(1, 1) = Tile{{TileKind::Stone, 0}, 0, Masked::amount(2)};
    cell(9, 9) = MaterialCell::of(MASK, UpdateState::NotUpdatedYet);
    cell(10, 9) = MaterialCell::of(MASK, UpdateState::NotUpdatedYet);
    std::vector<Tile> seen;
    registry.borrow_mut()->material_changed_listeners.insert(
        [&](std::int32_t, std::int32_t, std::uint64_t, std::uint64_t, std::int64_t wx,
            std::int64_t wy, MaterialChange) {
            // The tile map is free again while the listener runs.
            seen.push_back(*tile_at(*tiles.borrow_mut(), wx / 8, wy / 8));
        });

    // Replacing one mask cell drops the amount to 1 before the listener reads the tile.
    chunk.set_material(hooks, Material::acid({}), 9, 9, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].masked, Masked::amount(1));
    // Removing the last mask cell leaves the tile Empty and no longer masked by the time the
    // listener sees it.
    chunk.remove_material(hooks, 10, 9);
    EXPECT_EQ(seen[1].tile_type.kind, TileKind::Empty);
    EXPECT_FALSE(seen[1].masked.is_masked());
}

TEST_F(PersistentMaterialHooksTest, EditWhileTheTileMapIsBorrowedStops) {
    // A shared borrow held across the edit makes the hooks' mutable borrow fail; the death test
    // expects exit code 101 and exactly that message on stderr.
    const auto held = tiles.borrow();
    EXPECT_EXIT(chunk.set_material(hooks, SAND, 1, 1, false), ::testing::ExitedWithCode(101),
                "^already borrowed\n$");
}

TEST_F(PersistentMaterialHooksTest, PlacementFilterVetoesBeforeTheTileTest) {
    std::vector<std::int64_t> asked;
    registry.borrow_mut()->placement_filters.insert(
        [&asked](std::int64_t x, std::int64_t y) {
            asked.push_back(x);
            return !(x == 3 && y == 4);
        });
    EXPECT_FALSE(hooks.is_open(3, 4));  // over an Empty tile
    EXPECT_TRUE(hooks.is_open(3, 5));
    tile(0, 0).tile_type.kind = TileKind::Stone;
    EXPECT_FALSE(hooks.is_open(3, 5));  // passed the filter, closed by the tile
    EXPECT_FALSE(hooks.is_open(-1, 5));  // no tile chunk
    // The filter is asked on every call, including the one whose cell has no tile chunk, so it
    // runs before the tile lookup.
    EXPECT_EQ(asked, (std::vector<std::int64_t>{3, 3, 3, -1}));
    // tile_kind_at reports the Stone just set as a number, and MISSING_TILE_KIND where no tile
    // chunk covers the cell.
    EXPECT_EQ(hooks.tile_kind_at(3, 5), 4);
    EXPECT_EQ(hooks.tile_kind_at(-1, 5), MISSING_TILE_KIND);
}

TEST_F(PersistentMaterialHooksTest, BreakingAnEmptyTileWritesNothing) {
    listen();
    // Tile (2, 3) is still Empty and tile (-2, 3) has no chunk; both calls return false, call no
    // broken listener and leave every dirty rect inactive.
    EXPECT_FALSE(hooks.break_tile(chunk, rng, 2, 3));
    EXPECT_FALSE(hooks.break_tile(chunk, rng, -2, 3));  // no tile chunk
    for (const DirtyRect& rect : chunk.rects) {
        ASSERT_FALSE(rect.active);
    }
    // The filters are asked after every attempt.
    EXPECT_EQ(calls, (Calls{"break filter (2, 3)", "break filter (-2, 3)"}));
}

TEST_F(PersistentMaterialHooksTest, BreakingAStoneTileFillsItsFreeCellsWithDirt) {
    // Tile (2, 3) spans cells 16 to 23 across and 24 to 31 down; of its 64 cells, one already
    // holds sand and one is closed by a filter.
    tile(2, 3).tile_type.kind = TileKind::Stone;
    cell(17, 25) = MaterialCell::of(SAND, UpdateState::NotUpdatedYet);
    // A filter closes one cell of the tile.
    registry.borrow_mut()->placement_filters.insert(
        [](std::int64_t x, std::int64_t y) { return !(x == 23 && y == 31); });
    listen();

    EXPECT_TRUE(hooks.break_tile(chunk, rng, 2, 3));
    EXPECT_EQ(tile(2, 3).tile_type.kind, TileKind::Empty);
    for (std::uint64_t y = 24; y < 32; ++y) {
        for (std::uint64_t x = 16; x < 24; ++x) {
            const MaterialCell c = cell(x, y);
            if (x == 17 && y == 25) {
                // An occupied cell keeps its material.
                EXPECT_EQ(c.mat, SAND);
            } else if (x == 23 && y == 31) {
                // The cell the filter closes stays empty.
                EXPECT_TRUE(c.is_empty());
            } else {
                ASSERT_FALSE(c.is_empty()) << x << ", " << y;
                EXPECT_TRUE(c.mat.tag == MaterialTag::Dirt1 || c.mat.tag == MaterialTag::Dirt2 ||
                            c.mat.tag == MaterialTag::Dirt3);
            }
        }
    }
    // 62 cells written, each told to both listeners, then the tile listeners.
    ASSERT_EQ(calls.size(), 62u * 2 + 2);
    // The 20-character prefix fixes the first write at (16, 24), the tile's top-left cell, without
    // fixing which dirt tag was drawn.
    EXPECT_EQ(calls[0].substr(0, 20), "placed (0, 0) (16, 2");
    EXPECT_EQ(calls[124], "broken (2, 3)");
    EXPECT_EQ(calls[125], "break filter (2, 3)");

    // A draw is made for every one of the 64 cells, written or not.
    auto replay = ChaCha12Rng::seed_from_u64(5);
    for (int i = 0; i < 64; ++i) {
        random_material(MaterialKind::Dirt, replay);
    }
    // Equal next values mean break_tile consumed exactly 64 dirt draws from the seed-5 stream.
    EXPECT_EQ(rng.next_u64(), replay.next_u64());
}

TEST_F(PersistentMaterialHooksTest, MaskingTiles) {
    tile(1, 0).tile_type.kind = TileKind::Dirt;
    tile(2, 0).tile_type.kind = TileKind::Wood;
    tile(3, 0) = Tile{{TileKind::Stone, 0}, 0, Masked::amount(5)};
    // This sand sits inside the Wood tile (2, 0) and is overwritten when that tile is masked.
    cell(16, 0) = MaterialCell::of(SAND, UpdateState::AlreadyUpdated);

    // Dirt: masked, no cell written.
    EXPECT_TRUE(hooks.mask_tile(chunk, rng, 1, 0));
    // 64 matches the tile's 8 by 8 cells.
    EXPECT_EQ(tile(1, 0).masked, Masked::amount(64));
    for (std::uint64_t x = 8; x < 16; ++x) {
        EXPECT_TRUE(cell(x, 0).is_empty());
    }

    // Wood: every cell overwritten with FlammableMaskKeep.
    EXPECT_TRUE(hooks.mask_tile(chunk, rng, 2, 0));
    EXPECT_EQ(tile(2, 0).masked, Masked::amount(64));
    for (std::uint64_t y = 0; y < 8; ++y) {
        for (std::uint64_t x = 16; x < 24; ++x) {
            // Every cell, including the earlier sand, now holds the flammable mask material marked
            // NotUpdatedYet.
            ASSERT_EQ(cell(x, y), MaterialCell::of(Material{MaterialTag::FlammableMaskKeep},
                                                   UpdateState::NotUpdatedYet));
        }
    }

    // Already masked, empty, or no chunk: refused.
    EXPECT_FALSE(hooks.mask_tile(chunk, rng, 3, 0));
    // A refusal leaves an existing amount untouched.
    EXPECT_EQ(tile(3, 0).masked, Masked::amount(5));
    EXPECT_FALSE(hooks.mask_tile(chunk, rng, 4, 0));
    EXPECT_FALSE(tile(4, 0).masked.is_masked());
    // Tile row -1 lies outside the only tile chunk.
    EXPECT_FALSE(hooks.mask_tile(chunk, rng, 4, -1));
}

}  // namespace
}  // namespace quarnelis::engine
