#pragma once

// Tiny worlds and views for the tests of the per-frame grid fills.

#include "engine/chunk_map.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"

#include <tbb/task_arena.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::testing {

// The margin in tiles that the renderer splits its views with.
inline constexpr std::uint64_t VIEW_MARGIN = 2;

// A view whose first tile is origin, drawn at offset: the two fields the fills read.
inline RenderView view_from(engine::WorldTilePosition origin,
                            RenderView::Offset offset = {-64, -64}) {
    RenderView view;
    view.tile_origin = origin;
    view.pixel_offset = offset;
    return view;
}

// The view of a window of width x height pixels whose top-left corner is at the camera, as
// the renderer makes it.
inline RenderView window_view(double camera_x, double camera_y, std::uint64_t width,
                              std::uint64_t height) {
    return split_into_chunk_rects(camera_x, camera_y, width, height, VIEW_MARGIN);
}

// A window and the view of it that the renderer makes.
struct WindowView {
    std::string name;  // for the trace of a failure
    std::uint64_t width;
    std::uint64_t height;
    RenderView view;
};

// Windows of up to 7680 x 4320 pixels at two cameras: near the world's origin, whose views
// cross the borders at tile and cell 0 on both axes, and near (4096, 4096), whose views
// cross the next tile-chunk border (tile 128) on both axes or the next material-chunk border
// (cell 1024) on both axes.
inline std::vector<WindowView> window_views() {
    struct Window {
        std::uint64_t width;
        std::uint64_t height;
    };
    struct Camera {
        double x;
        double y;
    };
    std::vector<WindowView> views;
    for (const Window window : {Window{800, 600}, Window{3840, 2160}, Window{7680, 4320}}) {
        for (const Camera camera : {Camera{-200.5, -150.0}, Camera{3900.0, 3900.75}}) {
            views.push_back({std::to_string(window.width) + " x " + std::to_string(window.height) +
                                 " at " + std::to_string(camera.x) + ", " +
                                 std::to_string(camera.y),
                             window.width, window.height,
                             window_view(camera.x, camera.y, window.width, window.height)});
        }
    }
    return views;
}

// Chunks -1 to 1 on both axes but (1, 0): the views of window_views meet the hole and the
// world's edge.
inline const std::vector<engine::ChunkPosition> CHUNKS_WITH_A_HOLE{
    {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {-1, 1}, {0, 1}, {1, 1}};

// A map of empty chunks at the given positions.
template <typename Chunk>
engine::ChunkMap<Chunk> chunks_at(engine::ChunkKeyFunction key_function,
                                  const std::vector<engine::ChunkPosition>& positions) {
    engine::ChunkMap<Chunk> chunks(key_function);
    for (const engine::ChunkPosition position : positions) {
        chunks.insert(position, Chunk(position));
    }
    return chunks;
}

// Runs fn with every parallel call in it on the calling thread alone.
template <typename Fn>
void on_one_worker(const Fn& fn) {
    tbb::task_arena one_worker(1);
    one_worker.execute(fn);
}

}  // namespace quarnelis::renderer_vulkan::testing
