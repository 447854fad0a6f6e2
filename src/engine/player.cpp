#include "engine/player.hpp"

#include "engine/chunk_material_position.hpp"
#include "engine/fatal.hpp"
#include "engine/print_line.hpp"
#include "engine/saturating_cast.hpp"
#include "engine/world_tile_position.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace quarnelis::engine {

namespace {

constexpr double GRAVITY = 0.1;
// Gravity applies while the speed is at most this, so the speed never exceeds 20.1.
constexpr double TERMINAL_SPEED = 20.0;
constexpr double JUMP_SPEED = -6.0;
constexpr double HOP_SPEED = -2.7;
constexpr double WALK_STEP = 3.0;
// The landing and step searches try offsets 0 to 32 pixels.
constexpr int SEARCH_RANGE = 32;

constexpr std::array<bool, 15> BLOCKING = [] {
    std::array<bool, 15> blocking{};
    for (MaterialTag tag : {MaterialTag::Sand1, MaterialTag::Sand2, MaterialTag::Sand3,
                            MaterialTag::Dirt1, MaterialTag::Dirt2, MaterialTag::Dirt3,
                            MaterialTag::Stone, MaterialTag::MaskKeep,
                            MaterialTag::FlammableMaskKeep, MaterialTag::Smoke}) {
        blocking[static_cast<std::size_t>(tag)] = true;
    }
    return blocking;
}();

std::int64_t floor_to_int(double value) { return saturating_cast<std::int64_t>(std::floor(value)); }

// Tests points against the tile map and the material chunks. A body spans at most 2 x 2
// chunks of either kind, so it keeps the chunk of the last point (found or missing) and
// looks up the map only when a point falls into another chunk.
class Probe {
public:
    Probe(const ChunkMap<TileChunk>& tiles, const ChunkMap<MaterialChunk>& materials)
        : tiles_(tiles), materials_(materials) {}

    std::optional<Blocker> at(double px, double py) {
        return at_cell(floor_to_int(px * 0.03125), floor_to_int(py * 0.03125),
                       floor_to_int(px * 0.25), floor_to_int(py * 0.25));
    }

    // The first blocked point of body rows first_row to last_row (inclusive) at (x, y).
    // The points of a column share their x, so its tile and cell column are computed once.
    std::optional<Blocker> rows(double x, double y, int first_row, int last_row) {
        std::array<std::int64_t, PLAYER_WIDTH> tile_x;
        std::array<std::int64_t, PLAYER_WIDTH> cell_x;
        for (int i = 0; i < PLAYER_WIDTH; ++i) {
            const double px = x + i;
            tile_x[i] = floor_to_int(px * 0.03125);
            cell_x[i] = floor_to_int(px * 0.25);
        }
        for (int j = first_row; j <= last_row; ++j) {
            const double py = y + j;
            const std::int64_t tile_y = floor_to_int(py * 0.03125);
            const std::int64_t cell_y = floor_to_int(py * 0.25);
            for (int i = 0; i < PLAYER_WIDTH; ++i) {
                if (const auto blocker = at_cell(tile_x[i], tile_y, cell_x[i], cell_y)) {
                    return blocker;
                }
            }
        }
        return std::nullopt;
    }

    std::optional<Blocker> body(double x, double y) { return rows(x, y, 0, PLAYER_HEIGHT - 1); }
    std::optional<Blocker> upper_half(double x, double y) {
        return rows(x, y, 0, PLAYER_UPPER_ROWS - 1);
    }
    std::optional<Blocker> lower_half(double x, double y) {
        return rows(x, y, PLAYER_UPPER_ROWS, PLAYER_HEIGHT - 1);
    }

private:
    // The point in tile (tile_x, tile_y) and material cell (cell_x, cell_y).
    std::optional<Blocker> at_cell(std::int64_t tile_x, std::int64_t tile_y, std::int64_t cell_x,
                                   std::int64_t cell_y) {
        if (const Tile* tile = find_tile(tile_x, tile_y)) {
            const TileKind kind = tile->tile_type.kind;
            if (kind != TileKind::Empty && kind != TileKind::Torch) {
                return Blocker::Tile;
            }
        }
        const MaterialCell* cell = find_cell(cell_x, cell_y);
        if (cell != nullptr && !cell->is_empty() && material_blocks(cell->mat.tag)) {
            return Blocker::Material;
        }
        return std::nullopt;
    }

    const Tile* find_tile(std::int64_t x, std::int64_t y) {
        // The tile map's key function.
        const ChunkPosition key = tile_chunk_key(x, y);
        if (!has_tile_chunk_ || key != tile_key_) {
            tile_key_ = key;
            tile_chunk_ = tiles_.lookup(key);
            has_tile_chunk_ = true;
        }
        if (tile_chunk_ == nullptr) {
            return nullptr;
        }
        // Positions so far out that their chunk key wraps land in a chunk that does not
        // cover them; they have no tile.
        const auto lx = static_cast<std::uint64_t>(x - tile_chunk_->origin.x);
        const auto ly = static_cast<std::uint64_t>(y - tile_chunk_->origin.y);
        if (lx >= TILE_CHUNK_SIZE || ly >= TILE_CHUNK_SIZE) {
            return nullptr;
        }
        return &tile_chunk_->tiles[lx + TILE_CHUNK_SIZE * ly];
    }

