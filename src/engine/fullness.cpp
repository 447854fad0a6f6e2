#include "engine/fullness.hpp"

namespace quarnelis::engine {

FullnessChunk::FullnessChunk(std::uint64_t size, std::int32_t x, std::int32_t y)
    : cells(size * size), size(size), x(x), y(y) {}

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
    view->on_material_change(to_fullness_position(cell_x, scale),
                             to_fullness_position(cell_y, scale), change);
}

}  // namespace quarnelis::engine
