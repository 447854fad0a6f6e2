/*
 * Checks FreeRanges, which hands out aligned offsets from a space of a given size and takes them
 * back. Each test builds its own FreeRanges, calls take and give_back, and checks the offsets
 * returned or the map from free(), keyed by offset with the size as value.
 */
#include "renderer_vulkan/gpu/free_ranges.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {
namespace {

using Ranges = std::map<std::uint64_t, std::uint64_t>;

// In a 1024 space the first take gets 0 and leaves 10 onwards free. The 256-aligned take skips
// ahead to 256, so 10 to 256 stays free as a 246 gap, and 356 onwards holds the other 668.
TEST(FreeRangesTest, TakesAlignedFirstFitAndKeepsTheGapBefore) {
    FreeRanges ranges(1024);
    EXPECT_EQ(ranges.take(10, 1), 0u);
    EXPECT_EQ(ranges.take(100, 256), 256u);
    EXPECT_EQ(ranges.free(), (Ranges{{10, 246}, {356, 668}}));
    // The gap before the aligned range is used by a later small request.
    EXPECT_EQ(ranges.take(200, 8), 16u);
    // An 8-aligned take of 200 rounds 10 up to 16 and ends at 216, so the gap splits into 6 bytes
    // before it and 40 after it.
    EXPECT_EQ(ranges.free(), (Ranges{{10, 6}, {216, 40}, {356, 668}}));
}

TEST(FreeRangesTest, RefusesWhatDoesNotFit) {
    FreeRanges ranges(1000);
    EXPECT_EQ(ranges.take(1001, 1), std::nullopt);
    EXPECT_EQ(ranges.take(10, 1), 0u);
    EXPECT_EQ(ranges.take(800, 512), std::nullopt);  // 990 free, but 512 + 800 > 1000
    // 990 bytes from offset 10 fit exactly and leave nothing free, so the one-byte take after it
    // fails.
    EXPECT_EQ(ranges.take(990, 2), 10u);
    EXPECT_EQ(ranges.take(1, 1), std::nullopt);
}

TEST(FreeRangesTest, ReturnedRangesMergeWithBothNeighbours) {
    FreeRanges ranges(300);
    const auto a = ranges.take(100, 1);
    const auto b = ranges.take(100, 1);
    const auto c = ranges.take(100, 1);
    // Returning a and c leaves b taken between them, so the free map holds two separate ranges;
    // returning b then joins all three into one.
    ranges.give_back(*a, 100);
    ranges.give_back(*c, 100);
    EXPECT_EQ(ranges.free(), (Ranges{{0, 100}, {200, 100}}));
    ranges.give_back(*b, 100);
    EXPECT_EQ(ranges.free(), (Ranges{{0, 300}}));
}

// Over 5000 seeded steps it either returns a random taken range or takes a size of 1 to 700 at an
// alignment of 1 to 256. Each new offset is checked for alignment and against its neighbours in
// taken, and once everything is returned the space must be whole again.
TEST(FreeRangesTest, RandomTakesAndReturnsNeverOverlapAndEndWhole) {
    std::mt19937 random(7);
    FreeRanges ranges(1 << 16);
    std::map<std::uint64_t, std::uint64_t> taken;
    for (int step = 0; step < 5000; ++step) {
        if (!taken.empty() && random() % 2 == 0) {
            auto it = taken.begin();
            std::advance(it, random() % taken.size());
            ranges.give_back(it->first, it->second);
            taken.erase(it);
            continue;
        }
        const std::uint64_t size = 1 + random() % 700;
        const std::uint64_t alignment = std::uint64_t{1} << (random() % 9);
        if (const auto offset = ranges.take(size, alignment)) {
            ASSERT_EQ(*offset % alignment, 0u);
            // lower_bound finds the first taken range starting at or after the new offset; the new
            // range must end before it starts and begin after the previous one ends.
            const auto next = taken.lower_bound(*offset);
            if (next != taken.end()) {
                ASSERT_LE(*offset + size, next->first);
            }
            if (next != taken.begin()) {
                const auto previous = std::prev(next);
                ASSERT_LE(previous->first + previous->second, *offset);
            }
            taken.emplace(*offset, size);
        }
    }
    for (const auto& [offset, size] : taken) {
        ranges.give_back(offset, size);
    }
    EXPECT_EQ(ranges.free(), (Ranges{{0, 1 << 16}}));
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::gpu
