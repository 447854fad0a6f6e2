#include "engine/material_chunks/dirty_grid.hpp"

#include "engine/chunk_material_position.hpp"
#include "engine/material_chunks/material_chunk.hpp"

#include <algorithm>

namespace quarnelis::engine {

DirtyGrid::DirtyGrid(std::int64_t block_x, std::int64_t block_y)
    : origin{block_x - static_cast<std::int64_t>(BLOCK),
             block_y - static_cast<std::int64_t>(BLOCK)} {
    for (std::uint64_t i = 0; i < SIDE; ++i) {
        for (std::uint64_t j = 0; j < SIDE; ++j) {
            DirtyRect& rect = rects[j + SIDE * i];
            rect.block_x = j;
            rect.block_y = i;
        }
    }
}

void DirtyGrid::mark(std::int64_t x, std::int64_t y) {
    // Unsigned like the offsets they are; a cell left of or above the grid wraps to a huge
    // value and so lands beyond its rows.
    const std::uint64_t column =
        ((static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(origin.x)) / BLOCK) % SIDE;
    const std::uint64_t row =
        (static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(origin.y)) / BLOCK;
    const std::uint64_t index = column + SIDE * row;
    // Testing the row first keeps a huge row from wrapping the index back into range.
    if (row >= SIDE || index >= rects.size()) {
        return;
    }
    // Chunk-local cell: the remainder of the floor division by the chunk size.
    constexpr std::int64_t LOCAL_MASK = static_cast<std::int64_t>(MATERIAL_CHUNK_SIZE) - 1;
    rects[index].mark(static_cast<std::uint64_t>(x & LOCAL_MASK),
                      static_cast<std::uint64_t>(y & LOCAL_MASK));
}

void DirtyGrid::apply(ChunkMap<MaterialChunk>& chunks) const {
    for (std::uint64_t i = 0; i < SIDE; ++i) {
        for (std::uint64_t j = 0; j < SIDE; ++j) {
            const DirtyRect& marks = rects[j + SIDE * i];
            if (!marks.active) {
                continue;
            }
            const std::int64_t gx = origin.x + static_cast<std::int64_t>(BLOCK * j);
            const std::int64_t gy = origin.y + static_cast<std::int64_t>(BLOCK * i);
            MaterialChunk* chunk = chunks.get(gx, gy);
            if (chunk == nullptr) {
                continue;
            }
            const auto bx =
                (static_cast<std::uint64_t>(gx - chunk->origin.x) / BLOCK) % chunk->grid_width;
            const auto by = static_cast<std::uint64_t>(gy - chunk->origin.y) / BLOCK;
            DirtyRect& rect = chunk->rects[chunk->grid_width * by + bx];
            if (rect.active) {
                rect.min_x = std::min(rect.min_x, marks.min_x);
                rect.min_y = std::min(rect.min_y, marks.min_y);
                rect.max_x = std::max(rect.max_x, marks.max_x);
                rect.max_y = std::max(rect.max_y, marks.max_y);
            } else {
                rect.min_x = marks.min_x;
                rect.min_y = marks.min_y;
                rect.max_x = marks.max_x;
                rect.max_y = marks.max_y;
            }
            rect.active = true;
        }
    }
}

}  // namespace quarnelis::engine
