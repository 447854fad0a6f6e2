#pragma once

#include "engine/chunk_map.hpp"
#include "engine/float_format.hpp"
#include "engine/plain_formatter.hpp"
#include "engine/world_tile_position.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace quarnelis::engine {

// Material-cell coordinates in the world (a cell is 4 x 4 pixels, a tile 8 x 8 cells).
struct WorldMaterialPosition {
    std::int64_t x = 0;
    std::int64_t y = 0;

    // The tile that covers this cell.
    constexpr WorldTilePosition to_tile_position() const { return {x >> 3, y >> 3}; }

    friend constexpr bool operator==(WorldMaterialPosition, WorldMaterialPosition) = default;
};

// A point in the world in pixels (player, camera).
struct WorldPosition {
    double x = 0.0;
    double y = 0.0;

    // Floor of the pixel position over the unit, saturating: NaN gives 0, values beyond the
    // target range give its minimum or maximum.
    WorldTilePosition to_tile_position() const;
    WorldMaterialPosition to_material_position() const;
    ChunkPosition to_chunk_position() const;

    friend constexpr bool operator==(WorldPosition, WorldPosition) = default;
};

}  // namespace quarnelis::engine

template <>
struct fmt::formatter<quarnelis::engine::WorldMaterialPosition> : quarnelis::PlainFormatter {
    auto format(const quarnelis::engine::WorldMaterialPosition& p,
                fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "WorldMaterialPosition {{ x: {}, y: {} }}", p.x, p.y);
    }
};

template <>
struct fmt::formatter<quarnelis::engine::WorldPosition> : quarnelis::PlainFormatter {
    auto format(const quarnelis::engine::WorldPosition& p, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "WorldPosition {{ x: {}, y: {} }}",
                              quarnelis::format_float_field(p.x),
                              quarnelis::format_float_field(p.y));
    }
};
