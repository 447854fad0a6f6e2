/*
 * Tests random_material, which turns a MaterialKind into a Material using a ChaCha12Rng. Fixed
 * kinds draw nothing. Liquids take their direction from the top bit of one 64-bit draw. Dirt,
 * Smoke, FireSpark and Fire each pick one of three results from a single unit float. Sand draws
 * 32-bit words with rejection. Each test checks both the result and how far the generator
 * advanced, by comparing the next draw with a copy driven by hand.
 */
#include "engine/material_chunks/material_kind.hpp"

#include <gtest/gtest.h>

#include <map>

namespace quarnelis::engine {
namespace {

// Two generators in the same state draw the same from here on.
void expect_same_position(ChaCha12Rng a, ChaCha12Rng b) { EXPECT_EQ(a.next_u64(), b.next_u64()); }

TEST(MaterialKindTest, FixedKindsDrawNothing) {
    const std::pair<MaterialKind, Material> cases[] = {
        {MaterialKind::Stone, {MaterialTag::Stone}},
        {MaterialKind::Methane, Material::methane({0})},
        {MaterialKind::MaskKeep, {MaterialTag::MaskKeep}},
        {MaterialKind::FlammableMaskKeep, {MaterialTag::FlammableMaskKeep}},
    };
    for (const auto& [kind, material] : cases) {
        ChaCha12Rng rng = ChaCha12Rng::seed_from_u64(5);
        // Each kind uses the same seed; matching a fresh generator shows that no draw happened.
        EXPECT_EQ(random_material(kind, rng), material);
        expect_same_position(rng, ChaCha12Rng::seed_from_u64(5));
    }
}

TEST(MaterialKindTest, LiquidsTakeTheTopBitOfOneDraw) {
    for (std::uint64_t seed = 0; seed < 32; ++seed) {
        ChaCha12Rng rng = ChaCha12Rng::seed_from_u64(seed);
        ChaCha12Rng copy = rng;
        // A top bit of 1 means Right and 0 means Left; the same seed must give the same direction
        // for Water and for Acid.
        const Direction direction =
            (copy.next_u64() >> 63) != 0 ? Direction::Right : Direction::Left;
        EXPECT_EQ(random_material(MaterialKind::Water, rng), Material::water({direction}));
        expect_same_position(rng, copy);

        rng = ChaCha12Rng::seed_from_u64(seed);
        EXPECT_EQ(random_material(MaterialKind::Acid, rng), Material::acid({direction}));
    }
}

TEST(MaterialKindTest, ThresholdKindsUseOneUnitFloat) {
    for (std::uint64_t seed = 0; seed < 64; ++seed) {
        ChaCha12Rng copy = ChaCha12Rng::seed_from_u64(seed);
        const double f = unit_float(copy);
        // Below 0.6 picks the first result, below 0.95 the second, and anything else the third,
        // which is why the expected shares are 0.6, 0.35 and 0.05.
        const int band = f < 0.6 ? 0 : f < 0.95 ? 1 : 2;
        const Material dirt[] = {{MaterialTag::Dirt1}, {MaterialTag::Dirt2}, {MaterialTag::Dirt3}};
        const Material smoke[] = {Material::smoke({0}, 100), Material::smoke({0}, 60),
                                  Material::smoke({0}, 30)};
        const Material spark[] = {Material::fire_spark({0}, 30), Material::fire_spark({0}, 15),
                                  Material::smoke({0}, 5)};
        const Material fire[] = {Material::fire({100, 40}), Material::fire({60, 40}),
                                 Material::fire({30, 40})};
        // Each kind maps to its three results in band order; FireSpark's third result is smoke
        // rather than a spark.
        const std::pair<MaterialKind, const Material*> kinds[] = {
            {MaterialKind::Dirt, dirt},
            {MaterialKind::Smoke, smoke},
            {MaterialKind::FireSpark, spark},
            {MaterialKind::Fire, fire},
        };
        for (const auto& [kind, results] : kinds) {
            ChaCha12Rng rng = ChaCha12Rng::seed_from_u64(seed);
            EXPECT_EQ(random_material(kind, rng), results[band]) << seed;
            expect_same_position(rng, copy);
        }
    }
}

// Sand takes the high word of u * 3 and draws again while the low word is 3 * 2^30 or
// more; about a quarter of the first draws are rejected.
TEST(MaterialKindTest, SandRejectsDrawsInTheBiasedZone) {
    int rejected = 0;
    for (std::uint64_t seed = 0; seed < 64; ++seed) {
        ChaCha12Rng copy = ChaCha12Rng::seed_from_u64(seed);
        std::uint64_t product = std::uint64_t{copy.next_u32()} * 3;
        while (static_cast<std::uint32_t>(product) >= (3u << 30)) {
            ++rejected;
            product = std::uint64_t{copy.next_u32()} * 3;
        }
        // The high word is 0, 1 or 2, because the word is below 2^32, so the product is below 3 *
        // 2^32.
        const auto tag = static_cast<MaterialTag>(product >> 32);
        ChaCha12Rng rng = ChaCha12Rng::seed_from_u64(seed);
        EXPECT_EQ(random_material(MaterialKind::Sand, rng), Material{tag}) << seed;
        // Both have taken the same number of 32-bit words.
        EXPECT_EQ(rng.next_u32(), copy.next_u32()) << seed;
    }
    // Over 64 seeds at least one first draw must be rejected, so the retry path is exercised.
    EXPECT_GT(rejected, 0);
}

std::map<std::string, double> shares(MaterialKind kind, int draws) {
    // A fixed seed keeps the counts reproducible; each draw adds 1 / draws to the share of its
    // printed name, so the shares add up to about 1.
    ChaCha12Rng rng = ChaCha12Rng::seed_from_u64(1251252);
    std::map<std::string, double> counts;
    for (int i = 0; i < draws; ++i) {
        counts[fmt::format("{}", random_material(kind, rng))] += 1.0 / draws;
    }
    return counts;
}

TEST(MaterialKindTest, SharesOverManyDraws) {
    constexpr int DRAWS = 100000;
    // With 100000 draws, the standard deviation of a share near 0.5 is about 0.0016, so 0.006
    // allows several deviations.
    constexpr double TOLERANCE = 0.006;
    struct Expected {
        MaterialKind kind;
        std::map<std::string, double> shares;
    };
    const Expected cases[] = {
        {MaterialKind::Sand, {{"Sand1", 1.0 / 3}, {"Sand2", 1.0 / 3}, {"Sand3", 1.0 / 3}}},
        {MaterialKind::Dirt, {{"Dirt1", 0.6}, {"Dirt2", 0.35}, {"Dirt3", 0.05}}},
        {MaterialKind::FireSpark,
         {{"FireSpark(Gas { direction: 0 }, 30)", 0.6},
          {"FireSpark(Gas { direction: 0 }, 15)", 0.35},
          {"Smoke(Gas { direction: 0 }, 5)", 0.05}}},
        {MaterialKind::Smoke,
         {{"Smoke(Gas { direction: 0 }, 100)", 0.6},
          {"Smoke(Gas { direction: 0 }, 60)", 0.35},
          {"Smoke(Gas { direction: 0 }, 30)", 0.05}}},
        {MaterialKind::Fire,
         {{"Fire(Fire { life_left: 100, spread_at: 40 })", 0.6},
          {"Fire(Fire { life_left: 60, spread_at: 40 })", 0.35},
          {"Fire(Fire { life_left: 30, spread_at: 40 })", 0.05}}},
        {MaterialKind::Water,
         {{"Water(Liquid { flow_direction: Left })", 0.5},
          {"Water(Liquid { flow_direction: Right })", 0.5}}},
    };
    for (const auto& expected : cases) {
        const auto measured = shares(expected.kind, DRAWS);
        // Equal sizes mean that no printed result beyond the expected ones appeared.
        ASSERT_EQ(measured.size(), expected.shares.size());
        for (const auto& [name, share] : expected.shares) {
            ASSERT_TRUE(measured.contains(name)) << name;
            EXPECT_NEAR(measured.at(name), share, TOLERANCE) << name;
        }
    }
}

}  // namespace
}  // namespace quarnelis::engine
