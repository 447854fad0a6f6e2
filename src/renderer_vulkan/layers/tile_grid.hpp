#pragma once

#include "engine/chunk_map.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/world_tile_position.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/layers/grid_rows.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quarnelis::renderer_vulkan {

// One cell of a tile grid, and the vertex that the tile layer draws for it. All zero is the
// empty cell, which draws nothing.
struct TileVertex {
    std::uint32_t masked = 0;   // the tile's mask tag: 0 No, 1 Amount
    std::uint32_t tile_id = 0;  // the tile kind: 0 Empty to 5 Torch
    std::uint32_t style = 0;    // the column of the kind's texture strip

    friend bool operator==(const TileVertex&, const TileVertex&) = default;
};

// The vertex input of the tile pipeline reads these offsets.
static_assert(sizeof(TileVertex) == 12);
static_assert(offsetof(TileVertex, masked) == 0);
static_assert(offsetof(TileVertex, tile_id) == 4);
static_assert(offsetof(TileVertex, style) == 8);

// The tiles under the view in two grids of one record per tile position, row by row: the
// back grid holds the torches, which are drawn behind the player and the material cells,
// the front grid every other tile. Cell (i, j) of both is world tile tile_origin + (i, j)
// and is drawn at screen pixel pixel_offset + 32 (i, j).
class TileGrid {
public:
    // Grids of (width + GRID_EXTRA_TILES) x (height + GRID_EXTRA_TILES) empty records for a
    // window of width x height tiles (tiles_across).
    void resize(std::uint32_t width_tiles, std::uint32_t height_tiles);

    // Copies the tiles under the view into both grids, rows in parallel on the worker pool.
    // A cell over a missing chunk becomes empty.
    void scan_pass(const RenderView& view, const engine::ChunkMap<engine::TileChunk>& tiles);

    std::span<const TileVertex> back_vertices() const { return back_vertices_; }
    std::span<const TileVertex> front_vertices() const { return front_vertices_; }
    std::uint32_t grid_width() const { return grid_width_; }
    std::uint32_t grid_height() const { return grid_height_; }
    // Screen position of cell (0, 0) at the last scan pass.
    RenderView::Offset pixel_offset() const { return pixel_offset_; }
    // World tile of cell (0, 0) at the last scan pass.
    engine::WorldTilePosition tile_origin() const { return tile_origin_; }

private:
    void fill_tile_row(std::size_t row, const engine::ChunkMap<engine::TileChunk>& tiles);

    std::vector<TileVertex> back_vertices_;
    std::vector<TileVertex> front_vertices_;
    std::uint32_t grid_width_ = 0;
    std::uint32_t grid_height_ = 0;
    RenderView::Offset pixel_offset_;
    engine::WorldTilePosition tile_origin_;
};

}  // namespace quarnelis::renderer_vulkan
