/*
 * Checks the per-job material context against a fixture of two material chunks, (0, 0) and (-1,
 * 0), whose views carry recording hooks that log each hook call as a string. Each test writes
 * cells directly, calls the context, then compares the cells, the hook log and the active rects of
 * the job's dirty grid. Together they pin down which operations mark and which only report, the
 * order of take and set steps on cross-chunk moves, and that anything aimed at a missing chunk
 * changes nothing and calls no hook.
 */
#include "engine/material_chunks/material_update_context.hpp"

#include "recording_hooks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnelis::engine {
namespace {

using testing::RecordingTickHooks;
using Calls = std::vector<std::string>;

const Material SAND{MaterialTag::Sand2};
const Material STONE{MaterialTag::Stone};
// The hooks print this water as Water(Liquid { flow_direction: Right }), which is the text the
// expected hook logs below contain.
const Material WATER = Material::water({Direction::Right});

// A job on block (0, 0) of chunk (0, 0), with chunk (-1, 0) to its left and no chunk
// anywhere else.
class MaterialUpdateContextTest : public ::testing::Test {
protected:
    // The tile map stays empty, so any tile answer the tests see comes from the hooks alone.
    MaterialUpdateContextTest()
        : chunks(make_chunks()),
          tiles(tile_chunk_key),
          views(chunks, hooks),
          grid(0, 0),
          context(*views.chunks.lookup({0, 0}), tiles, views, grid,
                  ChaCha12Rng::seed_from_u64(33)) {}

    static ChunkMap<MaterialChunk> make_chunks() {
        ChunkMap<MaterialChunk> made(material_chunk_key, 2);
        made.insert({0, 0}, MaterialChunk({0, 0}));
        made.insert({-1, 0}, MaterialChunk({-1, 0}));
        return made;
    }

    // The cell at a world position, in whichever chunk holds it.
    MaterialCell& cell(std::int64_t x, std::int64_t y) {
        MaterialChunk* chunk = chunks.get(x, y);
        // x & 1023 gives the chunk-local coordinate for negative x too: -1 gives 1023 and -1024
        // gives 0, both in chunk -1; rows are 1024 cells wide.
        return chunk->cells[static_cast<std::size_t>((x & 1023) + 1024 * (y & 1023))];
    }
    void put(std::int64_t x, std::int64_t y, Material material, UpdateState state) {
        cell(x, y) = MaterialCell::of(material, state);
    }

    // The marks of the job's grid as "rect index: x min..max, y min..max".
    std::vector<std::string> marks() const {
        // Inactive rects are skipped, so an untouched grid yields an empty list and each index
        // shows which block around the job was marked.
        std::vector<std::string> found;
        for (std::size_t i = 0; i < grid.rects.size(); ++i) {
            const DirtyRect& rect = grid.rects[i];
            if (rect.active) {
                found.push_back(fmt::format("{}: x {}..{}, y {}..{}", i, rect.min_x, rect.max_x,
                                            rect.min_y, rect.max_y));
            }
        }
        return found;
    }

