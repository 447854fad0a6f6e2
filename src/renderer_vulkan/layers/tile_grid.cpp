/*
 * Builds the tile layer's two vertex grids from the tile chunks under the view. resize sizes both
 * grids for the window. scan_pass then refills them each frame, row by row on the worker pool,
 * with fill_tile_row sending torches to the back grid and every other tile to the front.
 */
#include "renderer_vulkan/layers/tile_grid.hpp"

#include "engine/worker_pool.hpp"

#include <algorithm>

namespace quarnelis::renderer_vulkan {

void TileGrid::resize(std::uint32_t width_tiles, std::uint32_t height_tiles) {
    grid_width_ = width_tiles + GRID_EXTRA_TILES;
    grid_height_ = height_tiles + GRID_EXTRA_TILES;
    const std::size_t cells = std::size_t{grid_width_} * grid_height_;
    // assign resets every record to empty, so no cell keeps a tile from the old size.
    back_vertices_.assign(cells, TileVertex{});
    front_vertices_.assign(cells, TileVertex{});
}

void TileGrid::scan_pass(const RenderView& view,
                         const engine::ChunkMap<engine::TileChunk>& tiles) {
    // Stored before the rows run, because fill_tile_row reads it.
    tile_origin_ = view.tile_origin;
    // Each row job writes only its own row of both grids, and the tile map is only read:
    // nothing changes it while the main thread waits for the rows.
    engine::for_each_parallel(grid_height_,
                              [this, &tiles](std::size_t row) { fill_tile_row(row, tiles); });
    pixel_offset_ = view.pixel_offset;
}

void TileGrid::fill_tile_row(std::size_t row, const engine::ChunkMap<engine::TileChunk>& tiles) {
    constexpr auto TORCH = static_cast<std::uint32_t>(engine::TileKind::Torch);
    TileVertex* const back = back_vertices_.data() + row * grid_width_;
    TileVertex* const front = front_vertices_.data() + row * grid_width_;
    const auto segment = [back, front](std::size_t offset, std::size_t length,
                                       std::span<const engine::Tile> cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const engine::Tile tile = cells[i];
            const auto kind = static_cast<std::uint32_t>(tile.tile_type.kind);
            const bool torch = kind == TORCH;
            // A torch's back record always has mask tag 0 and its front record is empty. Every
            // other kind keeps its mask tag in the front grid.
            back[offset + i] = torch ? TileVertex{0, TORCH, tile.style} : TileVertex{};
            front[offset + i] =
                torch ? TileVertex{}
                      : TileVertex{static_cast<std::uint32_t>(tile.masked.tag), kind, tile.style};
        }
        // A segment may carry fewer cells than its length, as over a missing chunk, so the rest is
        // cleared in both grids.
        std::fill(back + offset + cells.size(), back + offset + length, TileVertex{});
        std::fill(front + offset + cells.size(), front + offset + length, TileVertex{});
    };
    for_each_row_segment(tiles, &engine::TileChunk::tiles, engine::TILE_CHUNK_SIZE,
                         tile_origin_.x, step_from(tile_origin_.y, row), grid_width_, segment);
}

}  // namespace quarnelis::renderer_vulkan
