/*
 * Checks tiling noise. Each value must repeat exactly one period along x (+32) and two periods
 * back along y (-64), stay within [-1, 1] and not be flat. Cell sizes that do not divide the
 * period must exit with code 101.
 */
#include "sprite_art/periodic_noise.hpp"

#include <gtest/gtest.h>

namespace quarnelis::sprite_art {
namespace {

TEST(PeriodicNoiseTest, RepeatsEveryPeriodOnBothAxesAndStaysInRange) {
    const PeriodicNoise noise(7, 32, 8, 3);
    // The bounds start at opposite ends of the allowed range, so the first sample replaces both.
    float low = 1.0f;
    float high = -1.0f;
    for (int y = -40; y < 40; y += 3) {
        for (int x = -40; x < 40; x += 3) {
            // The quarter offsets keep samples off whole pixel positions, so repetition is checked
            // between grid points too.
            const float fx = static_cast<float>(x) + 0.25f;
            const float fy = static_cast<float>(y) + 0.75f;
            const float value = noise.value(fx, fy);
            EXPECT_EQ(noise.value(fx + 32.0f, fy), value);
            // Shifting back by two periods shows that the repetition also holds for negative
            // coordinates and for whole multiples of the period.
            EXPECT_EQ(noise.value(fx, fy - 64.0f), value);
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
    // Not flat.
    EXPECT_GT(high - low, 0.5f);
}

TEST(PeriodicNoiseTest, CellsThatDoNotTileThePeriodStop) {
    EXPECT_EXIT(PeriodicNoise(1, 32, 12, 1), ::testing::ExitedWithCode(101),
                "Noise cells of 12 pixels do not tile a period of 32");
    EXPECT_EXIT(PeriodicNoise(1, 32, 4, 4), ::testing::ExitedWithCode(101),
                "Noise cells of 0 pixels do not tile a period of 32");
}

}  // namespace
}  // namespace quarnelis::sprite_art
