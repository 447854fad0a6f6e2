#pragma once

#include "engine/plain_formatter.hpp"
#include "engine/world_material_position.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace quarnelis::engine {

// Material cells per chunk side.
inline constexpr std::uint64_t MATERIAL_CHUNK_SIZE = 1024;

// Material-cell coordinates inside one chunk, 0 to 1023 when valid.
struct ChunkMaterialPosition {
    std::uint64_t x = 0;
    std::uint64_t y = 0;

    // The world cell, given the world cell of the chunk's cell (0, 0). Stops the program
    // when a component does not fit a signed 64-bit value.
    WorldMaterialPosition to_world_position(WorldMaterialPosition origin) const;

    friend constexpr bool operator==(ChunkMaterialPosition, ChunkMaterialPosition) = default;
};

// The position inside the material chunk whose first cell is origin. Stops the program
// when the position lies before the origin; as with tiles, the upper bound is the
// caller's.
ChunkMaterialPosition world_to_chunk_material_position(WorldMaterialPosition position,
                                                       WorldMaterialPosition origin);

}  // namespace quarnelis::engine

template <>
struct fmt::formatter<quarnelis::engine::ChunkMaterialPosition> : quarnelis::PlainFormatter {
    auto format(const quarnelis::engine::ChunkMaterialPosition& p,
                fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "ChunkMaterialPosition {{ x: {}, y: {} }}", p.x, p.y);
    }
};
