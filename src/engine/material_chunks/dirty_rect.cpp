/*
 * Grows a dirty rect for the update's visit, keeping every bound inside the chunk.
 */
#include "engine/material_chunks/dirty_rect.hpp"

#include "engine/chunk_material_position.hpp"

namespace quarnelis::engine {

namespace {

// A min of 1 stays 1, since a bound moves only by the full 2.
std::uint64_t grow_down(std::uint64_t bound) { return bound >= 2 ? bound - 2 : bound; }

std::uint64_t grow_up(std::uint64_t bound) {
    return bound + 2 < MATERIAL_CHUNK_SIZE ? bound + 2 : bound;
}

}  // namespace

DirtyRect DirtyRect::grown() const {
    DirtyRect rect = *this;
    rect.min_x = grow_down(min_x);
    rect.min_y = grow_down(min_y);
    rect.max_x = grow_up(max_x);
    rect.max_y = grow_up(max_y);
    return rect;
}

}  // namespace quarnelis::engine