    // Declaration order is initialisation order: hooks and chunks must exist before views, and
    // views, tiles and grid before context.
    RecordingTickHooks hooks;
    ChunkMap<MaterialChunk> chunks;
    ChunkMap<UnsafeTileChunk> tiles;
    MaterialViews views;
    DirtyGrid grid;
    MaterialUpdateContext context;
};

TEST_F(MaterialUpdateContextTest, GetMaterialAnywhere) {
    put(3, 4, SAND, UpdateState::AlreadyUpdated);
    put(-1024, 4, WATER, UpdateState::NotUpdatedYet);
    put(-1, 0, STONE, UpdateState::NotUpdatedYet);
    // Stone bytes under EMPTY_STATE: the state alone makes the cell read as no material.
    cell(5, 5) = MaterialCell{{MaterialTag::Stone, 0, 0}, MaterialCell::EMPTY_STATE};

    EXPECT_EQ(context.get_material({3, 4}), OptionalMaterial(SAND));
    // x = -1024 is the first column of chunk -1; -1025 lies in chunk -2, which is missing.
    EXPECT_EQ(context.get_material({-1024, 4}), OptionalMaterial(WATER));
    EXPECT_EQ(context.get_material({-1, 0}), OptionalMaterial(STONE));
    EXPECT_EQ(context.get_material({5, 5}).tag(), OptionalMaterial::NONE_TAG);
    EXPECT_EQ(context.get_material({-1025, 4}).tag(), OptionalMaterial::NONE_TAG);
    // (3, -1) and (1024, 0) fall in chunks (0, -1) and (1, 0), neither of which exists.
    EXPECT_EQ(context.get_material({3, -1}).tag(), OptionalMaterial::NONE_TAG);
    EXPECT_EQ(context.get_material({1024, 0}).tag(), OptionalMaterial::NONE_TAG);
    EXPECT_EQ(hooks.calls, Calls{});
}

TEST_F(MaterialUpdateContextTest, IsBlocked) {
    put(3, 4, SAND, UpdateState::AlreadyUpdated);
    hooks.open = true;
    // Occupied cells and cells of missing chunks are blocked without asking the hooks, even though
    // they would answer open.
    EXPECT_TRUE(context.is_blocked({3, 4}));
    EXPECT_TRUE(context.is_blocked({1024, 4}));
    EXPECT_TRUE(context.is_blocked({-1025, 4}));
    EXPECT_EQ(hooks.calls, Calls{});
    // An empty cell in a present chunk is the only case passed to is_open, with its world
    // coordinates.
    EXPECT_FALSE(context.is_blocked({-1024, 4}));
    hooks.open = false;
    EXPECT_TRUE(context.is_blocked({4, 4}));
    EXPECT_EQ(hooks.calls, (Calls{"is_open (-1024, 4)", "is_open (4, 4)"}));
    EXPECT_EQ(hooks.last_tiles, &tiles);
}

TEST_F(MaterialUpdateContextTest, SetMaterialWritesAlreadyUpdatedAndMarks) {
    put(3, 4, SAND, UpdateState::NotUpdatedYet);
    // The new word is stored as already updated; the hooks get placed, then changed, naming chunk,
    // chunk-local cell, world cell and old -> new.
    context.set_material(3, 4, WATER);
    EXPECT_EQ(cell(3, 4), MaterialCell::of(WATER, UpdateState::AlreadyUpdated));
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (0, 0) (3, 4) Water(Liquid { flow_direction: Right })",
                               "changed (0, 0) (3, 4) (3, 4) Sand2 -> Water(Liquid { "
                               "flow_direction: Right })",
                           }));
    // Rect 10 holds marks in the job's own block; x 70 lands in rect 11 and the block to the left,
    // in chunk -1, in rect 9.
    EXPECT_EQ(marks(), (std::vector<std::string>{"10: x 3..3, y 4..4"}));
}

TEST_F(MaterialUpdateContextTest, MoveInsideTheChunk) {
    put(3, 4, SAND, UpdateState::NotUpdatedYet);
    EXPECT_TRUE(context.move_material(3, 4, {3, 5}));
    EXPECT_EQ(cell(3, 4), MaterialCell::empty());
    EXPECT_EQ(cell(3, 5), MaterialCell::of(SAND, UpdateState::AlreadyUpdated));
    // Within one chunk both placed reports come before both changed reports.
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (0, 0) (3, 4) none",
                               "placed (0, 0) (3, 5) Sand2",
                               "changed (0, 0) (3, 4) (3, 4) Sand2 -> none",
                               "changed (0, 0) (3, 5) (3, 5) none -> Sand2",
                           }));
    // Only the cell that holds the sand is marked.
    EXPECT_EQ(marks(), (std::vector<std::string>{"10: x 3..3, y 5..5"}));
}

TEST_F(MaterialUpdateContextTest, SwapTwoMaterialsInsideTheChunk) {
    put(3, 4, SAND, UpdateState::NotUpdatedYet);
    put(4, 4, WATER, UpdateState::NotUpdatedYet);
    EXPECT_TRUE(context.swap_material({3, 4}, {4, 4}));
    EXPECT_EQ(cell(3, 4), MaterialCell::of(WATER, UpdateState::AlreadyUpdated));
    EXPECT_EQ(cell(4, 4), MaterialCell::of(SAND, UpdateState::AlreadyUpdated));
    EXPECT_EQ(hooks.calls.size(), 4u);
    // One rect grows to cover both written cells, x 3..4.
    EXPECT_EQ(marks(), (std::vector<std::string>{"10: x 3..4, y 4..4"}));
}

TEST_F(MaterialUpdateContextTest, MoveIntoTheNeighbourChunkKeepsTheWord) {
    const Material dirt{MaterialTag::Dirt3, 7, 9};
    put(0, 5, dirt, UpdateState::NotUpdatedYet);
    // Across chunks the move is an exchange of whole words: the dirt keeps its extra fields 7 and
    // 9 and its NotUpdatedYet state instead of being stamped as updated.
    EXPECT_TRUE(context.move_material(0, 5, {-1, 6}));

    EXPECT_EQ(cell(0, 5), MaterialCell::empty());
    EXPECT_EQ(cell(-1, 6), MaterialCell::of(dirt, UpdateState::NotUpdatedYet));
    // Both cells are taken first, source then destination; then the source gets the destination's
    // old word and the destination gets the dirt, each step with a placed and a changed report;
    // (-1, 6) is cell (1023, 6) of chunk -1.
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (0, 0) (0, 5) none",
                               "changed (0, 0) (0, 5) (0, 5) Dirt3 -> none",
                               "placed (-1, 0) (1023, 6) none",
                               "changed (-1, 0) (1023, 6) (-1, 6) none -> none",
                               "placed (0, 0) (0, 5) none",
                               "changed (0, 0) (0, 5) (0, 5) none -> none",
                               "placed (-1, 0) (1023, 6) Dirt3",
                               "changed (-1, 0) (1023, 6) (-1, 6) none -> Dirt3",
                           }));
    // Both written cells are marked, the neighbour's in its own rect of the grid.
    EXPECT_EQ(marks(), (std::vector<std::string>{"9: x 1023..1023, y 6..6",
                                                 "10: x 0..0, y 5..5"}));
}

