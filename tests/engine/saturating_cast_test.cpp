/*
 * Checks that saturating_cast turns floating values into integers by truncating toward zero,
 * mapping NaN to zero and clamping anything beyond the target type's range to that type's nearest
 * limit.
 */
#include "engine/saturating_cast.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quarnelis {
namespace {

TEST(SaturatingCastTest, ToSigned64) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last case is 2^63, one past the int64 maximum; it must clamp to the maximum rather than
    // wrap.
    const struct {
        double value;
        std::int64_t expected;
    } cases[] = {
        {nan, 0},
        {-3.9, -3},
        {3.9, 3},
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
        {inf, std::numeric_limits<std::int64_t>::max()},
        {-inf, std::numeric_limits<std::int64_t>::min()},
        {9223372036854775808.0, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        // Streaming the input names the failing case, since every case runs through the same
        // expectation.
        EXPECT_EQ(saturating_cast<std::int64_t>(c.value), c.expected) << c.value;
    }
}

TEST(SaturatingCastTest, ToUnsignedAndNarrow) {
    EXPECT_EQ(saturating_cast<std::uint64_t>(-5.0), 0u);
    EXPECT_EQ(saturating_cast<std::uint64_t>(1e30), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(saturating_cast<std::uint32_t>(33.75f), 33u);
    // 5e9 is above the uint32 maximum, so it clamps to 4294967295 rather than wrapping.
    EXPECT_EQ(saturating_cast<std::uint32_t>(5e9f), 4294967295u);
    EXPECT_EQ(saturating_cast<std::int32_t>(-1e10), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(saturating_cast<std::int32_t>(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace quarnelis
