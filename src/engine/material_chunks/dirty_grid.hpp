#pragma once

#include "engine/chunk_map.hpp"
#include "engine/material_chunks/dirty_rect.hpp"
#include "engine/world_material_position.hpp"

#include <array>
#include <cstdint>

namespace quarnelis::engine {

struct MaterialChunk;

// The dirty marks of one update job: 9 x 9 rects of 64 x 64 world cells, centred on the
// job's block. Each job marks only its own grid; the grids are merged into the chunks on
// the main thread after all phases.
struct DirtyGrid {
    static constexpr std::uint64_t SIDE = 9;
    static constexpr std::uint64_t BLOCK = 64;

    // Rect (column j, row i) at j + 9 i covers the cells from origin + (64 j, 64 i).
    std::array<DirtyRect, SIDE * SIDE> rects;
    WorldMaterialPosition origin;

    // An empty grid whose centre rect is the block starting at the given world cell.
    DirtyGrid(std::int64_t block_x, std::int64_t block_y);

    // Marks a world cell in the rect that covers it. A job reaches at most 10 cells past
    // its block, so its marks fall into the 3 x 3 rects around the centre; a cell beyond
    // the grid's rows is ignored.
    void mark(std::int64_t x, std::int64_t y);

    // Merges the active rects into the rects of the chunks that hold them; rects over
    // missing chunks are dropped.
    void apply(ChunkMap<MaterialChunk>& chunks) const;
};

}  // namespace quarnelis::engine
