#include "engine/fullness.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"

#include "no_hooks.hpp"
#include "start_world.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace quarnelis::engine {
namespace {

using bench::NoHooks;
using bench::StartWorld;

// About half the cells full, scattered, as in falling material.
MaterialChunk half_full_chunk() {
    MaterialChunk chunk({0, 0});
    std::mt19937 random(7);
    for (MaterialCell& cell : chunk.cells) {
        if ((random() & 1) != 0) {
            cell = MaterialCell::of({MaterialTag::Sand1}, UpdateState::AlreadyUpdated);
        }
    }
    return chunk;
}

// The start of a tick over a chunk whose every block is dirty.
void BM_ResetUpdateStatesWholeChunk(benchmark::State& state) {
    MaterialChunk chunk = half_full_chunk();
    const UnsafeMaterialChunk view(chunk);
    std::vector<DirtyRect> rects;
    for (std::uint64_t by = 0; by < 16; ++by) {
        for (std::uint64_t bx = 0; bx < 16; ++bx) {
            DirtyRect rect;
            rect.mark(bx * 64, by * 64);
            rect.mark(bx * 64 + 63, by * 64 + 63);
            rects.push_back(rect);
        }
    }
    for (auto _ : state) {
        view.reset_update_states(rects);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(chunk.cells.size()));
}
BENCHMARK(BM_ResetUpdateStatesWholeChunk);

// A falling cell: one swap with the cell below, inside one block.
void BM_SwapRecords(benchmark::State& state) {
    MaterialChunk chunk = half_full_chunk();
    const UnsafeMaterialChunk view(chunk);
    const ChunkMap<UnsafeTileChunk> tiles(tile_chunk_key);
    const NoHooks hooks;
    DirtyGrid grid(0, 0);
    std::uint64_t i = 0;
    for (auto _ : state) {
        const std::uint64_t x = i & 63;
        const std::uint64_t y = (i >> 6) & 62;
        view.swap_records(hooks, tiles, grid, {x, y}, {x, y + 1});
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SwapRecords);

// The mark every write of a job makes, over the cells a job reaches.
void BM_DirtyGridMark(benchmark::State& state) {
    DirtyGrid grid(1024, 1024);
    std::int64_t i = 0;
    for (auto _ : state) {
        grid.mark(1014 + (i & 63) + (i >> 6 & 7), 1014 + (i >> 3 & 63));
        ++i;
    }
    benchmark::DoNotOptimize(grid.rects);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirtyGridMark);

// The material and fullness chunks of the start world (chunks -1 to 3 on both axes, quality
// 1), made and inserted as the client makes them at start ("Render chunks took").
void BM_StartWorldMaterialChunks(benchmark::State& state) {
    std::vector<ChunkPosition> positions;
    for (std::int32_t x = StartWorld::FIRST_CHUNK; x <= StartWorld::LAST_CHUNK; ++x) {
        for (std::int32_t y = StartWorld::FIRST_CHUNK; y <= StartWorld::LAST_CHUNK; ++y) {
            positions.push_back({x, y});
        }
    }
    std::optional<ChunkMap<MaterialChunk>> materials;
    std::optional<FullnessMap> fullness;
    for (auto _ : state) {
        // The client never frees its start world while it starts: the last run's chunks go
        // outside the figure.
        state.PauseTiming();
        materials.reset();
        fullness.reset();
        state.ResumeTiming();
        materials.emplace(material_chunk_key, 2);
        fullness.emplace(tile_chunk_key, 2);
        std::vector<MaterialChunk> material_chunks = make_material_chunks(positions);
        std::vector<FullnessChunk> fullness_chunks =
            make_fullness_chunks(FULLNESS_SIZES[1], positions);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            materials->insert(positions[i], std::move(material_chunks[i]));
            fullness->insert(positions[i], std::move(fullness_chunks[i]));
        }
        benchmark::DoNotOptimize(*materials);
        benchmark::DoNotOptimize(*fullness);
    }
}
BENCHMARK(BM_StartWorldMaterialChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quarnelis::engine
