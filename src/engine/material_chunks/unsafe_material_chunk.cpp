#include "engine/material_chunks/unsafe_material_chunk.hpp"

#include "engine/fatal.hpp"

#include <algorithm>
#include <limits>

namespace quarnelis::engine {

void UnsafeMaterialChunk::out_of_bounds(const char* caller, std::uint64_t x, std::uint64_t y) {
    fatal("{} called with out of bounds position: {}", caller, ChunkMaterialPosition{x, y});
}

void UnsafeMaterialChunk::reset_update_states(std::span<const DirtyRect> rects) const {
    reset_update_states(rects, 0, std::numeric_limits<std::uint64_t>::max());
}

void UnsafeMaterialChunk::reset_update_states(std::span<const DirtyRect> rects,
                                              std::uint64_t first_row,
                                              std::uint64_t last_row) const {
    constexpr auto NOT_UPDATED = static_cast<std::uint8_t>(UpdateState::NotUpdatedYet);
    for (const DirtyRect& dirty : rects) {
        const DirtyRect rect = dirty.grown();
        if (rect.min_x > rect.max_x) {
            continue;
        }
        const std::uint64_t last = std::min(rect.max_y, last_row);
        for (std::uint64_t y = std::max(rect.min_y, first_row); y <= last; ++y) {
            // One bounds test per row instead of per cell; past the end, stop at the first
            // cell beyond the view as a cell-by-cell walk would.
            const std::uint64_t row_start = y * MATERIAL_CHUNK_SIZE;
            if (row_start + rect.max_x >= cells.size()) {
                record_at(std::max(rect.min_x, cells.size() - std::min(row_start, cells.size())),
                          y);
            }
            MaterialCell* row = cells.data() + row_start;
            // Branch-free: full and empty cells lie mixed in every row.
            for (std::uint64_t x = rect.min_x; x <= rect.max_x; ++x) {
                const std::uint8_t state = row[x].state;
                row[x].state = state == MaterialCell::EMPTY_STATE ? state : NOT_UPDATED;
            }
        }
    }
}

}  // namespace quarnelis::engine
