#pragma once

#include "engine/plain_formatter.hpp"

#include <fmt/format.h>

#include <bit>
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

// A material or none, as cell changes are reported: the three material bytes, with tag 15
// (never the tag of a material in a cell) standing for none. The update reports every cell
// change with two of these, so they are one 32-bit word, made from a cell without branches
// (MaterialCell::material) and passed in registers; a std::optional<Material> costs
// several times more there.
class alignas(4) OptionalMaterial {
public:
    static constexpr std::uint8_t NONE_TAG = 15;

    constexpr OptionalMaterial() = default;
    constexpr OptionalMaterial(std::nullopt_t) {}
    constexpr OptionalMaterial(Material material) : mat_(material) {}

    constexpr bool has_value() const { return static_cast<std::uint8_t>(mat_.tag) != NONE_TAG; }
    constexpr explicit operator bool() const { return has_value(); }
    // The material; only meaningful when has_value().
    constexpr const Material& operator*() const { return mat_; }
    constexpr const Material* operator->() const { return &mat_; }
    // The tag byte, NONE_TAG for none: the form the per-tag tables index.
    constexpr std::uint8_t tag() const { return static_cast<std::uint8_t>(mat_.tag); }

    // All nones are equal, whatever payload bytes they carry.
    friend constexpr bool operator==(OptionalMaterial a, OptionalMaterial b) {
        return a.has_value() == b.has_value() && (!a.has_value() || a.mat_ == b.mat_);
    }

private:
    Material mat_{static_cast<MaterialTag>(NONE_TAG)};
    std::uint8_t unused_ = 0;
};

static_assert(sizeof(OptionalMaterial) == 4);

// A cell change as reported to the hooks and listeners: the old and the new content.
struct MaterialChange {
    OptionalMaterial old_material;
    OptionalMaterial new_material;

    // Composed in a register: passed on the stack as a hook argument, a change written as
    // two halves would be read back before the halves reach memory, and the read would stall.
    static MaterialChange of(OptionalMaterial old_material, OptionalMaterial new_material) {
        static_assert(std::endian::native == std::endian::little);
        const std::uint64_t bits = std::uint64_t{std::bit_cast<std::uint32_t>(new_material)} << 32 |
                                   std::bit_cast<std::uint32_t>(old_material);
        return std::bit_cast<MaterialChange>(bits);
    }

    friend constexpr bool operator==(MaterialChange, MaterialChange) = default;
};

}  // namespace quarnelis::engine

template <>
struct fmt::formatter<quarnelis::engine::Material> : quarnelis::PlainFormatter {
    fmt::format_context::iterator format(const quarnelis::engine::Material& material,
                                         fmt::format_context& ctx) const;
};
