#pragma once

#include "engine/chunk_map.hpp"
#include "engine/wall_chunk.hpp"
#include "engine/world_tile_position.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/layers/grid_rows.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quarnelis::renderer_vulkan {

// One cell of the wall grid, and the vertex that the wall layer draws for it. All zero is
// no wall.
struct WallVertex {
    std::uint32_t wall_id = 0;  // 0 no wall, 1 dirt wall
    std::uint32_t style = 0;    // the column of the wall strip

    friend bool operator==(const WallVertex&, const WallVertex&) = default;
};

// The vertex input of the wall pipeline reads these offsets.
static_assert(sizeof(WallVertex) == 8);
static_assert(offsetof(WallVertex, wall_id) == 0);
static_assert(offsetof(WallVertex, style) == 4);

// The walls under the view in a grid of one record per tile position, row by row. Cell
// (i, j) is world tile tile_origin + (i, j) and is drawn around screen pixel
// pixel_offset + 32 (i, j).
class WallGrid {
public:
    // A grid of (width + GRID_EXTRA_TILES) x (height + GRID_EXTRA_TILES) empty records for
    // a window of width x height tiles (tiles_across).
    void resize(std::uint32_t width_tiles, std::uint32_t height_tiles);

    // Copies the walls under the view into the grid, rows in parallel on the worker pool. A
    // cell over a missing chunk becomes empty.
    void scan_pass(const RenderView& view, const engine::ChunkMap<engine::WallChunk>& walls);

    std::span<const WallVertex> vertices() const { return vertices_; }
    std::uint32_t grid_width() const { return grid_width_; }
    std::uint32_t grid_height() const { return grid_height_; }
    // Screen position of cell (0, 0) at the last scan pass.
    RenderView::Offset pixel_offset() const { return pixel_offset_; }
    // World tile of cell (0, 0) at the last scan pass.
    engine::WorldTilePosition tile_origin() const { return tile_origin_; }

private:
    void fill_wall_row(std::size_t row, const engine::ChunkMap<engine::WallChunk>& walls);

    std::vector<WallVertex> vertices_;
    std::uint32_t grid_width_ = 0;
    std::uint32_t grid_height_ = 0;
    RenderView::Offset pixel_offset_;
    engine::WorldTilePosition tile_origin_;
};

}  // namespace quarnelis::renderer_vulkan
