/*
 * Converts between world material-cell positions and positions inside one material chunk, measured
 * from the chunk's first cell. Both directions do their arithmetic in wrapping 64-bit form through
 * unsigned casts, so the addition or subtraction itself never overflows. Each then stops the
 * program through fatal when the result is out of range: a negative offset on the way in, or a
 * component above the signed maximum on the way out.
 */
#include "engine/chunk_material_position.hpp"

#include "engine/fatal.hpp"

#include <limits>

namespace quarnelis::engine {

namespace {

[[noreturn]] void negative_difference(WorldMaterialPosition position,
                                      WorldMaterialPosition origin, std::int64_t difference) {
    fatal("Failed to convert world material position to chunk material position. Origin: {}. "
          "World Material Pos: {}. Result: {}",
          origin, position, difference);
}

// Unsigned addition wraps modulo 2^64 where signed overflow would be undefined, and the cast back
// gives the two's-complement result.
std::int64_t wrapping_add(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) +
                                     static_cast<std::uint64_t>(b));
}

std::int64_t wrapping_sub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) -
                                     static_cast<std::uint64_t>(b));
}

}  // namespace

WorldMaterialPosition ChunkMaterialPosition::to_world_position(
    WorldMaterialPosition origin) const {
    constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (x > limit || y > limit) {
        fatal("Invalid position. {}", *this);
    }
    return {wrapping_add(static_cast<std::int64_t>(x), origin.x),
            wrapping_add(static_cast<std::int64_t>(y), origin.y)};
}

ChunkMaterialPosition world_to_chunk_material_position(WorldMaterialPosition position,
                                                       WorldMaterialPosition origin) {
    // Example: position x 1030 with origin x 1024 gives dx 6, while position x 1000 gives -24 and
    // stops the program.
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
