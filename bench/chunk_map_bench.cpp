#include "engine/chunk_map.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace quarnelis::engine {
namespace {

// The start-up world: chunks -1..3 in x and y. Positions are world cells, most inside the
// world, a few in missing chunks, in random order so that lookups do not repeat one key.
std::vector<std::pair<std::int64_t, std::int64_t>> cell_positions() {
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::int64_t> coordinate(-1100, 4200);
    std::vector<std::pair<std::int64_t, std::int64_t>> positions(4096);
    for (auto& p : positions) {
        p = {coordinate(random), coordinate(random)};
    }
    return positions;
}

struct View {
    std::uint64_t* cells;
    std::int64_t origin;
};

// The lookup the tick-time hooks and the update context make per cell change.
void BM_ChunkMapGet(benchmark::State& state) {
    std::vector<std::uint64_t> cells(25);
    ChunkMap<View> map(material_chunk_key, 2);
    for (int x = -1; x <= 3; ++x) {
        for (int y = -1; y <= 3; ++y) {
            map.insert({x, y}, View{&cells[(x + 1) * 5 + y + 1], x});
        }
    }
    const auto positions = cell_positions();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto [x, y] = positions[i++ & 4095];
        benchmark::DoNotOptimize(map.get(x, y));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChunkMapGet);

// The same lookups through the standard node-based map with the same identity hash, for
// comparison.
struct IdentityHash {
    std::size_t operator()(std::uint64_t key) const { return key; }
};

void BM_UnorderedMapGet(benchmark::State& state) {
    std::vector<std::uint64_t> cells(25);
    std::unordered_map<std::uint64_t, View, IdentityHash> map;
    for (int x = -1; x <= 3; ++x) {
        for (int y = -1; y <= 3; ++y) {
            map.emplace(ChunkPosition{x, y}.packed_key(), View{&cells[(x + 1) * 5 + y + 1], x});
        }
    }
    const auto positions = cell_positions();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto [x, y] = positions[i++ & 4095];
        const auto found = map.find(material_chunk_key(x, y).packed_key());
        benchmark::DoNotOptimize(found == map.end() ? nullptr : &found->second);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnorderedMapGet);

}  // namespace
}  // namespace quarnelis::engine
