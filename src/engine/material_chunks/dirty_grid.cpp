/*
 * Collects one update job's dirty marks in a 9 x 9 grid of 64-cell blocks and merges them into the
 * chunks' own block rects. The constructor fixes each rect's place, mark and mark_both fill rects
 * while the job runs, and apply widens the matching chunk rects afterwards.
 */
#include "engine/material_chunks/dirty_grid.hpp"

#include "engine/material_chunks/material_chunk.hpp"

#include <algorithm>

namespace quarnelis::engine {

// The origin sits one block up and left of the given block, so that block is column 1, row 1:
// block (128, 192) gives origin (64, 128).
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

void DirtyGrid::apply(ChunkMap<MaterialChunk>& chunks) const {
    for (std::uint64_t i = 0; i < SIDE; ++i) {
        for (std::uint64_t j = 0; j < SIDE; ++j) {
            const DirtyRect& marks = rects[j + SIDE * i];
            if (!marks.active) {
                continue;
            }
            // The rect's first world cell picks the chunk, and its offset into that chunk gives
            // the chunk block; both sides hold chunk-local bounds, so they merge by min and max.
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
