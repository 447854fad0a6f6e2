#include "engine/world_gen.hpp"

#include "engine/autotile.hpp"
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

// The tile or wall map seen through the last chunk found. The autotiling and the grass
// rules read the neighbours of the position being generated, nearly always in its own
// chunk, so most reads skip the map lookup. Every chunk is inserted before a cache is
// made, so the chunk pointer it keeps stays valid.
template <typename Chunk>
class ChunkCache {
public:
    explicit ChunkCache(ChunkMap<Chunk>& map) : map_(map) {}

    // The chunk of a world tile position, and the index of the position in it.
    Chunk* find(std::int64_t x, std::int64_t y, std::size_t& index) {
        const ChunkPosition key = tile_chunk_key(x, y);  // the key function of these maps
        if (!valid_ || key != key_) {
            refill(key);
        }
        if (chunk_ != nullptr) {
            index = static_cast<std::size_t>((x - chunk_->origin.x) +
                                             TILE_CHUNK_SIZE * (y - chunk_->origin.y));
        }
        return chunk_;
    }

private:
    [[gnu::noinline]] void refill(ChunkPosition key) {
        key_ = key;
        chunk_ = map_.lookup(key);
        valid_ = true;
    }

    ChunkMap<Chunk>& map_;
    ChunkPosition key_;
    Chunk* chunk_ = nullptr;
    bool valid_ = false;
};

using TileCache = ChunkCache<TileChunk>;
using WallCache = ChunkCache<WallChunk>;

// The accessors through which the autotiling rules read and write.
[[gnu::always_inline]] inline Tile* tile_at(TileCache& tiles, std::int64_t x, std::int64_t y) {
    std::size_t index = 0;
    TileChunk* chunk = tiles.find(x, y, index);
    return chunk == nullptr ? nullptr : &chunk->tiles[index];
}

[[gnu::always_inline]] inline Wall* wall_at(WallCache& walls, std::int64_t x, std::int64_t y) {
    std::size_t index = 0;
    WallChunk* chunk = walls.find(x, y, index);
    return chunk == nullptr ? nullptr : &chunk->walls[index];
}

template <typename Map>
bool has_kind(Map& tiles, std::int64_t x, std::int64_t y, TileKind kind) {
    const Tile* tile = tile_at(tiles, x, y);
    return tile != nullptr && tile->tile_type.kind == kind;
}

template <typename Map>
bool corner_rule(Map& tiles, std::int64_t x, std::int64_t y) {
    if (!has_kind(tiles, x, y - 1, TileKind::Grass)) {
        return false;
    }
    return (has_kind(tiles, x - 1, y, TileKind::Grass) &&
            has_kind(tiles, x - 1, y - 1, TileKind::Empty)) ||
           (has_kind(tiles, x + 1, y, TileKind::Grass) &&
            has_kind(tiles, x + 1, y - 1, TileKind::Empty));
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
    return corner_rule(tiles, x, y);
}

WorldGen::WorldGen(std::uint64_t seed)
    : n0_(seed, settings(FractalType::RidgedMulti, 3, 1.0f)),
      n1_(seed, settings(FractalType::Fbm, 6, 10.0f)),
      n2_(seed, settings(FractalType::Fbm, 6, 1.0f)),
      n3_(seed, settings(FractalType::RidgedMulti, 3, 3.0f)),
      n4_(seed, settings(FractalType::Fbm, 6, 10.0f)) {}

namespace {

// Writes one position of the terrain; the tile above and the column to the left are
// already written.
void fill_position(TileCache& tiles, WallCache& walls, std::int64_t x, std::int64_t y,
                   WorldGen::Ground ground) {
    if (ground.air) {
        return;
    }
    if (!in_surface_band(y)) {
        if (ground.solid) {
            autotile::set_tile(tiles, ground.stone ? TileKind::Stone : TileKind::Dirt, x, y);
        }
        autotile::set_wall(walls, 1, x, y);
        return;
    }
    if (!ground.solid) {
        autotile::set_wall(walls, 1, x, y);  // a cave
        return;
    }
    TileKind kind = TileKind::Dirt;
    if (ground.stone) {
        kind = TileKind::Stone;
    } else {
        // The surface: the tile above was written one step earlier, a missing one is not
        // Empty.
        const Tile* above = tile_at(tiles, x, y - 1);
        if ((above != nullptr && above->tile_type.kind == TileKind::Empty) ||
            corner_rule(tiles, x, y)) {
            kind = TileKind::Grass;
        }
    }
    autotile::set_tile(tiles, kind, x, y);
    // Grass wraps over the upper edge of a step down to the right: the tile under the
    // rim, written one column earlier as Dirt, turns Grass.
    if (kind == TileKind::Grass && has_kind(tiles, x - 1, y, TileKind::Dirt) &&
        corner_rule(tiles, x - 1, y)) {
        autotile::set_tile(tiles, TileKind::Grass, x - 1, y);
    }
    if (ground.stone) {
        autotile::set_wall(walls, 1, x, y);
    }
}

}  // namespace

void WorldGen::generate_chunk(ChunkMap<TileChunk>& tiles, ChunkMap<WallChunk>& walls,
                              std::int32_t chunk_x, std::int32_t chunk_y) const {
    const ChunkPosition position{chunk_x, chunk_y};
    tiles.insert(position, TileChunk(position));
    walls.insert(position, WallChunk(position));
    TileCache tile_cache(tiles);
    WallCache wall_cache(walls);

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
            fill_position(tile_cache, wall_cache, x, y, ground_at(x, y, surface_noise));
        }
    }
}

WorldGen::Ground WorldGen::ground_at(std::int64_t x, std::int64_t y, float surface_noise) const {
    const float nx = static_cast<float>(x) * NOISE_UNIT;
    const float ny = static_cast<float>(y) * NOISE_UNIT;
    float solid_threshold = 0.0f;
    float stone_threshold = 0.0f;
    if (in_surface_band(y)) {
        const float t = surface_noise * 0.5f + static_cast<float>(y + 128) * 0.00390625f;
        if (!(t > 0.3f)) {
            return {.air = true};
        }
        solid_threshold = surface_curve(y);
        stone_threshold = solid_threshold;
    } else if (y > SURFACE_BOTTOM) {
        solid_threshold = DEEP_SOLID_THRESHOLD;
        stone_threshold = deep_curve(y);
    } else {
        solid_threshold = surface_curve(y);
        stone_threshold = solid_threshold;
    }
    Ground ground;
    ground.solid =
        solid_threshold >= n0_.value(nx, ny) * 0.5f + 0.5f + n1_.value(nx, ny) * 0.25f;
    if (ground.solid) {
        ground.stone =
            n3_.value(nx, ny) * 0.5f + 0.5f + n4_.value(nx, ny) * 0.25f > stone_threshold;
    }
    return ground;
}

}  // namespace quarnelis::engine
