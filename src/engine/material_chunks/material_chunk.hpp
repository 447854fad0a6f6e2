#pragma once

#include "engine/chunk_map.hpp"
#include "engine/chunk_material_position.hpp"
#include "engine/material_chunks/dirty_rect.hpp"
#include "engine/material_chunks/material.hpp"
#include "engine/material_chunks/material_hooks.hpp"
#include "engine/material_chunks/material_record.hpp"
#include "engine/world_material_position.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quarnelis::engine {

// 1024 x 1024 cells per chunk.
inline constexpr std::size_t MATERIAL_CHUNK_CELLS = 1024 * 1024;

// The material cells of one chunk and the dirty rects of its 16 x 16 blocks of 64 x 64
// cells. The cells are one contiguous array, cell (x, y) at x + 1024 y.
struct MaterialChunk {
    std::vector<MaterialCell> cells;
    std::array<DirtyRect, 256> rects;  // block (bx, by) at by * grid_width + bx
    std::uint64_t grid_width = 16;
    WorldMaterialPosition origin;  // world cell of cell (0, 0)
    ChunkPosition position;
    // Flipped once per tick by the update; its value before the flip sets the direction in
    // which the update scans.
    bool parity = false;

    // Every cell empty, every rect inactive.
    explicit MaterialChunk(ChunkPosition position);

    // The world cell of cell (0, 0) of the chunk at a position.
    static WorldMaterialPosition origin_of(ChunkPosition position) {
        constexpr auto SIZE = static_cast<std::int64_t>(MATERIAL_CHUNK_SIZE);
        return {SIZE * position.x, SIZE * position.y};
    }

    // Writes a material (NotUpdatedYet) into a cell outside the tick, reports it to the
    // hooks and marks the cell's block dirty. With keep_occupied, a cell that holds a
    // material or that the hooks do not find open is left alone.
    void set_material(MaterialHooks& hooks, Material material, std::uint64_t x, std::uint64_t y,
                      bool keep_occupied);

    // Empties a cell outside the tick (also an empty one: the block is marked and the
    // hooks are told in any case) and returns its old word. Only the state byte changes.
    MaterialCell remove_material(MaterialHooks& hooks, std::uint64_t x, std::uint64_t y);

private:
    std::size_t cell_index(std::uint64_t x, std::uint64_t y) const;
    void mark_block(std::uint64_t x, std::uint64_t y);
};

// New chunks at the given positions, in their order, made at the same time on the worker
// pool: a new chunk is 4 MB of memory written whole, and a world starts with many.
std::vector<MaterialChunk> make_material_chunks(std::span<const ChunkPosition> positions);

}  // namespace quarnelis::engine
