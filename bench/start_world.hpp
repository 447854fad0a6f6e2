#pragma once

#include "engine/chunk_map.hpp"
#include "engine/fullness.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/wall_chunk.hpp"
#include "engine/world_gen.hpp"

#include <cstdint>

namespace quarnelis::engine::bench {

// The world the program starts in: chunks -1 to 3 on both axes generated from the start-up
// seed, each with an empty material chunk and a zeroed fullness chunk of the quality's size.
struct StartWorld {
    static constexpr std::uint64_t SEED = 1251252;
    static constexpr std::int32_t FIRST_CHUNK = -1;
    static constexpr std::int32_t LAST_CHUNK = 3;

    explicit StartWorld(std::uint8_t quality = 1) {
        const WorldGen world_gen(SEED);
        for (std::int32_t x = FIRST_CHUNK; x <= LAST_CHUNK; ++x) {
            for (std::int32_t y = FIRST_CHUNK; y <= LAST_CHUNK; ++y) {
                world_gen.generate_chunk(tiles, walls, x, y);
                materials.insert({x, y}, MaterialChunk({x, y}));
                fullness.insert({x, y}, FullnessChunk(FULLNESS_SIZES[quality], x, y));
            }
        }
    }

    ChunkMap<TileChunk> tiles{tile_chunk_key};
    ChunkMap<WallChunk> walls{tile_chunk_key};
    ChunkMap<MaterialChunk> materials{material_chunk_key};
    FullnessMap fullness{tile_chunk_key};
};

}  // namespace quarnelis::engine::bench
