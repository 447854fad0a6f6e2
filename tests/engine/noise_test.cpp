#include "engine/noise.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace quarnelis::engine {
namespace {

constexpr std::uint64_t WORLD_SEED = 1251252;

// The five generators of the world generation.
const FractalSettings WORLD_SETTINGS[] = {
    {FractalType::RidgedMulti, 3, 1.0f},
    {FractalType::Fbm, 6, 10.0f},
    {FractalType::Fbm, 6, 1.0f},
    {FractalType::RidgedMulti, 3, 3.0f},
};

float tile_unit(int tile) { return static_cast<float>(tile) * 0.0078125f; }

TEST(FractalNoiseTest, PinnedValues) {
    // Computed by a separate float32 reference implementation of the same gradients,
    // permutation shuffle and octave sums; a change here changes every generated world.
    struct Case {
        FractalSettings settings;
        float expected[5];
    };
    const int tiles[5][2] = {{47, -100}, {-77, 64}, {511, 511}, {200, -37}, {-3, 5}};
    const Case cases[] = {
        {WORLD_SETTINGS[0],
         {-0.0358745456f, -0.552482605f, 0.931923985f, -0.0638865829f, 0.775389791f}},
        {WORLD_SETTINGS[1],
         {-0.108671233f, 0.0160450302f, 0.0740005523f, -0.0303581301f, 0.105870664f}},
        {WORLD_SETTINGS[2],
         {0.024858024f, 0.187024117f, -0.0100308359f, -0.211223245f, 0.000273599871f}},
        {WORLD_SETTINGS[3],
         {0.6598351f, 0.517907381f, 0.656383991f, -0.17861855f, 0.585495472f}},
    };
    for (const auto& c : cases) {
        const FractalNoise noise(WORLD_SEED, c.settings);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(noise.value(tile_unit(tiles[i][0]), tile_unit(tiles[i][1])), c.expected[i])
                << "octaves " << c.settings.octaves << " frequency " << c.settings.frequency
                << " tile " << tiles[i][0] << "," << tiles[i][1];
        }
    }
    const FractalNoise noise(WORLD_SEED, {FractalType::Fbm, 1, 1.0f});
    EXPECT_EQ(noise.perlin(0, 0.5f, 0.5f), 0.176776707f);
    EXPECT_EQ(noise.perlin(0, -1.25f, 3.75f), -0.0599903464f);
    EXPECT_EQ(noise.perlin(0, 100.1f, -7.3f), -0.0321843028f);
    const FractalNoise other_seed(0, WORLD_SETTINGS[1]);
    EXPECT_EQ(other_seed.value(tile_unit(47), tile_unit(-100)), 0.273906171f);
}

TEST(FractalNoiseTest, SameSeedSameValuesOtherSeedOtherValues) {
    for (const auto& settings : WORLD_SETTINGS) {
        const FractalNoise first(WORLD_SEED, settings);
        const FractalNoise again(WORLD_SEED, settings);
        const FractalNoise next_seed(WORLD_SEED + 1, settings);
        int same = 0;
        int total = 0;
        for (int i = 0; i < 64; ++i) {
            for (int j = 0; j < 64; ++j) {
                const float x = static_cast<float>(i) * 0.37f - 11.0f;
                const float y = static_cast<float>(j) * 0.41f - 13.0f;
                ASSERT_EQ(first.value(x, y), again.value(x, y)) << x << "," << y;
                same += first.value(x, y) == next_seed.value(x, y) ? 1 : 0;
                ++total;
            }
        }
        EXPECT_LT(same, total / 100) << "frequency " << settings.frequency;
    }
}

struct Spread {
    float min;
    float max;
    float p1;
    float p99;
};

Spread spread_over_world(const FractalNoise& noise) {
    // The start-up world's tiles, x and y from -128 to 511, every third one.
    std::vector<float> values;
    for (int x = -128; x < 512; x += 3) {
        for (int y = -128; y < 512; y += 3) {
            values.push_back(noise.value(tile_unit(x), tile_unit(y)));
        }
    }
    std::sort(values.begin(), values.end());
    return {values.front(), values.back(), values[values.size() / 100],
            values[values.size() - 1 - values.size() / 100]};
}

TEST(FractalNoiseTest, FbmSpansAboutMinusOneToOne) {
    for (const auto& settings : WORLD_SETTINGS) {
        if (settings.fractal_type != FractalType::Fbm) {
            continue;
        }
        const Spread s = spread_over_world(FractalNoise(WORLD_SEED, settings));
        EXPECT_GE(s.min, -1.0f);
        EXPECT_LE(s.max, 1.0f);
        // Wide enough for the world thresholds (a quarter of the value moves them by
        // about 0.1) to vary, yet far from the bounds.
        EXPECT_LT(s.p1, -0.25f) << settings.frequency;
        EXPECT_GT(s.p99, 0.25f) << settings.frequency;
        EXPECT_GT(s.min, -0.9f) << settings.frequency;
        EXPECT_LT(s.max, 0.9f) << settings.frequency;
    }
}

TEST(FractalNoiseTest, RidgedMultiAtMostOne) {
    for (const auto& settings : WORLD_SETTINGS) {
        if (settings.fractal_type != FractalType::RidgedMulti) {
            continue;
        }
        const Spread s = spread_over_world(FractalNoise(WORLD_SEED, settings));
        EXPECT_GE(s.min, -1.0f);
        EXPECT_LE(s.max, 1.0f);
        // Ridges come close to 1 and the valleys between them fall well below 0, so a
        // threshold near 0.3 cuts out narrow bands along the ridges.
        EXPECT_GT(s.p99, 0.7f) << settings.frequency;
        EXPECT_LT(s.p1, -0.7f) << settings.frequency;
    }
    // Where every octave is on a lattice point the ridge is complete: exactly 1, for any
    // octave count.
    for (int octaves = 1; octaves <= 8; ++octaves) {
        const FractalNoise noise(WORLD_SEED, {FractalType::RidgedMulti, octaves, 1.0f});
        EXPECT_EQ(noise.value(0.0f, 0.0f), 1.0f) << octaves;
        EXPECT_EQ(noise.value(-3.0f, 7.0f), 1.0f) << octaves;
    }
}

