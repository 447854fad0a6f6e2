/*
 * Makes zeroed fullness chunks and routes reported material changes to the fullness cell that
 * summarises them. A batch of chunks is built on the worker pool and then moved into a plain
 * vector in input order. A change is mapped from material cell to fullness cell by the scale and
 * applied through the chunk's view.
 */
#include "engine/fullness.hpp"

#include "engine/prefault.hpp"
#include "engine/worker_pool.hpp"

#include <optional>

namespace quarnelis::engine {

FullnessChunk::FullnessChunk(std::uint64_t size, std::int32_t x, std::int32_t y)
    : size(size), x(x), y(y) {
    // Every page is written at once.
    cells.reserve(size * size);
    prefault(cells.data(), size * size * sizeof(FullnessCell));
    cells.resize(size * size);
}

std::vector<FullnessChunk> make_fullness_chunks(std::uint64_t size,
                                                std::span<const ChunkPosition> positions) {
    // std::optional lets the slots exist before their chunks do, and the dereference below relies
    // on every job having filled its slot.
    std::vector<std::optional<FullnessChunk>> made(positions.size());
    // Each job makes its own chunk in its own slot.
    for_each_parallel(positions.size(), [&](std::size_t i) {
        made[i].emplace(size, positions[i].x, positions[i].y);
    });
    std::vector<FullnessChunk> chunks;
    chunks.reserve(made.size());
    for (std::optional<FullnessChunk>& chunk : made) {
        chunks.push_back(std::move(*chunk));
    }
    return chunks;
}

void FullnessChunk::on_material_change(std::uint64_t fullness_x, std::uint64_t fullness_y,
                                       engine::MaterialChange change) {
    const engine::UnsafeSlice<FullnessCell> slice{cells.data(), cells.size()};
    apply_material_change(slice.at(fullness_x + fullness_y * size), change);
}

void update_fullness(const engine::ChunkMap<UnsafeFullnessChunk>& views, std::int32_t chunk_x,
                     std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                     engine::MaterialChange change, std::uint64_t scale) {
    const UnsafeFullnessChunk* view = views.lookup({chunk_x, chunk_y});
    if (view == nullptr) {
        return;
    }
    // Example at scale 1: cell_x 100 gives (4 × 100) >> 5 = 12.
    view->on_material_change(to_fullness_position(cell_x, scale),
                             to_fullness_position(cell_y, scale), change);
}

}  // namespace quarnelis::engine
