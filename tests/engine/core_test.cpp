#include "engine/core.hpp"

#include "engine/tick_time_material_hooks.hpp"
#include "engine/unsafe_tile_chunk.hpp"

#include "engine_world.hpp"

#include "bench/engine_scene.hpp"

#include <gtest/gtest.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace quarnelis::engine {
namespace {

using engine::UnsafeFullnessChunk;
using testing::EngineWorld;

const Material SAND{MaterialTag::Sand1};

// Where the only cell of one material is, in a chunk.
std::optional<std::pair<std::uint64_t, std::uint64_t>> find(const MaterialChunk& chunk,
                                                            MaterialTag tag) {
    for (std::uint64_t i = 0; i < chunk.cells.size(); ++i) {
        if (!chunk.cells[i].is_empty() && chunk.cells[i].mat.tag == tag) {
            return std::pair{i % 1024, i / 1024};
        }
    }
    return std::nullopt;
}

TEST(EngineTest, NewEngine) {
    auto registry = SharedCell<ListenerRegistry>::make();
    Engine engine(registry, 1251252);
    EXPECT_EQ(engine.ticks, 0u);
    EXPECT_TRUE(engine.tiles.borrow()->empty());
    EXPECT_TRUE(engine.walls.borrow()->empty());
    EXPECT_TRUE(engine.updater.chunks.empty());
    // The hooks keep the only other handles to the registry and the tile map.
    EXPECT_EQ(registry.handle_count(), 2u);
    EXPECT_EQ(engine.tiles.handle_count(), 2u);
    auto expected = ChaCha12Rng::seed_from_u64(1251252);
    EXPECT_EQ(engine.updater.rng.next_u64(), expected.next_u64());
    const std::vector<std::string> names = {
        engine.make_unsafe_tiles.name,
        engine.make_unsafe_hooks.name,
        engine.update_counters.gather_active.name,
        engine.update_counters.make_unsafe_chunks.name,
        engine.update_counters.produce_element_list.name,
        engine.update_counters.produce_buckets.name,
        engine.update_counters.iter_buckets.name,
        engine.update_counters.apply_to_real.name,
    };
    EXPECT_EQ(names, (std::vector<std::string>{"MakeUnsafeTiles", "MakeUnsafeHooks", "GatherActive",
                                               "MakeUnsafeChunks", "ProduceElementList",
                                               "ProduceBuckets", "IterBuckets", "ApplyToReal"}));
}

TEST(EngineTest, FirstTickRunsAsTickOne) {
    // Smoke thins on ticks that are multiples of 3: a smoke cell keeps its density through
    // ticks 1 and 2 and loses one on tick 3.
    EngineWorld world({{0, 0}});
    world.set(100, 100, Material::smoke({0}, 50));
    const auto density = [&world] {
        const auto at = find(world.chunk_of(0, 0), MaterialTag::Smoke);
        return world
            .cell(static_cast<std::int64_t>(at->first), static_cast<std::int64_t>(at->second))
            .mat.payload2;
    };
    world.tick();
    EXPECT_EQ(world.engine.ticks, 1u);
    EXPECT_EQ(density(), 50);
    world.tick();
    EXPECT_EQ(density(), 50);
    world.tick();
    EXPECT_EQ(density(), 49);
}

TEST(EngineTest, DeferredActionsRunOnceInOrderAtTheEnd) {
    EngineWorld world({{0, 0}});
    world.set(10, 10, SAND);
    std::vector<std::string> ran;
    {
        auto registry = world.registry.borrow_mut();
        registry->deferred_actions.push_back([&](MaterialUpdater& updater) {
            // The material update has run: the sand has left its cell.
            EXPECT_EQ(&updater, &world.engine.updater);
            EXPECT_TRUE(world.cell(10, 10).is_empty());
            ran.push_back("first");
            world.registry.borrow_mut()->deferred_actions.push_back(
                [&](MaterialUpdater&) { ran.push_back("queued while running"); });
        });
        registry->deferred_actions.push_back([&](MaterialUpdater&) { ran.push_back("second"); });
    }
    world.tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(world.registry.borrow()->deferred_actions.size(), 1u);
    world.tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued while running"}));
    EXPECT_TRUE(world.registry.borrow()->deferred_actions.empty());
}

TEST(EngineTest, TileMapStaysBorrowedThroughTheTick) {
    EngineWorld world({{0, 0}});
    {
        const auto held = world.engine.tiles.borrow();
        EXPECT_EXIT(world.tick(), ::testing::ExitedWithCode(101), "^already borrowed\n$");
    }
    world.registry.borrow_mut()->deferred_actions.push_back(
        [&world](MaterialUpdater&) { world.engine.tiles.borrow(); });
    EXPECT_EXIT(world.tick(), ::testing::ExitedWithCode(101), "^already mutably borrowed\n$");
}

TEST(EngineTest, TickWearsMaskedTilesAndKeepsTheFullnessGrids) {
    // A masked Wood tile whose mask cells catch fire from a fire cell beside it.
    EngineWorld world({{0, 0}});
    world.set_tile(10, 10, TileKind::Wood);
    world.engine.updater.hooks->mask_tile(world.chunk_of(0, 0), world.engine.updater.rng, 10, 10);
    world.set(79, 84, Material::fire({30, 40}));
    world.tick();
    EXPECT_EQ(world.cell(80, 84).mat.tag, MaterialTag::Fire);
    EXPECT_EQ(world.tile(10, 10).masked, Masked::amount(63));
    // The fire spreads through the mask cells once their life falls below spread_at.
    for (int i = 0; i < 3000 && world.tile(10, 10).tile_type.kind != TileKind::Empty; ++i) {
        world.tick();
    }
    // Burnt through: every mask cell turned into fire, and the fire went out.
    EXPECT_EQ(world.tile(10, 10).tile_type.kind, TileKind::Empty);
    EXPECT_TRUE(
        world.fullness.borrow()->lookup({0, 0})->cells ==
        testing::recount_fullness(world.chunk_of(0, 0), world.fullness_size, world.fullness_scale)
            .cells);
}

TEST(EngineTest, EmptyWorldChangesOnlyTheParityFlags) {
    EngineWorld world({{0, 0}, {1, 0}});
    // Cells written behind the update's back: no block is dirty, so nothing runs.
    world.cell(5, 5) = MaterialCell::of(SAND, UpdateState::NotUpdatedYet);
    world.cell(1030, 7) = MaterialCell::of(Material::water({}), UpdateState::AlreadyUpdated);
    const std::vector<MaterialCell> before_0 = world.chunk_of(0, 0).cells;
    const std::vector<MaterialCell> before_1 = world.chunk_of(1024, 0).cells;
    for (const bool parity : {true, false}) {
        world.tick();
        for (const std::int64_t x : {0, 1024}) {
            const MaterialChunk& chunk = world.chunk_of(x, 0);
            EXPECT_EQ(chunk.parity, parity);
            for (const DirtyRect& rect : chunk.rects) {
                ASSERT_FALSE(rect.active);
            }
        }
    }
    EXPECT_EQ(world.chunk_of(0, 0).cells, before_0);
    EXPECT_EQ(world.chunk_of(1024, 0).cells, before_1);
}

// Everything the tick writes, compared between two worlds.
void expect_same_world(EngineWorld& a, EngineWorld& b) {
    for (auto [position, chunk] : a.engine.updater.chunks) {
        const MaterialChunk& other = *b.engine.updater.chunks.lookup(position);
        ASSERT_EQ(std::memcmp(chunk.cells.data(), other.cells.data(),
                              chunk.cells.size() * sizeof(MaterialCell)),
                  0)
            << fmt::format("cells of {}", position);
        ASSERT_EQ(chunk.rects, other.rects) << fmt::format("rects of {}", position);
        ASSERT_EQ(chunk.parity, other.parity);
    }
    for (auto [position, chunk] : *a.engine.tiles.borrow()) {
        ASSERT_EQ(chunk.tiles, b.engine.tiles.borrow()->lookup(position)->tiles)
            << fmt::format("tiles of {}", position);
    }
    for (auto [position, chunk] : *a.fullness.borrow()) {
        ASSERT_EQ(chunk.cells, b.fullness.borrow()->lookup(position)->cells)
            << fmt::format("fullness of {}", position);
    }
}

TEST(EngineTest, OneWorkerAndAllWorkersGiveTheSameWorld) {
    EngineWorld serial({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    EngineWorld parallel({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    testing::fill_busy_world(serial, 11);
    testing::fill_busy_world(parallel, 11);
    expect_same_world(serial, parallel);

    tbb::task_arena one_worker(1);
    for (int tick = 0; tick < 120; ++tick) {
        one_worker.execute([&serial] { serial.tick(); });
        parallel.tick();
        expect_same_world(serial, parallel);
        if (HasFatalFailure()) {
            FAIL() << "after tick " << serial.engine.ticks;
        }
    }
    // The world stayed busy on both sides of the borders to the end.
    std::size_t active = 0;
    for (auto [position, chunk] : parallel.engine.updater.chunks) {
        for (const DirtyRect& rect : chunk.rects) {
            active += rect.active ? 1 : 0;
        }
        EXPECT_TRUE(std::any_of(chunk.rects.begin(), chunk.rects.end(), [](const DirtyRect& rect) {
            return rect.active;
        })) << fmt::format("{}", position);
    }
    EXPECT_GT(active, 8u);
}

// The engine's hooks behind a class that only their interface knows, so that the update
// calls them indirectly instead of through the form made for their final type.
struct ForwardingHooks : TickMaterialHooks {
    explicit ForwardingHooks(const TickTimeMaterialHooks& hooks) : hooks(hooks) {}

    void on_material_placed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                            std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                            OptionalMaterial material) const override {
        hooks.on_material_placed(tiles, chunk_x, chunk_y, cell_x, cell_y, material);
    }
    void on_material_changed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                             std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                             std::int64_t world_x, std::int64_t world_y,
                             MaterialChange change) const override {
        hooks.on_material_changed(tiles, chunk_x, chunk_y, cell_x, cell_y, world_x, world_y,
                                  change);
    }
    bool is_open(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                 std::int64_t world_y) const override {
        return hooks.is_open(tiles, world_x, world_y);
    }
    std::uint8_t tile_kind_at(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                              std::int64_t world_y) const override {
        return hooks.tile_kind_at(tiles, world_x, world_y);
    }
    bool break_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                    const UnsafeMaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                    std::int64_t tile_y) const override {
        return hooks.break_tile(tiles, grid, chunk, rng, tile_x, tile_y);
    }
    bool mask_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                   const UnsafeMaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                   std::int64_t tile_y) const override {
        return hooks.mask_tile(tiles, grid, chunk, rng, tile_x, tile_y);
    }

    const TickTimeMaterialHooks& hooks;
};

// The material update of Engine::tick (the world has no deferred actions), with the hooks
// behind ForwardingHooks.
void tick_through_the_interface(EngineWorld& world) {
    Engine& engine = world.engine;
    ++engine.ticks;
    const auto tile_map = engine.tiles.borrow_mut();
    const auto grids = world.fullness.borrow_mut();
    const auto tile_views = ChunkMap<UnsafeTileChunk>::make_unsafe(*tile_map);
    const TickTimeMaterialHooks hooks(ChunkMap<UnsafeFullnessChunk>::make_unsafe(*grids),
                                      world.fullness_scale, tile_views);
    const ForwardingHooks forwarding(hooks);
    update_material_chunks(engine.updater.chunks, forwarding, engine.ticks, tile_views,
                           engine.update_counters);
}

TEST(EngineTest, TheUpdateForTheEnginesHooksEqualsTheOneThroughTheirInterface) {
    // Every material, masked and unmasked tiles and every border crossing, at both
    // fullness scales that differ in how cells share a fullness cell.
    for (const std::size_t quality : {std::size_t{0}, std::size_t{1}}) {
        EngineWorld own({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 7, quality);
        EngineWorld interface({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 7, quality);
        testing::fill_busy_world(own, 5);
        testing::fill_busy_world(interface, 5);
        for (int tick = 0; tick < 150; ++tick) {
            own.tick();
            tick_through_the_interface(interface);
            expect_same_world(own, interface);
            if (HasFatalFailure()) {
                FAIL() << "quality " << quality << ", after tick " << own.engine.ticks;
            }
        }
    }
}

// Ticks of the soak test: fewer under the sanitizers, which slow the recount most.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int SOAK_TICKS = 250;
#else
constexpr int SOAK_TICKS = 2000;
#endif

TEST(EngineTest, SoakWithRandomEditsKeepsFullnessAndCellsSound) {
    EngineWorld world({{0, 0}, {1, 0}});
    auto rng = ChaCha12Rng::seed_from_u64(99);
    const auto below = [&rng](std::uint32_t n) {
        return static_cast<std::int64_t>(rng.next_u32() % n);
    };
    // A stone floor across the border, with a wooden and a dirt tile on it.
    for (std::int64_t tx = 100; tx < 156; ++tx) {
        world.set_tile(tx, 80, TileKind::Stone);
    }
    world.set_tile(120, 79, TileKind::Wood);
    world.set_tile(130, 79, TileKind::Dirt);

    for (int tick = 0; tick < SOAK_TICKS; ++tick) {
        // Edits around the border above the floor, as a brush would make them.
        for (int edit = 0; edit < 12; ++edit) {
            const std::int64_t x = 1024 - 160 + below(320);
            const std::int64_t y = 560 + below(80);
            if (below(4) == 0) {
                world.remove(x, y);
            } else {
                const auto kind = static_cast<MaterialKind>(below(11));
                world.set(x, y, random_material(kind, world.engine.updater.rng), below(2) == 0);
            }
        }
        world.tick();

        for (auto [position, chunk] : world.engine.updater.chunks) {
            const testing::Recount recount =
                testing::recount_fullness(chunk, world.fullness_size, world.fullness_scale);
            ASSERT_TRUE(recount.cells == world.fullness.borrow()->lookup(position)->cells)
                << fmt::format("fullness of {} after tick {}", position, world.engine.ticks);
            ASSERT_TRUE(recount.sound)
                << fmt::format("cells of {} after tick {}", position, world.engine.ticks);
            // Every dirty rect lies inside its own block.
            for (const DirtyRect& rect : chunk.rects) {
                if (rect.active) {
                    ASSERT_EQ(rect.min_x / 64, rect.block_x);
                    ASSERT_EQ(rect.max_x / 64, rect.block_x);
                    ASSERT_EQ(rect.min_y / 64, rect.block_y);
                    ASSERT_EQ(rect.max_y / 64, rect.block_y);
                }
            }
        }
    }
}

// A 64-bit FNV-1a hash over whole values, fed in a fixed order.
class Fingerprint {
public:
    void add(std::uint64_t value) { hash_ = (hash_ ^ value) * 0x100'0000'01B3ull; }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF2'9CE4'8422'2325ull;
};

// Everything a tick writes, chunk by chunk in a fixed order: every cell word as it lies in
// memory, every dirty rect and parity flag, every tile and every fullness cell.
std::uint64_t fingerprint(bench::EngineScene& scene) {
    Fingerprint print;
    const auto tiles = scene.engine.tiles.borrow();
    const auto fullness = scene.fullness.borrow();
    for (std::int32_t cy = scene.first_chunk; cy <= scene.last_chunk; ++cy) {
        for (std::int32_t cx = scene.first_chunk; cx <= scene.last_chunk; ++cx) {
            const MaterialChunk& chunk = *scene.engine.updater.chunks.lookup({cx, cy});
            for (const MaterialCell cell : chunk.cells) {
                print.add(std::bit_cast<std::uint32_t>(cell));
            }
            for (const DirtyRect& rect : chunk.rects) {
                for (const std::uint64_t field : {rect.min_y, rect.min_x, rect.max_x, rect.max_y,
                                                  rect.block_x, rect.block_y}) {
                    print.add(field);
                }
                print.add(rect.active ? 1 : 0);
            }
            print.add(chunk.parity ? 1 : 0);
            for (const Tile& tile : tiles->lookup({cx, cy})->tiles) {
                print.add(static_cast<std::uint64_t>(tile.tile_type.kind) |
                          std::uint64_t{tile.tile_type.variant} << 8 |
                          std::uint64_t{tile.style} << 16 |
                          static_cast<std::uint64_t>(tile.masked.tag) << 24 |
                          std::uint64_t{tile.masked.count} << 32);
            }
            for (const FullnessCell& cell : fullness->lookup({cx, cy})->cells) {
                print.add(cell.count);
                for (const std::int32_t light : cell.light) {
                    print.add(static_cast<std::uint32_t>(light));
                }
            }
        }
    }
    return print.value();
}

// Each benchmark scene after this many ticks, on one worker and on all, must give the
// fingerprint recorded for it: changes made for speed must not change a result.
constexpr int FINGERPRINT_TICKS = 150;

struct PinnedScene {
    const char* name;
    std::uint64_t fingerprint;
};

const PinnedScene PINNED_SCENES[] = {
    {"sand_fall", 0xa4d87a6bd22fcc78},
    {"water_pool", 0x2250d6a2d34dd14b},
    {"fire_methane", 0xb3e74bab22b559ec},
    {"mixed_16_chunks", 0x64e6f15b0d7be173},
    {"idle_world", 0xb05e3a24d89c6dbf},
};

void PrintTo(const PinnedScene& scene, std::ostream* out) { *out << scene.name; }

class EngineSceneTest : public ::testing::TestWithParam<std::tuple<PinnedScene, int>> {};

TEST_P(EngineSceneTest, KeepsItsFingerprint) {
    const auto [pinned, workers] = GetParam();
    const auto* recipe = std::find_if(
        std::begin(bench::ENGINE_SCENES), std::end(bench::ENGINE_SCENES),
        [&](const bench::SceneRecipe& scene) { return std::string(scene.name) == pinned.name; });
    ASSERT_NE(recipe, std::end(bench::ENGINE_SCENES));
    const std::unique_ptr<bench::EngineScene> scene = recipe->build();
    tbb::task_arena arena(workers);
    arena.execute([&] {
        for (int tick = 0; tick < FINGERPRINT_TICKS; ++tick) {
            scene->tick();
        }
    });
    const std::uint64_t print = fingerprint(*scene);
    EXPECT_EQ(print, pinned.fingerprint) << fmt::format("{:#018x}", print);
}

// All workers (two at least, so that the names differ), and, where one thread is worth the
// time, one worker: ThreadSanitizer finds nothing in a run on one thread.
#if defined(__SANITIZE_THREAD__)
const int SCENE_WORKERS[] = {std::max(2, tbb::info::default_concurrency())};
#else
const int SCENE_WORKERS[] = {1, std::max(2, tbb::info::default_concurrency())};
#endif

INSTANTIATE_TEST_SUITE_P(
    BenchScenes, EngineSceneTest,
    ::testing::Combine(::testing::ValuesIn(PINNED_SCENES), ::testing::ValuesIn(SCENE_WORKERS)),
    [](const ::testing::TestParamInfo<EngineSceneTest::ParamType>& info) {
        return fmt::format("{}_on_{}", std::get<0>(info.param).name,
                           std::get<1>(info.param) == 1 ? "one_worker" : "all_workers");
    });

}  // namespace
}  // namespace quarnelis::engine
