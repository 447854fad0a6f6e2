/*
 * Formats a material for fmt as its tag's name, followed for tags with payloads by the payload
 * fields in a struct-like form.
 */
#include "engine/material_chunks/material.hpp"

#include <array>
#include <string_view>

namespace {

// Indexed by the tag byte, so the names must stay in MaterialTag's order.
constexpr std::array<std::string_view, 15> TAG_NAMES = {
    "Sand1", "Sand2",   "Sand3", "Dirt1", "Dirt2",     "Dirt3",    "Water",
    "Stone", "Methane", "Acid",  "Fire",  "FireSpark", "MaskKeep", "FlammableMaskKeep",
    "Smoke",
};

}  // namespace

fmt::format_context::iterator fmt::formatter<quarnelis::engine::Material>::format(
    const quarnelis::engine::Material& material, fmt::format_context& ctx) const {
    using quarnelis::engine::Direction;
    using quarnelis::engine::MaterialTag;
    const auto tag = static_cast<std::size_t>(material.tag);
    if (tag >= TAG_NAMES.size()) {
        // Only a word written byte by byte can carry such a tag.
        return fmt::format_to(ctx.out(), "Material({})", tag);
    }
    const std::string_view name = TAG_NAMES[tag];
    // Each case prints only the payload bytes its tag uses; doubled braces print as literal
    // braces.
    switch (material.tag) {
    case MaterialTag::Water:
    case MaterialTag::Acid: {
        const Direction direction = material.as_liquid().flow_direction;
        // A flow byte other than 0 or 1 prints as its number, for example Water(Liquid {
        // flow_direction: 7 }).
        if (direction == Direction::Left || direction == Direction::Right) {
            return fmt::format_to(ctx.out(), "{}(Liquid {{ flow_direction: {} }})", name,
                                  direction == Direction::Left ? "Left" : "Right");
        }
        return fmt::format_to(ctx.out(), "{}(Liquid {{ flow_direction: {} }})", name,
                              material.payload1);
    }
    case MaterialTag::Methane:
        // as_gas reads payload1 as signed, so a byte of 255 shows direction -1.
        return fmt::format_to(ctx.out(), "{}(Gas {{ direction: {} }})", name,
                              material.as_gas().direction);
    case MaterialTag::FireSpark:
    case MaterialTag::Smoke:
        // The second byte prints unlabelled: it is the remaining life for FireSpark and the
        // density for Smoke.
        return fmt::format_to(ctx.out(), "{}(Gas {{ direction: {} }}, {})", name,
                              material.as_gas().direction, material.payload2);
    case MaterialTag::Fire:
        return fmt::format_to(ctx.out(), "Fire(Fire {{ life_left: {}, spread_at: {} }})",
                              material.payload1, material.payload2);
    default:
        return fmt::format_to(ctx.out(), "{}", name);
    }
}
