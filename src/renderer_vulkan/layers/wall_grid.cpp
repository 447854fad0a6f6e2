#include "renderer_vulkan/layers/wall_grid.hpp"

#include "engine/worker_pool.hpp"

#include <algorithm>

namespace quarnelis::renderer_vulkan {

void WallGrid::resize(std::uint32_t width_tiles, std::uint32_t height_tiles) {
    grid_width_ = width_tiles + GRID_EXTRA_TILES;
    grid_height_ = height_tiles + GRID_EXTRA_TILES;
    vertices_.assign(std::size_t{grid_width_} * grid_height_, WallVertex{});
}

void WallGrid::scan_pass(const RenderView& view,
                         const engine::ChunkMap<engine::WallChunk>& walls) {
    tile_origin_ = view.tile_origin;
    // Each row job writes only its own row of the grid, and the wall map is only read:
    // nothing changes it while the main thread waits for the rows.
    engine::for_each_parallel(grid_height_,
                              [this, &walls](std::size_t row) { fill_wall_row(row, walls); });
    pixel_offset_ = view.pixel_offset;
}

void WallGrid::fill_wall_row(std::size_t row, const engine::ChunkMap<engine::WallChunk>& walls) {
    WallVertex* const out = vertices_.data() + row * grid_width_;
    const auto segment = [out](std::size_t offset, std::size_t length,
                               std::span<const engine::Wall> cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out[offset + i] = WallVertex{cells[i].wall_id, cells[i].style};
        }
        std::fill(out + offset + cells.size(), out + offset + length, WallVertex{});
    };
    for_each_row_segment(walls, &engine::WallChunk::walls, engine::TILE_CHUNK_SIZE,
                         tile_origin_.x, step_from(tile_origin_.y, row), grid_width_, segment);
}

}  // namespace quarnelis::renderer_vulkan
