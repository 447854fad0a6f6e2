#pragma once

#include "engine/chacha_rng.hpp"
#include "engine/chunk_map.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_hooks.hpp"

#include <cstdint>
#include <memory>

namespace quarnelis::engine {

// The material chunks with what edits outside the tick need besides them: the generator
// for random materials and the hooks through which every edited cell reaches the tiles and
// the listeners. The controls, the player update and the renderer read and edit cells
// through it; the engine tick updates its chunks.
struct MaterialUpdater {
    ChunkMap<MaterialChunk> chunks;
    ChaCha12Rng rng;
    std::unique_ptr<MaterialHooks> hooks;

    // No chunks yet; the generator seeded from seed.
    MaterialUpdater(std::unique_ptr<MaterialHooks> hooks, std::uint64_t seed);
};

}  // namespace quarnelis::engine
