/*
 * Checks that MaterialViews builds a raw view over each material chunk, keeping the key function,
 * the hooks object and the chunks' own cell storage, and that two chunks reporting one position
 * end the process.
 */
#include "engine/material_chunks/material_views.hpp"

#include "recording_hooks.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

TEST(MaterialViewsTest, ViewsOfEveryChunkWithTheHooks) {
    ChunkMap<MaterialChunk> chunks(material_chunk_key, 2);
    chunks.insert({0, 0}, MaterialChunk({0, 0}));
    chunks.insert({-1, 3}, MaterialChunk({-1, 3}));
    const testing::RecordingTickHooks hooks;

    const MaterialViews views(chunks, hooks);
    EXPECT_EQ(&views.hooks, &hooks);
    EXPECT_EQ(views.chunks.size(), 2u);
    EXPECT_EQ(views.chunks.key_function(), &material_chunk_key);
    // Looked up by world cell: x -1 and y 3 * 1024 + 5 fall in chunk (-1, 3).
    const UnsafeMaterialChunk* west = views.chunks.get(-1, 3 * 1024 + 5);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->position, (ChunkPosition{-1, 3}));
    EXPECT_EQ(west->cells.data(), chunks.lookup({-1, 3})->cells.data());
}

TEST(MaterialViewsTest, TwoChunksClaimingOnePositionStop) {
    ChunkMap<MaterialChunk> chunks(material_chunk_key, 2);
    chunks.insert({0, 0}, MaterialChunk({0, 0}));
    // Stored under key (1, 0) but built at (0, 0), so a second view for (0, 0) would overwrite the
    // first, and building exits with code 101 and the message below.
    chunks.insert({1, 0}, MaterialChunk({0, 0}));
    const testing::RecordingTickHooks hooks;
    EXPECT_EXIT(MaterialViews(chunks, hooks), ::testing::ExitedWithCode(101),
                "^Tried to overwrite chunk ChunkPosition \\{ x: 0, y: 0 \\}\n$");
}

}  // namespace
}  // namespace quarnelis::engine