TEST_F(MaterialUpdateContextTest, MoveOntoMaterialAcrossTheBorderExchangesWithStates) {
    put(0, 5, SAND, UpdateState::NotUpdatedYet);
    put(-1024, 5, WATER, UpdateState::AlreadyUpdated);
    // The water already at the destination moves back to the source, and each word keeps its own
    // state.
    EXPECT_TRUE(context.move_material(0, 5, {-1024, 5}));
    EXPECT_EQ(cell(0, 5), MaterialCell::of(WATER, UpdateState::AlreadyUpdated));
    EXPECT_EQ(cell(-1024, 5), MaterialCell::of(SAND, UpdateState::NotUpdatedYet));
    // Entry 3 is the changed report of the second take, the one that empties the destination.
    EXPECT_EQ(hooks.calls[3], "changed (-1, 0) (0, 5) (-1024, 5) Water(Liquid { flow_direction: "
                              "Right }) -> none");
}

TEST_F(MaterialUpdateContextTest, SwapAcrossTheBorderTakesBFirstAndSetsAFirst) {
    put(-1, 5, SAND, UpdateState::NotUpdatedYet);
    put(0, 6, STONE, UpdateState::AlreadyUpdated);
    EXPECT_TRUE(context.swap_material({-1, 5}, {0, 6}));
    EXPECT_EQ(cell(-1, 5), MaterialCell::of(STONE, UpdateState::AlreadyUpdated));
    EXPECT_EQ(cell(0, 6), MaterialCell::of(SAND, UpdateState::NotUpdatedYet));
    // Taking runs b then a, setting runs a then b, and states travel with the words as in the
    // cross-border move.
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (0, 0) (0, 6) none",
                               "changed (0, 0) (0, 6) (0, 6) Stone -> none",
                               "placed (-1, 0) (1023, 5) none",
                               "changed (-1, 0) (1023, 5) (-1, 5) Sand2 -> none",
                               "placed (-1, 0) (1023, 5) Stone",
                               "changed (-1, 0) (1023, 5) (-1, 5) none -> Stone",
                               "placed (0, 0) (0, 6) Sand2",
                               "changed (0, 0) (0, 6) (0, 6) none -> Sand2",
                           }));
}

TEST_F(MaterialUpdateContextTest, MovesAndSwapsWithoutChunkChangeNothing) {
    put(0, 5, SAND, UpdateState::NotUpdatedYet);
    put(1023, 5, WATER, UpdateState::NotUpdatedYet);
    // Each target lies in a missing chunk: x -1025 is in chunk -2, x 1024 and x 2000 in chunk 1, y
    // -1 in chunk (0, -1).
    EXPECT_FALSE(context.move_material(0, 5, {-1025, 5}));
    EXPECT_FALSE(context.move_material(1023, 5, {1024, 5}));
    // A swap fails when either end is missing, and neither end is then touched.
    EXPECT_FALSE(context.swap_material({0, 5}, {0, -1}));
    EXPECT_FALSE(context.swap_material({0, -1}, {0, 5}));
    EXPECT_FALSE(context.set_material_at({2000, 5}, STONE));
    EXPECT_EQ(context.take_material_at({2000, 5}), MaterialCell::empty());
    // Tile operations aimed at a missing chunk reach no hook.
    context.mask_tile({2000, 5});
    context.break_tile({2000, 5});
    EXPECT_EQ(cell(0, 5), MaterialCell::of(SAND, UpdateState::NotUpdatedYet));
    EXPECT_EQ(cell(1023, 5), MaterialCell::of(WATER, UpdateState::NotUpdatedYet));
    EXPECT_EQ(hooks.calls, Calls{});
    EXPECT_TRUE(marks().empty());
}

