#include "engine/chacha_rng.hpp"
#include "engine/material_chunks/dirty_grid.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_rules.hpp"
#include "engine/material_chunks/material_update_context.hpp"
#include "engine/material_chunks/material_views.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/unsafe_tile_chunk.hpp"
#include "engine/fullness.hpp"

#include "no_hooks.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace quarnelis::engine {
namespace {

using bench::NoHooks;
using engine::UnsafeFullnessChunk;

// Roughly what the engine's tick-time hooks do per call: the open test reads the tile over
// the cell through the tile views, every change goes into the fullness grid.
struct TileAndFullnessHooks : NoHooks {
    const ChunkMap<UnsafeFullnessChunk>* fullness = nullptr;

    void on_material_changed(const ChunkMap<UnsafeTileChunk>&, std::int32_t chunk_x,
                             std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                             std::int64_t, std::int64_t, MaterialChange change) const override {
        engine::update_fullness(*fullness, chunk_x, chunk_y, cell_x, cell_y, change, 1);
    }
    bool is_open(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                 std::int64_t world_y) const override {
        const Tile* tile = tile_at(tiles, world_x >> 3, world_y >> 3);
        return tile != nullptr && tile->tile_type.kind == TileKind::Empty;
    }
};

// One chunk with its tile and fullness chunks, and a band of material that a scan like the
// engine's runs over, one job of one generator per tick.
template <typename Hooks>
class Scene {
public:
    Scene()
        : chunks_(material_chunk_key),
          tile_chunks_(tile_chunk_key),
          fullness_chunks_(tile_chunk_key),
          tiles_(make_tiles()),
          fullness_(make_fullness()),
          views_(make_views()),
          view_(*views_.chunks.lookup({0, 0})) {
        if constexpr (requires { hooks_.fullness; }) {
            hooks_.fullness = &fullness_;
        }
    }

    MaterialChunk& chunk() { return *chunks_.lookup({0, 0}); }

    // One tick over rows from_y..to_y and columns 0..width-1: reset the states, then visit
    // the rows from the bottom up in alternating column order. Returns the rules run.
    std::int64_t tick(std::uint32_t tick, std::uint64_t from_y, std::uint64_t to_y,
                      std::uint64_t width) {
        DirtyRect rect;
        rect.mark(0, from_y);
        rect.mark(width - 1, to_y);
        view_.reset_update_states(std::span(&rect, 1));
        DirtyGrid grid(0, static_cast<std::int64_t>(from_y & ~std::uint64_t{63}));
        MaterialUpdateContext context(view_, tiles_, views_, grid,
                                      ChaCha12Rng::seed_from_u64(std::uint64_t{tick} * 10));
        std::int64_t runs = 0;
        bool rightward = (tick & 1) != 0;
        for (std::uint64_t y = to_y + 1; y-- > from_y;) {
            for (std::uint64_t i = 0; i < width; ++i) {
                const std::uint64_t x = rightward ? i : width - 1 - i;
                if (view_.record_at(x, y).state == 0) {
                    update_cell(context, x, y, tick);
                    ++runs;
                }
            }
            rightward = !rightward;
        }
        benchmark::DoNotOptimize(grid);
        return runs;
    }

private:
    ChunkMap<UnsafeTileChunk> make_tiles() {
        tile_chunks_.insert({0, 0}, TileChunk({0, 0}));
        return ChunkMap<UnsafeTileChunk>::make_unsafe(tile_chunks_);
    }
    ChunkMap<UnsafeFullnessChunk> make_fullness() {
        fullness_chunks_.insert({0, 0}, engine::FullnessChunk(128, 0, 0));
        return ChunkMap<UnsafeFullnessChunk>::make_unsafe(fullness_chunks_);
    }
    MaterialViews make_views() {
        chunks_.insert({0, 0}, MaterialChunk({0, 0}));
        return MaterialViews(chunks_, hooks_);
    }

