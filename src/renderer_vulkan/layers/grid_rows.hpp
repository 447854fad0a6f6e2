#pragma once

// What the per-frame grid fills share: the grid's size for a window, and the walk of one
// grid row through the chunks that hold its cells.

#include "engine/chunk_map.hpp"
#include "engine/saturating_cast.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quarnelis::renderer_vulkan {

// A tile grid is this many tiles wider and taller than the tiles that cover its window: its
// first cell lies up to 95 pixels before the window's top-left corner.
inline constexpr std::uint32_t GRID_EXTRA_TILES = 3;

// Tiles needed to cover a window side of this many pixels: ceil(pixels / 32) in single
// precision, saturated to the unsigned 32-bit range (a negative size gives 0).
inline std::uint32_t tiles_across(float window_px) {
    return saturating_cast<std::uint32_t>(std::ceil(window_px * 0.03125f));
}

// The world cell a grid row or column starts from, moved on by `steps` cells. Wraps where a
// signed sum would overflow: only views saturated at the edge of the 64-bit range get there.
inline std::int64_t step_from(std::int64_t first, std::uint64_t steps) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + steps);
}

// Walks the `count` world cells from (first_x, y) rightward as segments that each lie in
// one chunk of `chunks`, whose chunks hold their cells in `cells`, `chunk_side` cells square
// and row by row (a power of two that matches the map's key function), and lie at their
// keys. Per segment it finds the chunk once and calls segment(offset, length, cells):
// offset is the segment's first cell counted from first_x, and cells are the chunk's cells
// of the segment in order. cells is shorter than length (down to empty) where the chunk is
// missing or its array ends early; the caller writes empty records for the cells it lacks.
template <typename Chunk, typename Cell, typename Segment>
void for_each_row_segment(const engine::ChunkMap<Chunk>& chunks,
                          const std::vector<Cell> Chunk::*cells, std::uint64_t chunk_side,
                          std::int64_t first_x, std::int64_t y, std::size_t count,
                          const Segment& segment) {
    const std::uint64_t local_y = static_cast<std::uint64_t>(y) & (chunk_side - 1);
    std::size_t offset = 0;
    while (offset < count) {
        const std::int64_t x = step_from(first_x, offset);
        const std::uint64_t local_x = static_cast<std::uint64_t>(x) & (chunk_side - 1);
        const std::size_t length = std::min<std::uint64_t>(count - offset, chunk_side - local_x);
        std::span<const Cell> present;
        if (const Chunk* chunk = chunks.get(x, y)) {
            const std::span<const Cell> all = chunk->*cells;
            const std::uint64_t first = local_x + chunk_side * local_y;
            if (first < all.size()) {
                present = all.subspan(first, std::min<std::uint64_t>(length, all.size() - first));
            }
        }
        segment(offset, length, present);
        offset += length;
    }
}

}  // namespace quarnelis::renderer_vulkan
