/*
 * Turns an editor palette kind into one concrete material, drawing from the caller's generator.
 * Sand picks one of three tags uniformly, dirt, smoke density, spark life and fire life use a
 * 60/35/5 split, water and acid take a random flow direction, and the rest are fixed.
 */
#include "engine/material_chunks/material_kind.hpp"

#include "engine/fatal.hpp"

namespace quarnelis::engine {

namespace {

// Uniform over 0, 1, 2 by a widening multiply; draws that would favour the low results are
// rejected.
std::uint32_t draw_below_three(ChaCha12Rng& rng) {
    // Each result 0, 1, 2 keeps exactly 2^30 accepted words, so one draw in four is rejected.
    constexpr std::uint32_t ZONE = 3u << 30;
    for (;;) {
        const std::uint64_t product = std::uint64_t{rng.next_u32()} * 3;
        if (static_cast<std::uint32_t>(product) < ZONE) {
            return static_cast<std::uint32_t>(product >> 32);
        }
    }
}

Direction top_bit_direction(ChaCha12Rng& rng) {
    // The top bit of one 64-bit draw: set gives Right.
    return (rng.next_u64() >> 63) != 0 ? Direction::Right : Direction::Left;
}

// One of three values: the first below 0.6, the second below 0.95, else the third.
template <typename T>
T pick_60_35_5(ChaCha12Rng& rng, T common, T rarer, T rarest) {
    const double f = unit_float(rng);
    if (f < 0.6) {
        return common;
    }
    if (f < 0.95) {
        return rarer;
    }
    return rarest;
}

}  // namespace

Material random_material(MaterialKind kind, ChaCha12Rng& rng) {
    switch (kind) {
    case MaterialKind::Sand:
        return {static_cast<MaterialTag>(static_cast<std::uint32_t>(MaterialTag::Sand1) +
                                         draw_below_three(rng))};
    case MaterialKind::Dirt:
        return {pick_60_35_5(rng, MaterialTag::Dirt1, MaterialTag::Dirt2, MaterialTag::Dirt3)};
    case MaterialKind::Water:
        return Material::water({top_bit_direction(rng)});
    case MaterialKind::Stone:
        return {MaterialTag::Stone};
    case MaterialKind::Methane:
        return Material::methane({0});
    case MaterialKind::Smoke:
        return Material::smoke({0}, pick_60_35_5<std::uint8_t>(rng, 100, 60, 30));
    case MaterialKind::FireSpark:
        // All three candidates are built before the single unit-float draw; one in twenty sparks
        // becomes smoke of density 5.
        return pick_60_35_5(rng, Material::fire_spark({0}, 30), Material::fire_spark({0}, 15),
                            Material::smoke({0}, 5));
    case MaterialKind::Acid:
        return Material::acid({top_bit_direction(rng)});
    case MaterialKind::Fire:
        return Material::fire({pick_60_35_5<std::uint8_t>(rng, 100, 60, 30), 40});
    case MaterialKind::FlammableMaskKeep:
        return {MaterialTag::FlammableMaskKeep};
    case MaterialKind::MaskKeep:
        return {MaterialTag::MaskKeep};
    }
    // Reached only for a value outside the enumerators.
    fatal("Invalid material kind {}", static_cast<int>(kind));
}

}  // namespace quarnelis::engine
