/*
 * Forwards each material edit to the matching fullness chunk, at cell coordinates converted to the
 * fullness grid by scale.
 */
#include "client/fullness_listener.hpp"

namespace quarnelis::client {

void FullnessListener::operator()(std::int32_t chunk_x, std::int32_t chunk_y,
                                  std::uint64_t cell_x, std::uint64_t cell_y, std::int64_t,
                                  std::int64_t, engine::MaterialChange change) const {
    auto map = fullness.borrow_mut();
    // An edit in a chunk absent from the fullness map is dropped.
    if (auto* chunk = map->lookup({chunk_x, chunk_y})) {
        chunk->on_material_change(engine::to_fullness_position(cell_x, scale),
                                  engine::to_fullness_position(cell_y, scale), change);
    }
}

}  // namespace quarnelis::client
