#pragma once

#include "engine/chunk_map.hpp"
#include "engine/noise.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/wall_chunk.hpp"

#include <cstdint>

namespace quarnelis::engine {

// The rows of the surface band: dirt topped with grass between air above and the deep
// ground below.
inline constexpr std::int64_t SURFACE_TOP = -128;
inline constexpr std::int64_t SURFACE_BOTTOM = 64;

// The threshold of solid ground and of stone in and above the surface band: 0.65 at
// y = 64, rising by 0.35 every 384 tiles upward. 32-bit floats throughout; the factor is
// 1 - 0.65 as a float (0.35000002), which is what the generated worlds were made with.
float surface_curve(std::int64_t y);

// The stone threshold below the band: 0.65 at y = 65 falling to 0.325 at y = 1089, and 0
// from y = 1090 on.
float deep_curve(std::int64_t y);

// True when the tile above (x, y) is Grass and a side neighbour is Grass with an Empty
// tile above it: the tile at (x, y) sits under the rim of a grass step. A tile whose chunk
// is missing is neither Grass nor Empty.
bool grass_corner_rule(const ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y);

// Fills new tile and wall chunks with terrain from five noise generators seeded with the
// world seed. Generating holds no state, so the same seed and the same order of chunks
// give the same world. A chunk reads the tiles of the chunks generated before it (the one
// above and the column to the left), so the order matters.
class WorldGen {
public:
    explicit WorldGen(std::uint64_t seed);

    // Inserts an all-zero tile and wall chunk for (chunk_x, chunk_y) and fills them
    // column by column, each column top to bottom. Every tile and wall is written with
    // set_tile / set_wall, so it and its neighbours (also in the adjacent chunks that
    // exist) are autotiled as they are written. Stops the program when the chunk exists.
    void generate_chunk(ChunkMap<TileChunk>& tiles, ChunkMap<WallChunk>& walls,
                        std::int32_t chunk_x, std::int32_t chunk_y) const;

    // What the noise makes of one position. stone is only worked out for solid ground,
    // the only place where it matters.
    struct Ground {
        bool air = false;  // above the surface line: no tile, no wall (band only)
        bool solid = false;
        bool stone = false;
    };

private:
    // surface_noise: N2 at the position's x (read only in the band).
    Ground ground_at(std::int64_t x, std::int64_t y, float surface_noise) const;

    // N0 and N1 shape the caves, N2 the surface line, N3 and N4 the stone deposits.
    FractalNoise n0_;
    FractalNoise n1_;
    FractalNoise n2_;
    FractalNoise n3_;
    FractalNoise n4_;
};

}  // namespace quarnelis::engine
