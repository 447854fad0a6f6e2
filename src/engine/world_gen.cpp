#include "engine/world_gen.hpp"

#include "engine/tile.hpp"

namespace quarnelis::engine {

namespace {

// Noise coordinates are chunks: a tile is 1 / 128.
constexpr float NOISE_UNIT = 0.0078125f;

// Below the band the ground is solid wherever the cave noise stays under this.
constexpr float DEEP_SOLID_THRESHOLD = 0.65f;

FractalSettings settings(FractalType type, int octaves, float frequency) {
    FractalSettings s;
    s.fractal_type = type;
    s.octaves = octaves;
    s.frequency = frequency;
    s.lacunarity = 2.0f;
    s.gain = 0.5f;
    return s;
}

bool has_kind(const ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y, TileKind kind) {
    const Tile* tile = tile_at(tiles, x, y);
    return tile != nullptr && tile->tile_type.kind == kind;
}

bool in_surface_band(std::int64_t y) { return y >= SURFACE_TOP && y <= SURFACE_BOTTOM; }

}  // namespace

float surface_curve(std::int64_t y) {
    constexpr float FACTOR = 1.0f - 0.65f;
    return static_cast<float>(64 - y) / 384.0f * FACTOR + 0.65f;
}

float deep_curve(std::int64_t y) {
    if (y >= 1090) {
        return 0.0f;
    }
    return 0.65f + static_cast<float>(y - 65) * (-1.0f / 2048.0f) * 0.65f;
}

bool grass_corner_rule(const ChunkMap<TileChunk>& tiles, std::int64_t x, std::int64_t y) {
    if (!has_kind(tiles, x, y - 1, TileKind::Grass)) {
        return false;
    }
    return (has_kind(tiles, x - 1, y, TileKind::Grass) &&
            has_kind(tiles, x - 1, y - 1, TileKind::Empty)) ||
           (has_kind(tiles, x + 1, y, TileKind::Grass) &&
            has_kind(tiles, x + 1, y - 1, TileKind::Empty));
}

WorldGen::WorldGen(std::uint64_t seed)
    : n0_(seed, settings(FractalType::RidgedMulti, 3, 1.0f)),
      n1_(seed, settings(FractalType::Fbm, 6, 10.0f)),
      n2_(seed, settings(FractalType::Fbm, 6, 1.0f)),
      n3_(seed, settings(FractalType::RidgedMulti, 3, 3.0f)),
      n4_(seed, settings(FractalType::Fbm, 6, 10.0f)) {}

void WorldGen::generate_chunk(ChunkMap<TileChunk>& tiles, ChunkMap<WallChunk>& walls,
                              std::int32_t chunk_x, std::int32_t chunk_y) const {
    const ChunkPosition position{chunk_x, chunk_y};
    tiles.insert(position, TileChunk(position));
    walls.insert(position, WallChunk(position));

    const std::int64_t x0 = std::int64_t{chunk_x} * TILE_CHUNK_SIZE;
    const std::int64_t y0 = std::int64_t{chunk_y} * TILE_CHUNK_SIZE;
    const bool touches_band = y0 <= SURFACE_BOTTOM && y0 + TILE_CHUNK_SIZE - 1 >= SURFACE_TOP;
    // Columns left to right, each top to bottom: the surface rules read the tile above,
    // written one step earlier, and the column to the left, already complete.
    for (std::int64_t x = x0; x < x0 + TILE_CHUNK_SIZE; ++x) {
        // The surface line depends on x alone.
        const float surface_noise =
            touches_band ? n2_.value(static_cast<float>(x) * NOISE_UNIT, 0.0f) : 0.0f;
        for (std::int64_t y = y0; y < y0 + TILE_CHUNK_SIZE; ++y) {
            generate_position(tiles, walls, x, y, surface_noise);
        }
    }
}

void WorldGen::generate_position(ChunkMap<TileChunk>& tiles, ChunkMap<WallChunk>& walls,
                                 std::int64_t x, std::int64_t y, float surface_noise) const {
    const float nx = static_cast<float>(x) * NOISE_UNIT;
    const float ny = static_cast<float>(y) * NOISE_UNIT;

    if (!in_surface_band(y)) {
        const float stone_threshold = y > SURFACE_BOTTOM ? deep_curve(y) : surface_curve(y);
        const float solid_threshold = y > SURFACE_BOTTOM ? DEEP_SOLID_THRESHOLD : surface_curve(y);
        const bool stone =
            n3_.value(nx, ny) * 0.5f + 0.5f + n4_.value(nx, ny) * 0.25f > stone_threshold;
        const bool solid =
            solid_threshold >= n0_.value(nx, ny) * 0.5f + 0.5f + n1_.value(nx, ny) * 0.25f;
        if (solid) {
            set_tile(tiles, stone ? TileKind::Stone : TileKind::Dirt, x, y);
        }
        set_wall(walls, 1, x, y);
        return;
    }

    const float t = surface_noise * 0.5f + static_cast<float>(y + 128) * 0.00390625f;
    if (!(t > 0.3f)) {
        return;  // air
    }
    const Tile* above = tile_at(tiles, x, y - 1);
    TileKind kind = (above != nullptr && above->tile_type.kind == TileKind::Empty) ||
                            grass_corner_rule(tiles, x, y)
                        ? TileKind::Grass
                        : TileKind::Dirt;
    const float threshold = surface_curve(y);
    const bool stone = n3_.value(nx, ny) * 0.5f + 0.5f + n4_.value(nx, ny) * 0.25f > threshold;
    if (stone) {
        kind = TileKind::Stone;
    }
    const bool solid = threshold >= n0_.value(nx, ny) * 0.5f + 0.5f + n1_.value(nx, ny) * 0.25f;
    if (!solid) {
        set_wall(walls, 1, x, y);  // a cave
        return;
    }
    set_tile(tiles, kind, x, y);
    // Grass wraps over the upper edge of a step down to the right: the tile under the
    // rim, written one column earlier as Dirt, turns Grass.
    if (kind == TileKind::Grass && has_kind(tiles, x - 1, y, TileKind::Dirt) &&
        grass_corner_rule(tiles, x - 1, y)) {
        set_tile(tiles, TileKind::Grass, x - 1, y);
    }
    if (stone) {
        set_wall(walls, 1, x, y);
    }
}

}  // namespace quarnelis::engine
