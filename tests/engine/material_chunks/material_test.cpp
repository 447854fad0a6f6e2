/*
 * Checks four things about Material: how it is printed, how the typed payloads are stored in and
 * read back from its two bytes, the OptionalMaterial wrapper with its tag for none, and that
 * MaterialChange keeps old before new.
 */
#include "engine/material_chunks/material.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

TEST(MaterialTest, PrintsVariantAndPayload) {
    // Plain variants print only their name even with payload bytes set, as Stone with 7 and 9
    // shows. Liquid, gas, fire, spark and smoke print their decoded payload, and spark and smoke
    // also print their second byte.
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
    // -5 stored as an unsigned byte is 251, its two's-complement form, and as_gas reads it back as
    // a signed -5.
    EXPECT_EQ(Material::methane({-5}).payload1, 251);
    EXPECT_EQ(Material::methane({-5}).as_gas().direction, -5);
    EXPECT_EQ(Material::fire({60, 40}).as_fire(), (Fire{60, 40}));
    EXPECT_EQ(Material::smoke({2}, 5), (Material{MaterialTag::Smoke, 2, 5}));
}

TEST(MaterialTest, OptionalMaterialHasTagFifteenForNone) {
    const OptionalMaterial none = std::nullopt;
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(none.tag(), OptionalMaterial::NONE_TAG);
    // none reports NONE_TAG and equals a default-constructed OptionalMaterial.
    EXPECT_EQ(none, OptionalMaterial{});

    const OptionalMaterial water = Material::water({Direction::Right});
    EXPECT_TRUE(water.has_value());
    EXPECT_EQ(water.tag(), 6);
    EXPECT_EQ(*water, Material::water({Direction::Right}));
    EXPECT_NE(water, none);
    // Values that are present compare by their payload too, so water flowing right differs from
    // water flowing left.
    EXPECT_NE(water, OptionalMaterial(Material::water({Direction::Left})));
}

TEST(MaterialTest, ChangeKeepsOldAndNewInOrder) {
    // of takes the old material first and the new one second, and either side may be empty.
    const MaterialChange change = MaterialChange::of(Material{MaterialTag::Sand2}, std::nullopt);
    EXPECT_EQ(change.old_material, Material{MaterialTag::Sand2});
    EXPECT_FALSE(change.new_material.has_value());
    EXPECT_EQ(MaterialChange::of(std::nullopt, Material::fire({1, 2})),
              (MaterialChange{std::nullopt, Material::fire({1, 2})}));
}

}  // namespace
}  // namespace quarnelis::engine
