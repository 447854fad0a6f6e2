#pragma once

#include "engine/plain_formatter.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

namespace quarnelis::engine {

// The tag byte of a material, in tag order.
enum class MaterialTag : std::uint8_t {
    Sand1,
    Sand2,
    Sand3,
    Dirt1,
    Dirt2,
    Dirt3,
    Water,
    Stone,
    Methane,
    Acid,
    Fire,
    FireSpark,
    MaskKeep,
    FlammableMaskKeep,
    Smoke,
};

enum class Direction : std::uint8_t { Left = 0, Right = 1 };

// Payload of Water and Acid.
struct Liquid {
    Direction flow_direction = Direction::Left;

    friend constexpr bool operator==(Liquid, Liquid) = default;
};

// Payload of Methane, FireSpark and Smoke: above 0 the gas drifts right, at 0 or below it
// drifts left.
struct Gas {
    std::int8_t direction = 0;

    friend constexpr bool operator==(Gas, Gas) = default;
};

// Payload of Fire.
struct Fire {
    std::uint8_t life_left = 0;
    std::uint8_t spread_at = 0;

    friend constexpr bool operator==(Fire, Fire) = default;
};

// A material with its payload: the tag and two payload bytes. Which payload bytes mean
// anything depends on the tag; the others are never read.
//   Water, Acid      payload1 = Liquid::flow_direction
//   Methane          payload1 = Gas::direction
//   FireSpark        payload1 = Gas::direction, payload2 = remaining life
//   Smoke            payload1 = Gas::direction, payload2 = density
//   Fire             payload1 = life_left, payload2 = spread_at
struct Material {
    MaterialTag tag = MaterialTag::Sand1;
    std::uint8_t payload1 = 0;
    std::uint8_t payload2 = 0;

    static constexpr Material water(Liquid liquid) {
        return {MaterialTag::Water, static_cast<std::uint8_t>(liquid.flow_direction), 0};
    }
    static constexpr Material acid(Liquid liquid) {
        return {MaterialTag::Acid, static_cast<std::uint8_t>(liquid.flow_direction), 0};
    }
    static constexpr Material methane(Gas gas) {
        return {MaterialTag::Methane, static_cast<std::uint8_t>(gas.direction), 0};
    }
    static constexpr Material fire(Fire fire) {
        return {MaterialTag::Fire, fire.life_left, fire.spread_at};
    }
    static constexpr Material fire_spark(Gas gas, std::uint8_t life) {
        return {MaterialTag::FireSpark, static_cast<std::uint8_t>(gas.direction), life};
    }
    static constexpr Material smoke(Gas gas, std::uint8_t density) {
        return {MaterialTag::Smoke, static_cast<std::uint8_t>(gas.direction), density};
    }

    constexpr Liquid as_liquid() const { return {static_cast<Direction>(payload1)}; }
    constexpr Gas as_gas() const { return {static_cast<std::int8_t>(payload1)}; }
    constexpr Fire as_fire() const { return {payload1, payload2}; }

    friend constexpr bool operator==(Material, Material) = default;
};

static_assert(sizeof(Material) == 3);

// A cell change as reported to the hooks and listeners; an absent material is an empty
// cell.
struct MaterialChange {
    std::optional<Material> old_material;
    std::optional<Material> new_material;

    friend constexpr bool operator==(const MaterialChange&, const MaterialChange&) = default;
};

}  // namespace quarnelis::engine

template <>
struct fmt::formatter<quarnelis::engine::Material> : quarnelis::PlainFormatter {
    fmt::format_context::iterator format(const quarnelis::engine::Material& material,
                                         fmt::format_context& ctx) const;
};
