#pragma once

// A world for the engine's tests: the engine with its registry, tile, wall, material and
// fullness chunks, and a fullness listener like the client's that keeps the fullness grids
// up to date with edits made outside the tick. Also a busy world with every material and
// motion across chunk borders, and the recount that the fullness grids must equal.

#include "engine/chacha_rng.hpp"
#include "engine/core.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_kind.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/wall_chunk.hpp"
#include "engine/fullness.hpp"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace quarnelis::engine::testing {

using engine::FullnessCell;
using engine::FullnessChunk;
using engine::UnsafeFullnessChunk;

class EngineWorld {
public:
    explicit EngineWorld(std::initializer_list<ChunkPosition> positions, std::uint64_t seed = 7,
                         std::size_t quality = 1)
        : registry(SharedCell<ListenerRegistry>::make()),
          engine(registry, seed),
          fullness(SharedCell<ChunkMap<FullnessChunk>>::make(tile_chunk_key, 2)),
          fullness_size(engine::FULLNESS_SIZES[quality]),
          fullness_scale(engine::FULLNESS_SCALES[quality]) {
        for (const ChunkPosition position : positions) {
            engine.tiles.borrow_mut()->insert(position, TileChunk(position));
            engine.walls.borrow_mut()->insert(position, WallChunk(position));
            engine.updater.chunks.insert(position, MaterialChunk(position));
            fullness.borrow_mut()->insert(position,
                                          FullnessChunk(fullness_size, position.x, position.y));
        }
        registry.borrow_mut()->insert(
            &ListenerRegistry::material_changed_listeners,
            [fullness = fullness, scale = fullness_scale](
                std::int32_t chunk_x, std::int32_t chunk_y, std::uint64_t cell_x,
                std::uint64_t cell_y, std::int64_t, std::int64_t, MaterialChange change) {
                if (FullnessChunk* chunk = fullness.borrow_mut()->lookup({chunk_x, chunk_y})) {
                    chunk->on_material_change(engine::to_fullness_position(cell_x, scale),
                                              engine::to_fullness_position(cell_y, scale),
                                              change);
                }
            });
    }

    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    // One engine tick with fresh fullness views, as the client's main loop runs it.
    void tick() {
        auto grids = fullness.borrow_mut();
        engine.tick(registry, ChunkMap<UnsafeFullnessChunk>::make_unsafe(*grids), fullness_scale);
    }

    MaterialChunk& chunk_of(std::int64_t x, std::int64_t y) {
        return *engine.updater.chunks.get(x, y);
    }
    // The cell at a world position; its chunk must exist.
    MaterialCell& cell(std::int64_t x, std::int64_t y) {
        MaterialChunk& chunk = chunk_of(x, y);
        return chunk
            .cells[static_cast<std::size_t>((x - chunk.origin.x) + (y - chunk.origin.y) * 1024)];
    }

    // Edits outside the tick, as the controls make them.
    void set(std::int64_t x, std::int64_t y, Material material, bool keep_occupied = false) {
        MaterialChunk& chunk = chunk_of(x, y);
        chunk.set_material(*engine.updater.hooks, material,
                           static_cast<std::uint64_t>(x - chunk.origin.x),
                           static_cast<std::uint64_t>(y - chunk.origin.y), keep_occupied);
    }
    void remove(std::int64_t x, std::int64_t y) {
        MaterialChunk& chunk = chunk_of(x, y);
        chunk.remove_material(*engine.updater.hooks, static_cast<std::uint64_t>(x - chunk.origin.x),
                              static_cast<std::uint64_t>(y - chunk.origin.y));
    }
    void set_tile(std::int64_t x, std::int64_t y, TileKind kind) {
        engine::set_tile(*engine.tiles.borrow_mut(), kind, x, y);
    }
    Tile tile(std::int64_t x, std::int64_t y) { return *tile_at(*engine.tiles.borrow(), x, y); }

