/*
 * Times a single fractal-noise lookup per iteration for three fractal settings built from the same
 * seed, and separately times building a noise object. The three lookup benchmarks share run, which
 * feeds each lookup the next point of a fixed grid walk.
 */
#include "engine/noise.hpp"

#include <benchmark/benchmark.h>

namespace quarnelis::engine {
namespace {

// Walks the start-up world's tile positions in noise units (x / 128), so the lookups
// touch the tables the way the world generation does.
void run(benchmark::State& state, const FractalNoise& noise) {
    int x = -128;
    int y = -128;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            noise.value(static_cast<float>(x) * 0.0078125f, static_cast<float>(y) * 0.0078125f));
        // y runs from -128 to 511 before x advances, so the walk covers 640 x 640 points and then
        // starts over from the same corner.
        if (++y == 512) {
            y = -128;
            if (++x == 512) {
                x = -128;
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Fbm6(benchmark::State& state) {
    const FractalNoise noise(1251252, {FractalType::Fbm, 6, 10.0f});
    run(state, noise);
}
BENCHMARK(BM_Fbm6);

void BM_RidgedMulti3(benchmark::State& state) {
    const FractalNoise noise(1251252, {FractalType::RidgedMulti, 3, 1.0f});
    run(state, noise);
}
BENCHMARK(BM_RidgedMulti3);

void BM_Perlin(benchmark::State& state) {
    const FractalNoise noise(1251252, {FractalType::Fbm, 1, 1.0f});
    run(state, noise);
}
BENCHMARK(BM_Perlin);

void BM_Construct(benchmark::State& state) {
    for (auto _ : state) {
        FractalNoise noise(1251252, {FractalType::Fbm, 6, 10.0f});
        benchmark::DoNotOptimize(noise);
    }
}
BENCHMARK(BM_Construct);

}  // namespace
}  // namespace quarnelis::engine