TEST_F(MaterialUpdateContextTest, TakesReportButMarkNothing) {
    put(3, 4, SAND, UpdateState::NotUpdatedYet);
    put(-3, 4, WATER, UpdateState::AlreadyUpdated);
    // A take returns the whole word, state included, and reports like a write but adds no mark.
    EXPECT_EQ(context.take_material(3, 4), MaterialCell::of(SAND, UpdateState::NotUpdatedYet));
    EXPECT_EQ(context.take_material_at({-3, 4}),
              MaterialCell::of(WATER, UpdateState::AlreadyUpdated));
    EXPECT_TRUE(cell(3, 4).is_empty());
    EXPECT_TRUE(cell(-3, 4).is_empty());
    EXPECT_EQ(hooks.calls, (Calls{
                               "placed (0, 0) (3, 4) none",
                               "changed (0, 0) (3, 4) (3, 4) Sand2 -> none",
                               "placed (-1, 0) (1021, 4) none",
                               "changed (-1, 0) (1021, 4) (-3, 4) Water(Liquid { flow_direction: "
                               "Right }) -> none",
                           }));
    EXPECT_TRUE(marks().empty());
}

TEST_F(MaterialUpdateContextTest, SetMaterialAtWritesAnyChunk) {
    EXPECT_TRUE(context.set_material_at({-1024, 0}, STONE));
    EXPECT_EQ(cell(-1024, 0), MaterialCell::of(STONE, UpdateState::AlreadyUpdated));
    EXPECT_EQ(hooks.calls[1], "changed (-1, 0) (0, 0) (-1024, 0) none -> Stone");

    // The context writes into this same grid member, so assigning a fresh grid drops the first
    // write's marks and leaves only those of the second.
    grid = DirtyGrid(0, 0);
    EXPECT_TRUE(context.set_material_at({-2, 1}, STONE));
    // (-2, 1) is cell (1022, 1) of chunk -1, in the block left of the job's, hence rect 9.
    EXPECT_EQ(marks(), (std::vector<std::string>{"9: x 1022..1022, y 1..1"}));
}

TEST_F(MaterialUpdateContextTest, MarkDirtyAndMarkUpdated) {
    put(3, 4, SAND, UpdateState::NotUpdatedYet);
    context.mark_dirty(3, 4);
    // mark_dirty marks the rect but leaves the state at NotUpdatedYet, 0.
    EXPECT_EQ(cell(3, 4).state, 0);
    // x 70 is in the next block to the right, 64..127, so rect 11.
    context.mark_dirty(70, 2);
    EXPECT_EQ(marks(), (std::vector<std::string>{"10: x 3..3, y 4..4", "11: x 70..70, y 2..2"}));

    // mark_updated on an empty cell leaves it empty and adds no mark.
    context.mark_updated(9, 9);
    EXPECT_EQ(cell(9, 9), MaterialCell::empty());
    EXPECT_EQ(marks().size(), 2u);
    context.mark_updated(3, 4);
    // On an occupied cell it sets the state to 1 without any hook call.
    EXPECT_EQ(cell(3, 4).state, 1);
    EXPECT_EQ(hooks.calls, Calls{});
}

TEST_F(MaterialUpdateContextTest, TileOperationsGoToTheHooksWithTheCellsChunk) {
    context.mask_tile({-1, 7});
    context.break_tile({8, 15});
    EXPECT_EQ(context.tile_kind_at({8, 15}), 0);
    // Tiles span 8 cells, so the world cell is divided by 8 rounding down: (-1, 7) is tile (-1, 0)
    // and (8, 15) is tile (1, 1); the chunk passed is the one holding the cell.
    EXPECT_EQ(hooks.calls, (Calls{
                               "mask_tile ChunkPosition { x: -1, y: 0 } (-1, 0)",
                               "break_tile ChunkPosition { x: 0, y: 0 } (1, 1)",
                           }));
    EXPECT_EQ(hooks.last_tiles, &tiles);
}

TEST_F(MaterialUpdateContextTest, OwnsTheJobsGeneratorAndKnowsItsOrigin) {
    ChaCha12Rng same = ChaCha12Rng::seed_from_u64(33);
    // The context owns a generator seeded with 33, so its draws match a fresh one from the same
    // seed, in the same order.
    EXPECT_EQ(context.rng().next_u64(), same.next_u64());
    EXPECT_EQ(context.rng().next_u32(), same.next_u32());
    EXPECT_EQ(context.origin(), (WorldMaterialPosition{0, 0}));

    const MaterialUpdateContext west(*views.chunks.lookup({-1, 0}), tiles, views, grid,
                                     ChaCha12Rng::seed_from_u64(1));
    // origin is the chunk's first world cell: chunk -1 starts at x -1024.
    EXPECT_EQ(west.origin(), (WorldMaterialPosition{-1024, 0}));
    // The view's cells are the chunk's own storage, not a copy.
    EXPECT_EQ(&west.view().cells[0], &cell(-1024, 0));
}

}  // namespace
}  // namespace quarnelis::engine