    SharedCell<ListenerRegistry> registry;
    Engine engine;
    SharedCell<ChunkMap<FullnessChunk>> fullness;
    std::uint64_t fullness_size;
    std::uint64_t fullness_scale;
};

// The fullness grid of a material chunk counted afresh from its cells, and whether every
// cell word is sound (state byte 0, 1 or 2, and a material tag where the cell is full).
struct Recount {
    std::vector<FullnessCell> cells;
    bool sound = true;
};

inline Recount recount_fullness(const MaterialChunk& chunk, std::uint64_t size,
                                std::uint64_t scale) {
    Recount recount{std::vector<FullnessCell>(size * size), true};
    for (std::uint64_t y = 0; y < 1024; ++y) {
        const std::uint64_t fy = engine::to_fullness_position(y, scale);
        const MaterialCell* row = chunk.cells.data() + 1024 * y;
        for (std::uint64_t x = 0; x < 1024; x += 2) {
            // Two cells per test: most of a chunk is empty.
            std::uint64_t pair;
            std::memcpy(&pair, row + x, sizeof(pair));
            if ((pair & 0xFF00'0000'FF00'0000ull) == 0x0200'0000'0200'0000ull) {
                continue;
            }
            for (std::uint64_t i = x; i < x + 2; ++i) {
                const MaterialCell cell = row[i];
                if (cell.state > MaterialCell::EMPTY_STATE ||
                    (!cell.is_empty() && static_cast<std::uint8_t>(cell.mat.tag) >= 15)) {
                    recount.sound = false;
                }
                if (!cell.is_empty()) {
                    engine::apply_material_change(
                        recount.cells[engine::to_fullness_position(i, scale) + fy * size],
                        MaterialChange::of(std::nullopt, cell.material()));
                }
            }
        }
    }
    return recount;
}

// A busy world over chunks (0, 0) to (1, 1): around the point where the four meet, tiles of
// every kind (some masked, with their mask cells) and about a third of the cells filled
// with every material, so that material falls, flows, burns and drifts across the chunk
// borders, acid eats tiles and fire eats wood.
inline void fill_busy_world(EngineWorld& world, std::uint64_t seed) {
    auto rng = ChaCha12Rng::seed_from_u64(seed);
    const auto below = [&rng](std::uint32_t n) { return rng.next_u32() % n; };
    constexpr std::int64_t CENTRE = 1024;
    // Tiles 124..131 x 120..131, the floor row solid.
    const TileKind kinds[] = {TileKind::Dirt, TileKind::Grass, TileKind::Wood, TileKind::Stone,
                              TileKind::Torch};
    for (std::int64_t ty = 120; ty < 132; ++ty) {
        for (std::int64_t tx = 124; tx < 132; ++tx) {
            if (ty == 131 || below(5) == 0) {
                world.set_tile(tx, ty, kinds[below(5)]);
            }
        }
    }
    // Filled before any material so that their mask cells are in place.
    auto& hooks = *world.engine.updater.hooks;
    for (std::int64_t ty = 120; ty < 132; ++ty) {
        for (std::int64_t tx = 124; tx < 132; ++tx) {
            if (below(3) == 0) {
                hooks.mask_tile(world.chunk_of(8 * tx, 8 * ty), world.engine.updater.rng, tx, ty);
            }
        }
    }
    const Material extra[] = {Material{MaterialTag::MaskKeep},
                              Material{MaterialTag::FlammableMaskKeep}, Material::fire({2, 40}),
                              Material::fire_spark({1}, 2), Material::smoke({-3}, 90)};
    for (std::int64_t y = CENTRE - 96; y < CENTRE + 48; ++y) {
        for (std::int64_t x = CENTRE - 64; x < CENTRE + 64; ++x) {
            if (below(3) != 0) {
                continue;
            }
            const std::uint32_t pick = below(16);
            const Material material = pick < 11
                                          ? random_material(static_cast<MaterialKind>(pick), rng)
                                          : extra[pick - 11];
            world.set(x, y, material, true);
        }
    }
}

}  // namespace quarnelis::engine::testing