TEST(FractalNoiseTest, PerlinZeroAtLatticePoints) {
    const FractalNoise noise(WORLD_SEED, {FractalType::Fbm, 2, 1.0f});
    for (int octave = 0; octave < 2; ++octave) {
        for (int i = -300; i <= 300; i += 7) {
            for (int j = -300; j <= 300; j += 11) {
                ASSERT_EQ(noise.perlin(octave, static_cast<float>(i), static_cast<float>(j)),
                          0.0f)
                    << i << "," << j;
            }
        }
    }
    // Lattice points beyond the range of int take the wide path.
    EXPECT_EQ(noise.perlin(0, 3.0e9f, -5.0e12f), 0.0f);
}

TEST(FractalNoiseTest, ContinuousAcrossCellEdges) {
    // Values just before and just after each lattice line, through zero and the
    // 255/256 wrap of the tables: a wrong cell on either side shows as a jump far
    // above the slope bound.
    struct Case {
        FractalSettings settings;
        float max_slope;  // measured maxima: 2.8, 4.8, 17.3
    };
    const Case cases[] = {
        {{FractalType::Fbm, 1, 1.0f}, 4.0f},
        {{FractalType::Fbm, 6, 1.0f}, 8.0f},
        {{FractalType::RidgedMulti, 3, 1.0f}, 32.0f},
    };
    const float eps = 1.0f / 4096.0f;
    for (const auto& c : cases) {
        const FractalNoise noise(WORLD_SEED, c.settings);
        for (int k = -300; k <= 300; ++k) {
            const float edge = static_cast<float>(k);
            for (float across : {0.3f, -17.6f, 129.9f}) {
                const float dx = noise.value(edge + eps, across) - noise.value(edge - eps, across);
                const float dy = noise.value(across, edge + eps) - noise.value(across, edge - eps);
                ASSERT_LE(std::fabs(dx), 2.0f * eps * c.max_slope) << "x edge " << k;
                ASSERT_LE(std::fabs(dy), 2.0f * eps * c.max_slope) << "y edge " << k;
            }
        }
    }
}

TEST(FractalNoiseTest, SmallStepsGiveSmallChanges) {
    const FractalNoise noise(WORLD_SEED, WORLD_SETTINGS[1]);
    // One tile at frequency 10 is 10/128 noise units; a step of 1/64 tile must move the
    // value by far less than its spread.
    const float step = tile_unit(1) / 64.0f;
    float previous = noise.value(-2.0f, 0.77f);
    for (int i = 1; i <= 64 * 512; ++i) {
        const float x = -2.0f + static_cast<float>(i) * step;
        const float value = noise.value(x, 0.77f);
        ASSERT_LE(std::fabs(value - previous), 0.02f) << x;
        previous = value;
    }
}

TEST(FractalNoiseTest, TablesRepeatEvery256Cells) {
    const FractalNoise noise(WORLD_SEED, {FractalType::Fbm, 1, 1.0f});
    for (float x : {0.25f, 3.5f, -7.75f, 100.125f}) {
        for (float y : {0.5f, -2.25f, 60.0625f}) {
            EXPECT_EQ(noise.perlin(0, x + 256.0f, y), noise.perlin(0, x, y));
            EXPECT_EQ(noise.perlin(0, x, y - 512.0f), noise.perlin(0, x, y));
        }
    }
    // 2^30 + 128 and -2^30 - 128 lie beyond int range, on cell 128 of the table.
    EXPECT_EQ(noise.perlin(0, 1073741952.0f, 0.5f), noise.perlin(0, 128.0f, 0.5f));
    EXPECT_EQ(noise.perlin(0, -1073741952.0f, 0.5f), noise.perlin(0, 128.0f, 0.5f));
    EXPECT_EQ(noise.perlin(0, 0.5f, 1073741952.0f), noise.perlin(0, 0.5f, 128.0f));
}

TEST(FractalNoiseTest, NotANumberForNonFiniteCoordinates) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& settings : WORLD_SETTINGS) {
        const FractalNoise noise(WORLD_SEED, settings);
        EXPECT_TRUE(std::isnan(noise.value(nan, 0.5f)));
        EXPECT_TRUE(std::isnan(noise.value(0.5f, inf)));
        EXPECT_TRUE(std::isnan(noise.value(-inf, -inf)));
        const float huge = noise.value(3.0e37f, -1.0e38f);
        EXPECT_TRUE(std::isnan(huge) || (huge >= -1.0f && huge <= 1.0f));
    }
}

TEST(FractalNoiseTest, StopsOnBadOctaves) {
    EXPECT_EXIT(FractalNoise(1, {FractalType::Fbm, 0, 1.0f}), ::testing::ExitedWithCode(101),
                "^Fractal noise needs at least one octave, got 0\n$");
    const FractalNoise noise(1, {FractalType::Fbm, 3, 1.0f});
    EXPECT_EXIT(noise.perlin(3, 0.5f, 0.5f), ::testing::ExitedWithCode(101),
                "^Noise octave 3 is outside 0\\.\\.2\n$");
}

}  // namespace
}  // namespace quarnelis::engine