    Hooks hooks_;
    ChunkMap<MaterialChunk> chunks_;
    ChunkMap<TileChunk> tile_chunks_;
    ChunkMap<engine::FullnessChunk> fullness_chunks_;
    ChunkMap<UnsafeTileChunk> tiles_;
    ChunkMap<UnsafeFullnessChunk> fullness_;
    MaterialViews views_;
    UnsafeMaterialChunk view_;
};

// Sand on every other row of a 64-cell-wide band, 32 rows of it: every grain falls one cell
// per tick, so every rule run is a moving cell. The band is put back at the top before it
// reaches the bottom of the chunk.
template <typename Hooks>
void BM_SandFall(benchmark::State& state) {
    Scene<Hooks> scene;
    constexpr std::uint64_t WIDTH = 64;
    constexpr std::uint64_t ROWS = 64;
    auto refill = [&] {
        for (MaterialCell& cell : scene.chunk().cells) {
            cell = MaterialCell::empty();
        }
        for (std::uint64_t y = 0; y < ROWS; y += 2) {
            for (std::uint64_t x = 0; x < WIDTH; ++x) {
                scene.chunk().cells[x + 1024 * y] =
                    MaterialCell::of({MaterialTag::Sand1}, UpdateState::NotUpdatedYet);
            }
        }
    };
    refill();
    std::uint32_t tick = 0;
    std::uint64_t top = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        ++tick;
        runs += scene.tick(tick, top, top + ROWS + 1, WIDTH);
        ++top;
        if (top + ROWS + 8 >= 1024) {
            state.PauseTiming();
            refill();
            top = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(runs);
    state.counters["ns_per_moving_cell"] = benchmark::Counter(
        static_cast<double>(runs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(BM_SandFall, NoHooks)->Name("BM_SandFall/NoHooks");
BENCHMARK_TEMPLATE(BM_SandFall, TileAndFullnessHooks)->Name("BM_SandFall/TileAndFullnessHooks");

// A pool of water 64 wide and 16 deep on a stone floor with a little room on its sides:
// the liquid keeps spreading and turning, most cells boxed in by their neighbours.
template <typename Hooks>
void BM_WaterPool(benchmark::State& state) {
    Scene<Hooks> scene;
    constexpr std::uint64_t WIDTH = 80;
    constexpr std::uint64_t FLOOR = 100;
    MaterialChunk& chunk = scene.chunk();
    for (std::uint64_t x = 0; x < WIDTH; ++x) {
        chunk.cells[x + 1024 * FLOOR] = MaterialCell::of({MaterialTag::Stone}, UpdateState::NotUpdatedYet);
    }
    for (std::uint64_t y = FLOOR - 16; y < FLOOR; ++y) {
        chunk.cells[1024 * y] = MaterialCell::of({MaterialTag::Stone}, UpdateState::NotUpdatedYet);
        chunk.cells[WIDTH - 1 + 1024 * y] =
            MaterialCell::of({MaterialTag::Stone}, UpdateState::NotUpdatedYet);
        for (std::uint64_t x = 8; x < 72; ++x) {
            chunk.cells[x + 1024 * y] = MaterialCell::of(
                Material::water({(x & 1) != 0 ? Direction::Right : Direction::Left}),
                UpdateState::NotUpdatedYet);
        }
    }
    std::uint32_t tick = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        ++tick;
        runs += scene.tick(tick, FLOOR - 24, FLOOR, WIDTH);
    }
    state.SetItemsProcessed(runs);
    state.counters["ns_per_moving_cell"] = benchmark::Counter(
        static_cast<double>(runs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(BM_WaterPool, NoHooks)->Name("BM_WaterPool/NoHooks");
BENCHMARK_TEMPLATE(BM_WaterPool, TileAndFullnessHooks)->Name("BM_WaterPool/TileAndFullnessHooks");

}  // namespace
}  // namespace quarnelis::engine
