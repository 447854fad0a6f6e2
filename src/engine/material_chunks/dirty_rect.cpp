#include "engine/material_chunks/dirty_rect.hpp"

#include "engine/chunk_material_position.hpp"

#include <algorithm>

namespace quarnelis::engine {

namespace {

constexpr std::uint64_t LAST = MATERIAL_CHUNK_SIZE - 1;

std::uint64_t saturating_decrement(std::uint64_t value) { return value == 0 ? 0 : value - 1; }

std::uint64_t grow_down(std::uint64_t bound) { return bound >= 2 ? bound - 2 : bound; }

std::uint64_t grow_up(std::uint64_t bound) {
    return bound + 2 < MATERIAL_CHUNK_SIZE ? bound + 2 : bound;
}

}  // namespace

void DirtyRect::mark(std::uint64_t x, std::uint64_t y) {
    if (active) {
        min_x = std::min(min_x, x);
        if (x > saturating_decrement(max_x)) {
            max_x = std::min(x, LAST);
        }
        min_y = std::min(min_y, y);
        if (y > saturating_decrement(max_y)) {
            max_y = std::min(y, LAST);
        }
    } else {
        min_x = x;
        max_x = std::min(x, LAST);
        min_y = y;
        max_y = std::min(y, LAST);
    }
    active = true;
}

DirtyRect DirtyRect::grown() const {
    DirtyRect rect = *this;
    rect.min_x = grow_down(min_x);
    rect.min_y = grow_down(min_y);
    rect.max_x = grow_up(max_x);
    rect.max_y = grow_up(max_y);
    return rect;
}

}  // namespace quarnelis::engine
