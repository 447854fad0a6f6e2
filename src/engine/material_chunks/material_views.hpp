#pragma once

#include "engine/chunk_map.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"

namespace quarnelis::engine {

// The per-tick raw views of all material chunks (key function material_chunk_key), with
// the tick-time hooks through which every cell change made through them is reported. Built
// once per tick before the material phases and dropped after them; the views stay valid
// while the material map is neither changed in shape nor moved, and the hooks must outlive
// them. The worker jobs of a phase share it read-only: nobody inserts during the phase.
struct MaterialViews {
    ChunkMap<UnsafeMaterialChunk> chunks;
    const TickMaterialHooks& hooks;

    // One view per chunk of source, under the chunk's own position; two chunks claiming
    // one position stop the program with "Tried to overwrite chunk ".
    MaterialViews(ChunkMap<MaterialChunk>& source, const TickMaterialHooks& hooks)
        : chunks(ChunkMap<UnsafeMaterialChunk>::make_unsafe(source)), hooks(hooks) {}
};

}  // namespace quarnelis::engine
