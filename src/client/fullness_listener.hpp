#pragma once

#include "engine/chunk_map.hpp"
#include "engine/material_chunks/material.hpp"
#include "engine/shared_cell.hpp"
#include "engine/fullness.hpp"

#include <cstdint>

namespace quarnelis::client {

using engine::FullnessMap;

// Keeps the fullness map up to date with the material edits made outside the engine tick
// (during the tick the engine writes the fullness grids itself). Lives in the registry's
// material_changed_listeners.
struct FullnessListener {
    SharedCell<FullnessMap> fullness;
    std::uint64_t scale;  // the entry of FULLNESS_SCALES for the quality: 1, 2 or 4

    void operator()(std::int32_t chunk_x, std::int32_t chunk_y, std::uint64_t cell_x,
                    std::uint64_t cell_y, std::int64_t world_x, std::int64_t world_y,
                    engine::MaterialChange change) const;
};

}  // namespace quarnelis::client
