/*
 * Times the generation of the 25 tile and wall chunks of the start-up world. The maps and the
 * generator are built fresh in every iteration, so no chunk from an earlier run is reused.
 */
#include "engine/world_gen.hpp"

#include <benchmark/benchmark.h>

namespace quarnelis::engine {
namespace {

constexpr std::uint64_t WORLD_SEED = 1251252;

// The start-up world: chunk columns -1 to 3, each generated from chunk row -1 down to 3.
void BM_GenerateStartChunks(benchmark::State& state) {
    for (auto _ : state) {
        ChunkMap<TileChunk> tiles(tile_chunk_key);
        ChunkMap<WallChunk> walls(tile_chunk_key);
        const WorldGen world_gen(WORLD_SEED);
        for (std::int32_t x = -1; x <= 3; ++x) {
            for (std::int32_t y = -1; y <= 3; ++y) {
                world_gen.generate_chunk(tiles, walls, x, y);
            }
        }
        benchmark::DoNotOptimize(tiles);
        benchmark::DoNotOptimize(walls);
    }
    // Items are tiles: 25 chunks of 128 x 128 each, which is 409,600 per iteration.
    state.SetItemsProcessed(state.iterations() * 25 * 128 * 128);
}
BENCHMARK(BM_GenerateStartChunks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarnelis::engine
