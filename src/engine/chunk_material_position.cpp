#include "engine/chunk_material_position.hpp"

#include "engine/fatal.hpp"

namespace quarnelis::engine {

namespace {

[[noreturn]] void negative_difference(WorldMaterialPosition position, WorldMaterialPosition origin,
                                      std::int64_t difference) {
    fatal(
        "Failed to convert world material position to chunk material position. Origin: {}. "
        "World Material Pos: {}. Result: {}",
        origin, position, difference);
}

std::int64_t wrapping_sub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

}  // namespace

void ChunkMaterialPosition::invalid_position() const { fatal("Invalid position. {}", *this); }

ChunkMaterialPosition world_to_chunk_material_position(WorldMaterialPosition position,
                                                       WorldMaterialPosition origin) {
    const std::int64_t dx = wrapping_sub(position.x, origin.x);
    const std::int64_t dy = wrapping_sub(position.y, origin.y);
    if (dx < 0) {
        negative_difference(position, origin, dx);
    }
    if (dy < 0) {
        negative_difference(position, origin, dy);
    }
    return {static_cast<std::uint64_t>(dx), static_cast<std::uint64_t>(dy)};
}

}  // namespace quarnelis::engine
