/*
 * Exercises ChunkMap, which stores one value per chunk position and uses a key function to turn
 * world coordinates into positions. Tile keys divide by 128 and material keys by 1024, flooring
 * negatives. get runs the key function, while lookup and take take a position directly. Inserting
 * over an occupied position stops the process with exit code 101, and iteration yields writable
 * values. make_unsafe builds a map of views over another map's chunks, keyed by each chunk's own
 * position when it stores one, otherwise by the source key.
 */
#include "engine/chunk_map.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace quarnelis::engine {
namespace {

struct KeyCase {
    std::int64_t x;
    std::int64_t y;
    ChunkPosition tile;
    ChunkPosition material;
};

TEST(ChunkMapTest, KeyFunctionsFloorNegativePositions) {
    const KeyCase cases[] = {
        {0, 0, {0, 0}, {0, 0}},
        {127, 1023, {0, 7}, {0, 0}},
        {128, 1024, {1, 8}, {0, 1}},
        {-1, -1, {-1, -1}, {-1, -1}},
        {-128, -1024, {-1, -8}, {-1, -1}},
        {-129, -1025, {-2, -9}, {-1, -2}},
        {-1024, 5, {-8, 0}, {-1, 0}},
        {-1025, 0, {-9, 0}, {-2, 0}},
        // The quotient is cut to 32 bits.
        {std::int64_t{1} << 39, 0, {0, 0}, {536870912, 0}},
    };
    // Tile keys floor x / 128 and y / 128; material keys floor by 1024. So -129 gives -2 for tiles
    // and -1 for material. 2^39 / 128 = 2^32 wraps to 0 in 32 bits, while 2^39 / 1024 = 536870912
    // fits.
    for (const auto& c : cases) {
        EXPECT_EQ(tile_chunk_key(c.x, c.y), c.tile) << c.x << ", " << c.y;
        EXPECT_EQ(material_chunk_key(c.x, c.y), c.material) << c.x << ", " << c.y;
    }
}

TEST(ChunkMapTest, PackedKeyHasYHighAndXLow) {
    EXPECT_EQ((ChunkPosition{3, 2}.packed_key()), 0x0000'0002'0000'0003ull);
    // x sits in the low 32 bits as two's complement, so x = -1 fills them with ones.
    EXPECT_EQ((ChunkPosition{-1, 1}.packed_key()), 0x0000'0001'FFFF'FFFFull);
    EXPECT_EQ((ChunkPosition{0, -1}.packed_key()), 0xFFFF'FFFF'0000'0000ull);
}

TEST(ChunkMapTest, PrintsItsFieldForm) {
    EXPECT_EQ(fmt::format("{}", ChunkPosition{-1, 2}), "ChunkPosition { x: -1, y: 2 }");
}

TEST(ChunkMapTest, GetRunsTheKeyFunctionAndLookupUsesTheKey) {
    ChunkMap<std::string> map(tile_chunk_key);
    map.insert({-1, 0}, "west");
    map.insert({0, 0}, "home");

    // World coordinates are floored: (-1, 127) and (-128, 0) fall in chunk (-1, 0), while x = -129
    // falls in chunk -2, which holds nothing.
    ASSERT_NE(map.get(-1, 127), nullptr);
    EXPECT_EQ(*map.get(-1, 127), "west");
    EXPECT_EQ(*map.get(-128, 0), "west");
    EXPECT_EQ(map.get(-129, 0), nullptr);
    EXPECT_EQ(*map.get(127, 0), "home");
    EXPECT_EQ(map.get(0, 128), nullptr);
    EXPECT_EQ(*map.lookup({0, 0}), "home");
    EXPECT_EQ(map.lookup({0, 1}), nullptr);

    *map.get(0, 0) = "changed";
    const auto& view = map;
    // The const get finds the same chunk, since (5, 5) lies in chunk (0, 0).
    EXPECT_EQ(*view.get(5, 5), "changed");
    // 300 / 128 floors to 2, and -129 / 128 floors to -2.
    EXPECT_EQ(map.key_function()(-129, 300), (ChunkPosition{-2, 2}));
}

TEST(ChunkMapTest, InsertOverExistingKeyStops) {
    ChunkMap<int> map(tile_chunk_key);
    map.insert({0, 0}, 1);
    // EXPECT_EXIT runs the insert in a child process, which must exit with code 101 and write
    // exactly this line to stderr.
    EXPECT_EXIT(map.insert({0, 0}, 2), ::testing::ExitedWithCode(101),
                "^Tried to overwrite chunk ChunkPosition \\{ x: 0, y: 0 \\}\n$");
}

TEST(ChunkMapTest, TakeOutAndInsertAgain) {
    ChunkMap<std::vector<int>> map(material_chunk_key, 2);
    map.insert({0, 0}, {1, 2, 3});
    map.insert({1, 0}, {4});

    std::optional<std::vector<int>> taken = map.take({0, 0});
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(map.lookup({0, 0}), nullptr);
    // A second take of the same position returns empty rather than stopping, and only the taken
    // chunk leaves the count.
    EXPECT_FALSE(map.take({0, 0}).has_value());
    EXPECT_EQ(map.size(), 1u);

    taken->push_back(9);
    // A taken position accepts a new insert without the overwrite stop.
    map.insert({0, 0}, std::move(*taken));
    EXPECT_EQ(*map.lookup({0, 0}), (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ(*map.lookup({1, 0}), (std::vector<int>{4}));
}

TEST(ChunkMapTest, IterationVisitsEveryPairOnce) {
    ChunkMap<int> map(tile_chunk_key);
    std::map<std::pair<int, int>, int> expected;
    for (int x = -1; x <= 3; ++x) {
        for (int y = -1; y <= 3; ++y) {
            map.insert({x, y}, x * 10 + y);
            expected[{x, y}] = x * 10 + y;
        }
    }
    std::map<std::pair<int, int>, int> seen;
    for (auto [key, value] : map) {
        // emplace fails on a repeat, so each of the 25 pairs must appear exactly once.
        EXPECT_TRUE(seen.emplace(std::pair{key.x, key.y}, value).second);
        // Even with auto, the bound value refers into the map: the value at (3, -1) goes from 29
        // to 30.
        ++value;
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(*map.lookup({3, -1}), 30);  // changed through the iteration
}

// Random inserts and take-outs against an ordered map: the index must stay consistent
// through growth and the shifting that fills a taken slot.
TEST(ChunkMapTest, AgreesWithReferenceMapUnderChurn) {
    ChunkMap<std::int64_t> map(tile_chunk_key);
    std::map<std::pair<int, int>, std::int64_t> reference;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-6, 6);
    for (int step = 0; step < 4000; ++step) {
        // y is a multiple of 3 from -18 to 18, so keys fall on 13 by 13 positions. They recur
        // often, alternating between inserts and take-outs.
        const ChunkPosition key{coordinate(random), coordinate(random) * 3};
        const std::pair<int, int> ref_key{key.x, key.y};
        if (reference.contains(ref_key)) {
            // take must return exactly the value stored at the step that inserted that key.
            ASSERT_EQ(map.take(key), reference[ref_key]);
            reference.erase(ref_key);
        } else {
            map.insert(key, step);
            reference[ref_key] = step;
        }
        ASSERT_EQ(map.size(), reference.size());
    }
    // The sweep also visits y values that are not multiples of 3, and none of them may be found.
    for (int x = -6; x <= 6; ++x) {
        for (int y = -18; y <= 18; ++y) {
            const auto found = reference.find({x, y});
            const std::int64_t* chunk = map.lookup({x, y});
            if (found == reference.end()) {
                EXPECT_EQ(chunk, nullptr);
            } else {
                ASSERT_NE(chunk, nullptr);
                EXPECT_EQ(*chunk, found->second);
            }
        }
    }
}

// A chunk that knows its own position, and a raw view of it.
struct FakeChunk {
    std::vector<int> cells;
    ChunkPosition position;
};

struct FakeView {
    explicit FakeView(FakeChunk& chunk)
        : cells(chunk.cells.data()), len(chunk.cells.size()), position(chunk.position) {}
    int* cells;
    std::size_t len;
    ChunkPosition position;
};

TEST(ChunkMapTest, MakeUnsafeKeysViewsByTheChunksOwnPosition) {
    ChunkMap<FakeChunk> chunks(material_chunk_key);
    chunks.insert({0, 0}, FakeChunk{{1, 2}, {0, 0}});
    // Stored under one key but claiming another: the view follows the claim.
    chunks.insert({5, 5}, FakeChunk{{3}, {1, 0}});

    // Views go under the position each chunk reports, not the key it was stored under, and they
    // carry over the source map's key function.
    auto views = ChunkMap<FakeView>::make_unsafe(chunks);
    EXPECT_EQ(views.size(), 2u);
    EXPECT_EQ(views.key_function(), &material_chunk_key);
    ASSERT_NE(views.lookup({1, 0}), nullptr);
    EXPECT_EQ(views.lookup({5, 5}), nullptr);
    // get(1024, 0) maps through material_chunk_key to (1, 0), reaching the view of the chunk
    // stored at (5, 5).
    EXPECT_EQ(views.get(1024, 0)->cells, chunks.lookup({5, 5})->cells.data());

    // Writes through a view reach the chunk.
    views.lookup({0, 0})->cells[1] = 7;
    // The view holds a pointer into the chunk's vector, so the write lands in the stored chunk.
    EXPECT_EQ(chunks.lookup({0, 0})->cells[1], 7);
}

TEST(ChunkMapTest, MakeUnsafeStopsOnTwoChunksClaimingOnePosition) {
    ChunkMap<FakeChunk> chunks(material_chunk_key);
    chunks.insert({0, 0}, FakeChunk{{}, {2, 3}});
    chunks.insert({1, 0}, FakeChunk{{}, {2, 3}});
    // Both chunks claim (2, 3), so building the views hits the same overwrite stop as a repeated
    // insert.
    EXPECT_EXIT(ChunkMap<FakeView>::make_unsafe(chunks), ::testing::ExitedWithCode(101),
                "^Tried to overwrite chunk ChunkPosition \\{ x: 2, y: 3 \\}\n$");
}

struct PlainGrid {
    std::vector<int> cells;
};

struct PlainGridView {
    explicit PlainGridView(PlainGrid& grid) : first(grid.cells.data()) {}
    int* first;
};

TEST(ChunkMapTest, MakeUnsafeUsesTheSourceKeyWhenChunksStoreNoPosition) {
    ChunkMap<PlainGrid> grids(tile_chunk_key);
    grids.insert({-1, 2}, PlainGrid{{4}});
    // PlainGrid stores no position, so its view is kept under the source key (-1, 2).
    auto views = ChunkMap<PlainGridView>::make_unsafe(grids);
    ASSERT_NE(views.lookup({-1, 2}), nullptr);
    EXPECT_EQ(*views.lookup({-1, 2})->first, 4);
    EXPECT_EQ(views.key_function(), &tile_chunk_key);
}

}  // namespace
}  // namespace quarnelis::engine
