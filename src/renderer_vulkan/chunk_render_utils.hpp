#pragma once

#include "engine/chunk_map.hpp"
#include "engine/world_tile_position.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace quarnelis::renderer_vulkan {

// The piece of a view that lies in one chunk.
struct ChunkRect {
    std::int64_t screen_x = 0;  // top-left corner on the screen, in pixels
    std::int64_t screen_y = 0;
    std::uint64_t local_x = 0;  // the same corner inside the chunk, in pixels
    std::uint64_t local_y = 0;
    std::uint64_t width = 0;  // in pixels, multiples of 32
    std::uint64_t height = 0;
    engine::ChunkPosition chunk;

    friend bool operator==(const ChunkRect&, const ChunkRect&) = default;
};

// The tile-aligned part of the world that the layers prepare for one frame: the window
// and a margin of tiles around it.
struct RenderView {
    struct Offset {
        std::int64_t x = 0;
        std::int64_t y = 0;
    };
    struct Size {
        std::uint64_t width = 0;
        std::uint64_t height = 0;
    };

    // Screen position of the top-left corner of the view's first tile (between -95 and
    // -33 on each axis with a margin of 2 tiles).
    Offset pixel_offset;
    engine::WorldTilePosition tile_origin;  // the first column and row
    engine::WorldTilePosition tile_end;     // one past the last column and row
    // One to four pieces, in the order: first chunk, the next along x, the next along y,
    // the next along both.
    std::vector<ChunkRect> chunk_rects;
    Size size_px;  // 32 x (tile_end - tile_origin)
};

// The view of a window of width x height pixels whose top-left corner is at the camera
// (world pixels), with `margin` tiles more on every side (fewer before a negative
// coordinate, where the start is rounded toward zero). Assumes the view spans at most two
// chunks per axis (width + 64 x margin + 32 below 4096).
RenderView split_into_chunk_rects(double camera_x, double camera_y, std::uint64_t width,
                                  std::uint64_t height, std::uint64_t margin);

// Column-major 4 x 4 matrix: element 4c + r is row r of column c.
using Mat4 = std::array<float, 16>;

// a x b; each column's four products are added in order, in single precision, unfused.
Mat4 mat4_mul(const Mat4& a, const Mat4& b);

// The translation by (x, y, 0) and the scaling by (x, y, 1), the factors of every draw's
// projection.
Mat4 mat4_translation(float x, float y);
Mat4 mat4_scale(float x, float y);

}  // namespace quarnelis::renderer_vulkan
