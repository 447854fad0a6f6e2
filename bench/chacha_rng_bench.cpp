/*
 * Times the ChaCha12 generator under Google Benchmark: 64-bit and 32-bit draws from one long-lived
 * generator, building a generator and drawing once, and unit_float draws. Each run reports items
 * per second.
 */
#include "engine/chacha_rng.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace quarnelis::engine {
namespace {

void BM_NextU64(benchmark::State& state) {
    auto rng = ChaCha12Rng::seed_from_u64(1251252);
    for (auto _ : state) {
        // DoNotOptimize keeps the unused draw from being removed as dead code.
        benchmark::DoNotOptimize(rng.next_u64());
    }
    state.SetItemsProcessed(state.iterations());
    // Each next_u64 yields 8 bytes, so 1000 iterations report 8000 bytes.
    state.SetBytesProcessed(state.iterations() * 8);
}
BENCHMARK(BM_NextU64);

void BM_NextU32(benchmark::State& state) {
    auto rng = ChaCha12Rng::seed_from_u64(1251252);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rng.next_u32());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextU32);

// What a job pays once per tick: the key expansion and the first block.
void BM_SeedAndFirstDraw(benchmark::State& state) {
    std::uint64_t seed = 0;
    for (auto _ : state) {
        // The generator is rebuilt inside the loop, so seeding cost lands in every iteration.
        auto rng = ChaCha12Rng::seed_from_u64(seed);
        benchmark::DoNotOptimize(rng.next_u64());
        // A new seed each iteration means no two constructions use the same seed.
        seed += 10;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeedAndFirstDraw);

void BM_UnitFloat(benchmark::State& state) {
    auto rng = ChaCha12Rng::seed_from_u64(20);
    for (auto _ : state) {
        benchmark::DoNotOptimize(unit_float(rng));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnitFloat);

}  // namespace
}  // namespace quarnelis::engine
