#include "engine/material_chunks/material_update_context.hpp"

namespace quarnelis::engine {

MaterialUpdateContext::Located MaterialUpdateContext::locate_elsewhere(
    ChunkPosition key, WorldMaterialPosition cell) const {
    const UnsafeMaterialChunk* chunk = materials_.chunks.lookup(key);
    return chunk == nullptr ? Located{} : in_chunk(*chunk, cell);
}

// Across a chunk border the words move as they are, state bytes included: a material that
// has not run yet in this tick may run again in the neighbouring chunk's job, which is how
// falling material keeps its speed over the border. The order of the takes and writes is
// what the hooks see.
void MaterialUpdateContext::move_across(std::uint64_t x, std::uint64_t y, const Located& to) {
    const MaterialCell source = view_.take_record(hooks_, tiles_, x, y);
    const MaterialCell target = to.chunk->take_record(hooks_, tiles_, to.x, to.y);
    view_.set_record(hooks_, tiles_, grid_, x, y, target);
    to.chunk->set_record(hooks_, tiles_, grid_, to.x, to.y, source);
}

void MaterialUpdateContext::swap_across(const Located& a, const Located& b) {
    const MaterialCell old_b = b.chunk->take_record(hooks_, tiles_, b.x, b.y);
    const MaterialCell old_a = a.chunk->take_record(hooks_, tiles_, a.x, a.y);
    a.chunk->set_record(hooks_, tiles_, grid_, a.x, a.y, old_b);
    b.chunk->set_record(hooks_, tiles_, grid_, b.x, b.y, old_a);
}

}  // namespace quarnelis::engine
