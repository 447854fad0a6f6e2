#include "engine/material_chunks/material.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

TEST(MaterialTest, PrintsVariantAndPayload) {
    const std::pair<Material, const char*> cases[] = {
        {{MaterialTag::Sand1}, "Sand1"},
        {{MaterialTag::Dirt3}, "Dirt3"},
        {{MaterialTag::Stone, 7, 9}, "Stone"},
        {{MaterialTag::MaskKeep}, "MaskKeep"},
        {{MaterialTag::FlammableMaskKeep}, "FlammableMaskKeep"},
        {Material::water({Direction::Left}), "Water(Liquid { flow_direction: Left })"},
        {Material::acid({Direction::Right}), "Acid(Liquid { flow_direction: Right })"},
        {Material::methane({0}), "Methane(Gas { direction: 0 })"},
        {Material::methane({-3}), "Methane(Gas { direction: -3 })"},
        {Material::fire({100, 40}), "Fire(Fire { life_left: 100, spread_at: 40 })"},
        {Material::fire_spark({1}, 30), "FireSpark(Gas { direction: 1 }, 30)"},
        {Material::smoke({0}, 60), "Smoke(Gas { direction: 0 }, 60)"},
        {Material::smoke({-128}, 255), "Smoke(Gas { direction: -128 }, 255)"},
    };
    for (const auto& [material, text] : cases) {
        EXPECT_EQ(fmt::format("{}", material), text);
    }
}

TEST(MaterialTest, PayloadsRoundTripThroughTheirBytes) {
    EXPECT_EQ((Material{MaterialTag::Water, 1, 0}), Material::water({Direction::Right}));
    EXPECT_EQ(Material::acid({Direction::Right}).as_liquid().flow_direction, Direction::Right);
    EXPECT_EQ(Material::methane({-5}).payload1, 251);
    EXPECT_EQ(Material::methane({-5}).as_gas().direction, -5);
    EXPECT_EQ(Material::fire({60, 40}).as_fire(), (Fire{60, 40}));
    EXPECT_EQ(Material::smoke({2}, 5), (Material{MaterialTag::Smoke, 2, 5}));
}

}  // namespace
}  // namespace quarnelis::engine
