/*
 * Checks that ChunkLookup, built from a ChunkMap, answers every probed position exactly as the map
 * does. This holds both when the chunks fit a small rectangle and when one lies far away. It also
 * returns null for an empty map and keeps a reference to its map.
 */
#include "engine/chunk_lookup.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

TEST(ChunkLookupTest, FindsWhatTheMapFinds) {
    // A table over the rectangle (-2, -1)..(3, 1), and a map too spread out for one.
    for (const std::int32_t far : {3, 1 << 20}) {
        ChunkMap<int> map(tile_chunk_key, 2);
        map.insert({-2, -1}, 1);
        map.insert({1, 1}, 2);
        map.insert({0, 0}, 3);
        map.insert({far, 0}, 4);
        const ChunkLookup<int> lookup(map);
        // The sweep reaches past the chunks on every side, so positions with no chunk must also
        // come back null, as they do from the map.
        for (std::int32_t y = -3; y <= 3; ++y) {
            for (std::int32_t x = -4; x <= 4; ++x) {
                ASSERT_EQ(lookup.lookup({x, y}), map.lookup({x, y})) << x << ", " << y;
            }
        }
        EXPECT_EQ(*lookup.lookup({far, 0}), 4);
        EXPECT_EQ(lookup.lookup({far, 1}), nullptr);
        // The extreme coordinates must still resolve to null rather than to some chunk.
        EXPECT_EQ(lookup.lookup({INT32_MIN, INT32_MAX}), nullptr);
        EXPECT_EQ(&lookup.map(), &map);
    }
    const ChunkMap<int> empty(tile_chunk_key);
    EXPECT_EQ(ChunkLookup<int>(empty).lookup({0, 0}), nullptr);
}

}  // namespace
}  // namespace quarnelis::engine
