/*
 * Converts a pixel position to tile, material-cell and chunk coordinates by flooring it divided by
 * 32, 4 and 4096 pixels, so negative positions round down, not toward zero.
 */
#include "engine/world_material_position.hpp"

#include "engine/saturating_cast.hpp"

#include <cmath>

namespace quarnelis::engine {

WorldTilePosition WorldPosition::to_tile_position() const {
    // x = -1.0 gives floor(-0.03125) = -1, tile -1 rather than 0.
    return {saturating_cast<std::int64_t>(std::floor(x * 0.03125)),
            saturating_cast<std::int64_t>(std::floor(y * 0.03125))};
}

WorldMaterialPosition WorldPosition::to_material_position() const {
    return {saturating_cast<std::int64_t>(std::floor(x * 0.25)),
            saturating_cast<std::int64_t>(std::floor(y * 0.25))};
}

ChunkPosition WorldPosition::to_chunk_position() const {
    return {saturating_cast<std::int32_t>(std::floor(x / 4096.0)),
            saturating_cast<std::int32_t>(std::floor(y / 4096.0))};
}

}  // namespace quarnelis::engine
