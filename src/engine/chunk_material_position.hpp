#pragma once

#include "engine/plain_formatter.hpp"
#include "engine/world_material_position.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <limits>

namespace quarnelis::engine {

// Material cells per chunk side.
inline constexpr std::uint64_t MATERIAL_CHUNK_SIZE = 1024;

// Material-cell coordinates inside one chunk, 0 to 1023 when valid.
struct ChunkMaterialPosition {
    std::uint64_t x = 0;
    std::uint64_t y = 0;

    // The world cell, given the world cell of the chunk's cell (0, 0). Stops the program
    // when a component does not fit a signed 64-bit value. Inline: every reported cell
    // change in the update converts its position.
    WorldMaterialPosition to_world_position(WorldMaterialPosition origin) const {
        constexpr std::uint64_t LIMIT = std::numeric_limits<std::int64_t>::max();
        if (x > LIMIT || y > LIMIT) [[unlikely]] {
            invalid_position();
        }
        // Wrapping, as offsets from an origin far out must not overflow into undefined
        // behaviour.
        return {static_cast<std::int64_t>(x + static_cast<std::uint64_t>(origin.x)),
                static_cast<std::int64_t>(y + static_cast<std::uint64_t>(origin.y))};
    }

    friend constexpr bool operator==(ChunkMaterialPosition, ChunkMaterialPosition) = default;

private:
    [[noreturn]] void invalid_position() const;
};

// The position inside the material chunk whose first cell is origin. Stops the program
// when the position lies before the origin; as with tiles, the upper bound is the
// caller's.
ChunkMaterialPosition world_to_chunk_material_position(WorldMaterialPosition position,
                                                       WorldMaterialPosition origin);

}  // namespace quarnelis::engine

template <>
struct fmt::formatter<quarnelis::engine::ChunkMaterialPosition> : quarnelis::PlainFormatter {
    auto format(const quarnelis::engine::ChunkMaterialPosition& p, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "ChunkMaterialPosition {{ x: {}, y: {} }}", p.x, p.y);
    }
};
