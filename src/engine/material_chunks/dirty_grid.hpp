#pragma once

#include "engine/chunk_map.hpp"
#include "engine/chunk_material_position.hpp"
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
    // the grid's rows is ignored. Inline: every write in the update marks a cell.
    [[gnu::always_inline]] void mark(std::int64_t x, std::int64_t y) {
        const std::uint64_t index = rect_index(x, y);
        if (index < rects.size()) {
            rects[index].mark_local(local(x), local(y));
        }
    }

    // Marks two world cells; the rect that holds both grows once.
    void mark_both(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
        const std::uint64_t index = rect_index(x1, y1);
        if (index != rect_index(x2, y2) || index >= rects.size()) {
            mark(x1, y1);
            mark(x2, y2);
            return;
        }
        rects[index].mark_both(local(x1), local(y1), local(x2), local(y2));
    }

    // Merges the active rects into the rects of the chunks that hold them; rects over
    // missing chunks are dropped.
    void apply(ChunkMap<MaterialChunk>& chunks) const;

private:
    // The index of the rect that covers a world cell, or one beyond the rects for a cell
    // beyond the grid's rows.
    std::uint64_t rect_index(std::int64_t x, std::int64_t y) const {
        // Unsigned like the offsets they are; a cell above the grid wraps to a huge row.
        const std::uint64_t column =
            (static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(origin.x)) / BLOCK;
        const std::uint64_t row =
            (static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(origin.y)) / BLOCK;
        // Testing the row keeps a huge row from wrapping the index back into range. A column
        // beyond the grid wraps around it; the update's own marks never do, and the
        // remainder is only taken for those that do.
        return row < SIDE ? (column < SIDE ? column : column % SIDE) + SIDE * row : SIDE * SIDE;
    }
    // The chunk-local coordinate: the remainder of the floor division by the chunk size.
    static std::uint64_t local(std::int64_t c) {
        return static_cast<std::uint64_t>(c) & (MATERIAL_CHUNK_SIZE - 1);
    }
};

}  // namespace quarnelis::engine
