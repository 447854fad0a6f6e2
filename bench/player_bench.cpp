#include "engine/player.hpp"

#include <benchmark/benchmark.h>

namespace quarnelis::engine {
namespace {

// A flat floor at tile row 10 (pixel 320) over tile chunk (0, 0), with an empty material
// chunk under it: every point that no tile blocks is also looked up in the cells.
struct World {
    ChunkMap<TileChunk> tiles{tile_chunk_key};
    ChunkMap<MaterialChunk> materials{material_chunk_key};

    World() {
        tiles.insert({0, 0}, TileChunk({0, 0}));
        materials.insert({0, 0}, MaterialChunk({0, 0}));
        for (std::int64_t x = 0; x < 128; ++x) {
            tile_at(tiles, x, 10)->tile_type.kind = TileKind::Dirt;
        }
    }
};

void run(benchmark::State& state, const Player& start) {
    const World world;
    for (auto _ : state) {
        Player player = start;
        player.update(world.tiles, world.materials);
        benchmark::DoNotOptimize(player);
    }
}

// Falling freely: both halves of the body tested once, every point free.
void BM_UpdateInTheAir(benchmark::State& state) {
    Player player;
    player.position = {110.0, 100.0};
    player.velocity_y = 5.0;
    run(state, player);
}
BENCHMARK(BM_UpdateInTheAir);

// Standing on the floor: the lower half finds the floor, then the landing search tests the
// whole body at offsets 0 (free) and 1 (blocked on its last row).
void BM_UpdateOnTheGround(benchmark::State& state) {
    Player player;
    player.position = {110.0, 228.9375};
    run(state, player);
}
BENCHMARK(BM_UpdateOnTheGround);

// The same, walking: one more whole-body test beside the body.
void BM_UpdateWalkingOnTheGround(benchmark::State& state) {
    Player player;
    player.position = {110.0, 228.9375};
    player.right = true;
    run(state, player);
}
BENCHMARK(BM_UpdateWalkingOnTheGround);

}  // namespace
}  // namespace quarnelis::engine
