#pragma once

// The named worlds that bench/engine_bench ticks, built the same way wherever they are used:
// the engine's tests pin what each looks like after a number of ticks.

#include "engine/core.hpp"
#include "engine/fullness.hpp"
#include "engine/material_chunks/material_kind.hpp"
#include "engine/unsafe_tile_chunk.hpp"

#include <cstdint>
#include <memory>

namespace quarnelis::engine::bench {

// The engine with its chunks and the client's fullness grids and listener, as the client
// builds them (quality 1), over the square of chunks first_chunk..last_chunk on both axes.
struct EngineScene {
    static constexpr std::size_t QUALITY = 1;

    SharedCell<ListenerRegistry> registry = SharedCell<ListenerRegistry>::make();
    Engine engine{registry, 1251252};
    SharedCell<ChunkMap<FullnessChunk>> fullness =
        SharedCell<ChunkMap<FullnessChunk>>::make(tile_chunk_key, 2);
    std::uint64_t scale = FULLNESS_SCALES[QUALITY];
    ChaCha12Rng rng = ChaCha12Rng::seed_from_u64(17);
    std::int32_t first_chunk;
    std::int32_t last_chunk;
    // Cells of materials that have a rule, as built.
    std::uint64_t moving_cells = 0;

    EngineScene(std::int32_t first_chunk, std::int32_t last_chunk)
        : first_chunk(first_chunk), last_chunk(last_chunk) {
        for (std::int32_t cy = first_chunk; cy <= last_chunk; ++cy) {
            for (std::int32_t cx = first_chunk; cx <= last_chunk; ++cx) {
                const ChunkPosition position{cx, cy};
                engine.tiles.borrow_mut()->insert(position, TileChunk(position));
                engine.walls.borrow_mut()->insert(position, WallChunk(position));
                engine.updater.chunks.insert(position, MaterialChunk(position));
                fullness.borrow_mut()->insert(
                    position, FullnessChunk(FULLNESS_SIZES[QUALITY], position.x, position.y));
            }
        }
        registry.borrow_mut()->insert(
            &ListenerRegistry::material_changed_listeners,
            [fullness = fullness, scale = scale](std::int32_t chunk_x, std::int32_t chunk_y,
                                                 std::uint64_t x, std::uint64_t y, std::int64_t,
                                                 std::int64_t, MaterialChange change) {
                if (FullnessChunk* chunk = fullness.borrow_mut()->lookup({chunk_x, chunk_y})) {
                    chunk->on_material_change(to_fullness_position(x, scale),
                                              to_fullness_position(y, scale), change);
                }
            });
    }

    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    void tick() {
        auto grids = fullness.borrow_mut();
        engine.tick(registry, ChunkMap<UnsafeFullnessChunk>::make_unsafe(*grids), scale);
    }

    // An edit as the controls make it; counts the cell when its material moves.
    void put(std::int64_t x, std::int64_t y, Material material) {
        MaterialChunk& chunk = *engine.updater.chunks.get(x, y);
        const auto lx = static_cast<std::uint64_t>(x - chunk.origin.x);
        const auto ly = static_cast<std::uint64_t>(y - chunk.origin.y);
        if (chunk.cells[lx + 1024 * ly].is_empty() && material.tag != MaterialTag::Stone &&
            material.tag != MaterialTag::MaskKeep &&
            material.tag != MaterialTag::FlammableMaskKeep) {
            ++moving_cells;
        }
        chunk.set_material(*engine.updater.hooks, material, lx, ly, false);
    }
    void put(std::int64_t x, std::int64_t y, MaterialKind kind) {
        put(x, y, random_material(kind, rng));
    }
    void tile(std::int64_t x, std::int64_t y, TileKind kind) {
        set_tile(*engine.tiles.borrow_mut(), kind, x, y);
    }
    bool one_in(std::uint32_t n) { return rng.next_u32() % n == 0; }
};

// One chunk whose upper half is sand over an empty lower half.
inline std::unique_ptr<EngineScene> sand_fall() {
    auto scene = std::make_unique<EngineScene>(0, 0);
    for (std::int64_t y = 0; y < 512; ++y) {
        for (std::int64_t x = 0; x < 1024; ++x) {
            scene->put(x, y, MaterialKind::Sand);
        }
    }
    return scene;
}

// A stone basin with its water piled up against the left wall.
inline std::unique_ptr<EngineScene> water_pool() {
    auto scene = std::make_unique<EngineScene>(0, 0);
    for (std::int64_t tx = 20; tx <= 108; ++tx) {
        scene->tile(tx, 100, TileKind::Stone);
    }
    for (std::int64_t ty = 60; ty < 100; ++ty) {
        scene->tile(20, ty, TileKind::Stone);
        scene->tile(108, ty, TileKind::Stone);
    }
    for (std::int64_t y = 70 * 8; y < 100 * 8; ++y) {
        for (std::int64_t x = 21 * 8; x < 64 * 8; ++x) {
            scene->put(x, y, MaterialKind::Water);
        }
    }
    return scene;
}

// A methane cloud lit at its left edge, beside a wall of wooden tiles.
inline std::unique_ptr<EngineScene> fire_methane() {
    auto scene = std::make_unique<EngineScene>(0, 0);
    for (std::int64_t ty = 40; ty < 90; ++ty) {
        for (std::int64_t tx = 60; tx < 64; ++tx) {
            scene->tile(tx, ty, TileKind::Wood);
        }
    }
    for (std::int64_t y = 400; y < 640; ++y) {
        for (std::int64_t x = 200; x < 480; ++x) {
            if (!scene->one_in(4)) {
                scene->put(x, y, MaterialKind::Methane);
            }
        }
    }
    for (std::int64_t y = 600; y < 640; ++y) {
        scene->put(199, y, Material::fire({30, 40}));
    }
    return scene;
}

// 4 x 4 chunks, a quarter of their cells filled with every moving material.
inline std::unique_ptr<EngineScene> mixed_16_chunks() {
    auto scene = std::make_unique<EngineScene>(0, 3);
    const MaterialKind kinds[] = {
        MaterialKind::Sand,  MaterialKind::Dirt,      MaterialKind::Water, MaterialKind::Methane,
        MaterialKind::Smoke, MaterialKind::FireSpark, MaterialKind::Acid,  MaterialKind::Fire};
    for (std::int64_t y = 0; y < 4096; ++y) {
        for (std::int64_t x = 0; x < 4096; ++x) {
            const std::uint32_t pick = scene->rng.next_u32();
            if (pick % 4 == 0) {
                scene->put(x, y, kinds[(pick >> 8) % 8]);
            }
        }
    }
    return scene;
}

// The 25 chunks of a new world with no active block.
inline std::unique_ptr<EngineScene> idle_world() { return std::make_unique<EngineScene>(-1, 3); }

// A scene by name, with the ticks each benchmark run times.
struct SceneRecipe {
    const char* name;
    std::unique_ptr<EngineScene> (*build)();
    std::int64_t ticks;
};

inline constexpr SceneRecipe ENGINE_SCENES[] = {
    {"sand_fall", sand_fall, 200},       {"water_pool", water_pool, 500},
    {"fire_methane", fire_methane, 300}, {"mixed_16_chunks", mixed_16_chunks, 40},
    {"idle_world", idle_world, 5000},
};

}  // namespace quarnelis::engine::bench
