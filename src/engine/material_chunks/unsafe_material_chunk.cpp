#include "engine/material_chunks/unsafe_material_chunk.hpp"

#include "engine/fatal.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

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
    constexpr DirtyRect NO_HOLE{1, 1, 0, 0};
    for (const DirtyRect& dirty : rects) {
        reset_area(dirty.grown(), NO_HOLE, first_row, last_row);
    }
}

void UnsafeMaterialChunk::reset_area(const DirtyRect& area, const DirtyRect& hole,
                                     std::uint64_t first_row, std::uint64_t last_row) const {
    if (area.min_x > area.max_x) {
        return;
    }
    const std::uint64_t last = std::min(area.max_y, last_row);
    for (std::uint64_t y = std::max(area.min_y, first_row); y <= last; ++y) {
        // One bounds test per row instead of per cell; past the end, stop at the first
        // cell beyond the view as a cell-by-cell walk would.
        const std::uint64_t row_start = y * MATERIAL_CHUNK_SIZE;
        if (row_start + area.max_x >= cells.size()) {
            record_at(std::max(area.min_x, cells.size() - std::min(row_start, cells.size())), y);
        }
        MaterialCell* const row = cells.data() + row_start;
        if (y >= hole.min_y && y <= hole.max_y && hole.min_x <= hole.max_x) {
            if (hole.min_x > area.min_x) {
                reset_row(row, area.min_x, std::min(area.max_x, hole.min_x - 1));
            }
            if (hole.max_x < area.max_x) {
                reset_row(row, std::max(area.min_x, hole.max_x + 1), area.max_x);
            }
        } else {
            reset_row(row, area.min_x, area.max_x);
        }
    }
}

void UnsafeMaterialChunk::reset_row(MaterialCell* row, std::uint64_t first, std::uint64_t last) {
    static_assert(static_cast<std::uint8_t>(UpdateState::NotUpdatedYet) == 0);
    static_assert(std::is_trivially_copyable_v<MaterialCell>);
    constexpr std::uint32_t STATE = 0xFF00'0000u;
    constexpr std::uint32_t EMPTY = std::uint32_t{MaterialCell::EMPTY_STATE} << 24;
    // Branch-free, four cells at a time in one vector of words: full and empty cells lie
    // mixed in every row. A full cell's state becomes 0, an empty cell keeps its word.
    using Words = std::uint32_t __attribute__((vector_size(16)));
    constexpr std::uint64_t LANES = sizeof(Words) / sizeof(MaterialCell);
    std::uint64_t x = first;
    for (; x <= last && last - x >= LANES - 1; x += LANES) {
        Words words;
        std::memcpy(&words, row + x, sizeof words);
        // A comparison gives all ones in the lanes where it holds.
        words &= ((words & STATE) == EMPTY) | ~STATE;
        // A cell is its one word (trivially copyable): the copy back writes four cells.
        std::memcpy(static_cast<void*>(row + x), &words, sizeof words);
    }
    for (; x <= last; ++x) {
        const std::uint32_t bits = row[x].bits();
        row[x].store((bits & STATE) == EMPTY ? bits : bits & ~STATE);
    }
}

}  // namespace quarnelis::engine
