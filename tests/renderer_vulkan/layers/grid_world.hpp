#pragma once

// Tiny worlds and views for the tests of the per-frame grid fills.

#include "engine/chunk_map.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"

#include <tbb/task_arena.h>

#include <cstdint>
#include <initializer_list>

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

// A map of empty chunks at the given positions.
template <typename Chunk>
engine::ChunkMap<Chunk> chunks_at(engine::ChunkKeyFunction key_function,
                                  std::initializer_list<engine::ChunkPosition> positions) {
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