    const MaterialCell* find_cell(std::int64_t x, std::int64_t y) {
        const ChunkPosition key = material_chunk_key(x, y);
        if (!has_material_chunk_ || key != material_key_) {
            material_key_ = key;
            material_chunk_ = materials_.lookup(key);
            has_material_chunk_ = true;
        }
        if (material_chunk_ == nullptr) {
            return nullptr;
        }
        const auto lx = static_cast<std::uint64_t>(x - material_chunk_->origin.x);
        const auto ly = static_cast<std::uint64_t>(y - material_chunk_->origin.y);
        if (lx >= MATERIAL_CHUNK_SIZE || ly >= MATERIAL_CHUNK_SIZE) {
            return nullptr;
        }
        return &material_chunk_->cells[lx + MATERIAL_CHUNK_SIZE * ly];
    }

    const ChunkMap<TileChunk>& tiles_;
    const ChunkMap<MaterialChunk>& materials_;
    ChunkPosition tile_key_;
    const TileChunk* tile_chunk_ = nullptr;
    bool has_tile_chunk_ = false;
    ChunkPosition material_key_;
    const MaterialChunk* material_chunk_ = nullptr;
    bool has_material_chunk_ = false;
};

}  // namespace

bool material_blocks(MaterialTag tag) {
    const auto index = static_cast<std::size_t>(tag);
    return index < BLOCKING.size() && BLOCKING[index];
}

std::optional<Blocker> colliding_at(double px, double py, const ChunkMap<TileChunk>& tiles,
                                    const ChunkMap<MaterialChunk>& materials) {
    return Probe(tiles, materials).at(px, py);
}

std::optional<Blocker> any_colliding(WorldPosition position,
                                     const ChunkMap<TileChunk>& world_tiles,
                                     const ChunkMap<MaterialChunk>& materials) {
    return Probe(world_tiles, materials).body(position.x, position.y);
}

void Player::update(const ChunkMap<TileChunk>& tiles, const ChunkMap<MaterialChunk>& materials) {
    Probe probe(tiles, materials);
    double x = position.x;
    double y = position.y;
    bool grounded = false;

    // Puts the body one pixel above the first blocked offset below y0 (which is y0 - 1
    // when the body is already inside something: it is pushed out one pixel per step).
    auto land = [&](double y0) {
        y = y0;
        for (int i = 0; i <= SEARCH_RANGE; ++i) {
            if (probe.body(x, y0 + i)) {
                y = y0 + i - 1;
                break;
            }
        }
        grounded = true;
        if (jump) {
            velocity_y = JUMP_SPEED;
        }
    };

    if (velocity_y <= TERMINAL_SPEED) {
        velocity_y += GRAVITY;
    }
    const double next_y = y + velocity_y;
    if (next_y == y) {
        // The speed is too small to move the body: look one pixel down for ground.
        if (probe.lower_half(x, y + 1.0)) {
            velocity_y = 0.0;
            land(y);
        }
    } else {
        const bool upper = probe.upper_half(x, next_y).has_value();
        const bool lower = probe.lower_half(x, next_y).has_value();
        if (!upper && !lower) {
            y = next_y;
        } else {
            velocity_y = 0.0;
            if (lower) {
                land(y);
            } else {
                // Head bump: the top edge goes to the top of the tile row below next_y.
                // In floats, so that a saturated row cannot overflow.
                const double row = static_cast<double>(floor_to_int(next_y * 0.03125));
                y = (row + 1.0) * static_cast<double>(TILE_PIXELS);
            }
        }
    }

    if (left || right) {
        const double next_x = x + (left ? -WALK_STEP : WALK_STEP);
        const std::optional<Blocker> blocker = probe.body(next_x, y);
        if (!blocker) {
            x = next_x;
        } else if (grounded) {
            // Look for the lowest free place above the obstacle, up to 32 pixels.
            for (int i = 0; i <= SEARCH_RANGE; ++i) {
                const WorldPosition free_position{next_x, y - i};
                if (probe.body(free_position.x, free_position.y)) {
                    continue;
                }
                print_line("{} {}", WorldPosition{x, y}, free_position);
                if (*blocker == Blocker::Material) {
                    x = free_position.x;
                    y = free_position.y;
                    print_line("Moved");
                    if (any_colliding(free_position, tiles, materials)) {
                        fatal("assertion failed: !any_colliding(free_position, world_tiles, "
                              "materials)");
                    }
                } else {
                    velocity_y = HOP_SPEED;
                }
                break;
            }
        }
    }

    position = {x, y};
    on_ground = grounded;
}

}  // namespace quarnelis::engine
