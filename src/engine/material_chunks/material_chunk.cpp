/*
 * Creates material chunks and edits their cells outside the tick. Each edit reports to the hooks
 * as a placement, then as a change from old to new, and widens the dirty rect of the cell's 64 x
 * 64 block.
 */
#include "engine/material_chunks/material_chunk.hpp"

#include "engine/chunk_material_position.hpp"
#include "engine/fatal.hpp"
#include "engine/prefault.hpp"
#include "engine/worker_pool.hpp"

#include <optional>

namespace quarnelis::engine {

MaterialChunk::MaterialChunk(ChunkPosition position)
    : origin(origin_of(position)), position(position) {
    // Every page of the 4 MB is written at once.
    cells.reserve(MATERIAL_CHUNK_CELLS);
    // Reserving first fixes the buffer, so prefault touches the pages that assign then fills.
    prefault(cells.data(), MATERIAL_CHUNK_CELLS * sizeof(MaterialCell));
    cells.assign(MATERIAL_CHUNK_CELLS, MaterialCell::empty());
    for (std::uint64_t i = 0; i < rects.size(); ++i) {
        // Rect i belongs to block (i % 16, i / 16), so rect 17 is block (1, 1).
        rects[i].block_x = i % grid_width;
        rects[i].block_y = i / grid_width;
    }
}

std::size_t MaterialChunk::cell_index(std::uint64_t x, std::uint64_t y) const {
    // Only the flat index is tested against the array's length.
    const std::uint64_t index = x + y * MATERIAL_CHUNK_SIZE;
    if (index >= cells.size()) {
        fatal("index out of bounds: the len is {} but the index is {}", cells.size(), index);
    }
    return static_cast<std::size_t>(index);
}

void MaterialChunk::mark_block(std::uint64_t x, std::uint64_t y) {
    // Cell (130, 70) lands in rect 16 * 1 + 2 = 18; the modulo keeps the column within the grid's
    // width.
    rects[grid_width * (y / 64) + (x / 64) % grid_width].mark(x, y);
}

void MaterialChunk::set_material(MaterialHooks& hooks, Material material, std::uint64_t x,
                                 std::uint64_t y, bool keep_occupied) {
    MaterialCell& cell = cells[cell_index(x, y)];
    const WorldMaterialPosition world = ChunkMaterialPosition{x, y}.to_world_position(origin);
    // The test runs before anything is written or reported, so a refused cell leaves no trace.
    if (keep_occupied && (!cell.is_empty() || !hooks.is_open(world.x, world.y))) {
        return;
    }
    // Copied before the overwrite, so that the change report carries the old content.
    const MaterialCell old = cell;
    cell = MaterialCell::of(material, UpdateState::NotUpdatedYet);
    hooks.on_material_placed(position.x, position.y, x, y, material);
    hooks.on_material_changed(position.x, position.y, x, y, world.x, world.y,
                              {old.material(), material});
    mark_block(x, y);
}

std::vector<MaterialChunk> make_material_chunks(std::span<const ChunkPosition> positions) {
    // Optional slots let each job construct its chunk in place, and the results keep the order of
    // the positions.
    std::vector<std::optional<MaterialChunk>> made(positions.size());
    // Each job makes its own chunk in its own slot.
    for_each_parallel(positions.size(), [&](std::size_t i) { made[i].emplace(positions[i]); });
    std::vector<MaterialChunk> chunks;
    chunks.reserve(made.size());
    for (std::optional<MaterialChunk>& chunk : made) {
        chunks.push_back(std::move(*chunk));
    }
    return chunks;
}

MaterialCell MaterialChunk::remove_material(MaterialHooks& hooks, std::uint64_t x,
                                            std::uint64_t y) {
    MaterialCell& cell = cells[cell_index(x, y)];
    const MaterialCell old = cell;
    // The block is marked here before the hooks run, unlike in set_material.
    cell.state = MaterialCell::EMPTY_STATE;
    mark_block(x, y);
    const WorldMaterialPosition world = ChunkMaterialPosition{x, y}.to_world_position(origin);
    hooks.on_material_placed(position.x, position.y, x, y, std::nullopt);
    hooks.on_material_changed(position.x, position.y, x, y, world.x, world.y,
                              {old.material(), std::nullopt});
    return old;
}

}  // namespace quarnelis::engine
