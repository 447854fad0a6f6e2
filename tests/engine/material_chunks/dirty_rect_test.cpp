/*
 * Tests DirtyRect, a rectangle of chunk-local cells. mark sets the bounds of an inactive rect and
 * widens the bounds of an active one. grown widens each side by two cells, but only where the
 * result stays within 0 to 1023.
 */
#include "engine/material_chunks/dirty_rect.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

// Builds an active rect; the arguments take both minimums first and then both maximums, as every
// expected value below does.
DirtyRect bounds(std::uint64_t min_x, std::uint64_t min_y, std::uint64_t max_x,
                 std::uint64_t max_y) {
    DirtyRect rect;
    rect.min_x = min_x;
    rect.min_y = min_y;
    rect.max_x = max_x;
    rect.max_y = max_y;
    rect.active = true;
    return rect;
}

TEST(DirtyRectTest, FirstMarkSetsBoundsAndLaterMarksGrowThem) {
    DirtyRect rect;
    rect.min_x = 900;  // meaningless while inactive
    rect.max_y = 2;
    rect.mark(5, 7);
    EXPECT_EQ(rect, bounds(5, 7, 5, 7));
    rect.mark(3, 9);
    EXPECT_EQ(rect, bounds(3, 7, 5, 9));
    rect.mark(4, 8);
    EXPECT_EQ(rect, bounds(3, 7, 5, 9));
    rect.mark(0, 0);
    EXPECT_EQ(rect, bounds(0, 0, 5, 9));
}

TEST(DirtyRectTest, UpperBoundsStopAtTheLastCell) {
    DirtyRect rect;
    // Only the maximums are capped at 1023 here; the minimums keep the marked values.
    rect.mark(2000, 1500);
    EXPECT_EQ(rect, bounds(2000, 1500, 1023, 1023));
    DirtyRect zero;
    zero.mark(0, 0);
    zero.mark(0, 1);
    EXPECT_EQ(zero, bounds(0, 0, 0, 1));
}

struct GrowCase {
    DirtyRect rect;
    DirtyRect grown;
};

TEST(DirtyRectTest, GrownByTwoWhereThatStaysInTheChunk) {
    // For (1, 0, 1022, 1023), 1 - 2 and 0 - 2 fall below 0 and 1022 + 2 and 1023 + 2 pass 1023, so
    // no side changes.
    const GrowCase cases[] = {
        {bounds(10, 20, 30, 40), bounds(8, 18, 32, 42)},
        {bounds(2, 2, 1021, 1021), bounds(0, 0, 1023, 1023)},
        // A side that cannot grow by 2 does not grow at all.
        {bounds(1, 0, 1022, 1023), bounds(1, 0, 1022, 1023)},
        {bounds(0, 1, 1023, 1022), bounds(0, 1, 1023, 1022)},
    };
    for (const auto& c : cases) {
        // Streaming the pointer difference prints the index of the failing case.
        EXPECT_EQ(c.rect.grown(), c.grown) << &c - cases;
    }
}

}  // namespace
}  // namespace quarnelis::engine
