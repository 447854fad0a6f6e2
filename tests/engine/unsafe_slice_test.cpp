/*
 * Checks that UnsafeSlice writes through to the memory it points at and stops the process with
 * code 101 when indexed at or past its length.
 */
#include "engine/unsafe_slice.hpp"

#include <gtest/gtest.h>

#include <array>

namespace quarnelis::engine {
namespace {

TEST(UnsafeSliceTest, AccessWritesThroughAndChecksTheLength) {
    std::array<int, 4> cells{};
    const UnsafeSlice<int> slice{cells.data(), 3};
    slice.at(2) = 5;
    EXPECT_EQ(cells[2], 5);
    // Index 3 is inside the array of four but past the slice length of 3, so the check uses the
    // slice's own length.
    EXPECT_EXIT(slice.at(3), ::testing::ExitedWithCode(101),
                "^index out of bounds: the len is 3 but the index is 3\n$");
}

}  // namespace
}  // namespace quarnelis::engine
