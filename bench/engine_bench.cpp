// Engine::tick on named scenes, with one worker and with one worker per logical processor,
// after a plain single-threaded sand and water kernel as the yardstick. Each run builds its
// world afresh and times a fixed number of ticks from its start, so that every run of a
// scene sees the same world. "cells_per_second" counts the world's moving material cells
// (every material with a rule) as built, times the ticks per second; "ns_per_cell" is its
// inverse. Each run compares itself with the runs before it in the same program run (the
// median of their repetitions): "x_plain_kernel" is its ns_per_cell over the plain
// kernel's, "x_one_worker" its speed over the scene's one-worker speed. The plain kernel
// also runs on every worker at once, each worker on a world of its own: its "x_one_worker"
// is what the machine gives for work that shares nothing, the ceiling for the scenes'.

#include "engine/worker_pool.hpp"
#include "engine_scene.hpp"
#include "plain_sand_water_kernel.hpp"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarnelis::engine {
namespace {

using bench::EngineScene;
using bench::PlainSandWaterKernel;
using Clock = std::chrono::steady_clock;

// The plain kernel's world: like one chunk of mixed_16_chunks with sand and water alone, a
// quarter of the cells filled at random, half of them sand and half water.
std::unique_ptr<PlainSandWaterKernel> plain_world() {
    auto kernel = std::make_unique<PlainSandWaterKernel>();
    auto rng = ChaCha12Rng::seed_from_u64(17);
    for (std::uint64_t y = 0; y < PlainSandWaterKernel::SIDE; ++y) {
        for (std::uint64_t x = 0; x < PlainSandWaterKernel::SIDE; ++x) {
            const std::uint32_t pick = rng.next_u32();
            if (pick % 4 == 0) {
                kernel->put(x, y,
                            (pick >> 8) % 2 == 0 ? PlainSandWaterKernel::SAND
                                                 : PlainSandWaterKernel::WATER);
            }
        }
    }
    return kernel;
}

// Ticks of each run of the plain kernel.
constexpr benchmark::IterationCount PLAIN_TICKS = 200;
constexpr const char* PLAIN_RUN = "plain_kernel";
constexpr const char* PLAIN_EVERY_WORKER_RUN = "plain_kernel_on_every_worker";

// Nanoseconds per tick and per moving cell of every run so far, by run name.
struct RunFigures {
    std::vector<double> ns_per_tick;
    std::vector<double> ns_per_cell;
};
std::map<std::string, RunFigures> runs;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string scene_run(const std::string& scene, int workers) {
    return scene + "/workers:" + std::to_string(workers);
}

// Records a run's figures and sets its counters; moving_cells 0 gives no figure per cell.
void report(benchmark::State& state, const std::string& run, Clock::duration elapsed,
            std::uint64_t moving_cells) {
    const auto ticks = static_cast<double>(state.iterations());
    const double ns_per_tick =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
        ticks;
    state.counters["ticks_per_second"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
    RunFigures& figures = runs[run];
    figures.ns_per_tick.push_back(ns_per_tick);
    if (moving_cells == 0) {
        return;
    }
    const double ns_per_cell = ns_per_tick / static_cast<double>(moving_cells);
    figures.ns_per_cell.push_back(ns_per_cell);
    state.counters["cells_per_second"] = benchmark::Counter(
        ticks * static_cast<double>(moving_cells), benchmark::Counter::kIsRate);
    state.counters["ns_per_cell"] = ns_per_cell;
}

void run_plain_kernel(benchmark::State& state) {
    const std::unique_ptr<PlainSandWaterKernel> kernel = plain_world();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        kernel->tick();
    }
    report(state, PLAIN_RUN, Clock::now() - start, kernel->material_cells());
}

void run_plain_kernel_on_every_worker(benchmark::State& state) {
    const auto workers = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<PlainSandWaterKernel>> kernels;
    std::uint64_t material_cells = 0;
    for (std::size_t i = 0; i < workers; ++i) {
        kernels.push_back(plain_world());
        material_cells += kernels.back()->material_cells();
    }
    tbb::task_arena arena(static_cast<int>(workers));
    Clock::time_point start;
    arena.execute([&] {
        start = Clock::now();
        for (auto _ : state) {
            for_each_parallel(workers, [&](std::size_t i) { kernels[i]->tick(); });
        }
    });
    report(state, PLAIN_EVERY_WORKER_RUN, Clock::now() - start, material_cells);
    if (const auto plain = runs.find(PLAIN_RUN); plain != runs.end()) {
        state.counters["x_one_worker"] = median(plain->second.ns_per_cell) /
                                         runs[PLAIN_EVERY_WORKER_RUN].ns_per_cell.back();
    }
}

void run_scene(benchmark::State& state, const std::string& scene,
               std::unique_ptr<EngineScene> (*build)()) {
    spdlog::set_level(spdlog::level::warn);  // the counters' averages every 120 ticks
    const auto workers = static_cast<int>(state.range(0));
    tbb::task_arena arena(workers);
    std::unique_ptr<EngineScene> built = build();
    Clock::time_point start;
    arena.execute([&] {
        start = Clock::now();
        for (auto _ : state) {
            built->tick();
        }
    });
    const Clock::duration elapsed = Clock::now() - start;
    const std::string run = scene_run(scene, workers);
    report(state, run, elapsed, built->moving_cells);

    const RunFigures& figures = runs[run];
    if (const auto plain = runs.find(PLAIN_RUN);
        plain != runs.end() && !figures.ns_per_cell.empty()) {
        state.counters["x_plain_kernel"] =
            figures.ns_per_cell.back() / median(plain->second.ns_per_cell);
    }
    if (const auto one = runs.find(scene_run(scene, 1)); workers > 1 && one != runs.end()) {
        state.counters["x_one_worker"] =
            median(one->second.ns_per_tick) / figures.ns_per_tick.back();
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark(PLAIN_RUN, run_plain_kernel)
        ->Iterations(PLAIN_TICKS)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    const int all = tbb::info::default_concurrency();
    if (all > 1) {
        benchmark::RegisterBenchmark(PLAIN_EVERY_WORKER_RUN, run_plain_kernel_on_every_worker)
            ->ArgName("workers")
            ->Arg(all)
            ->Iterations(PLAIN_TICKS)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    for (const bench::SceneRecipe& scene : bench::ENGINE_SCENES) {
        const std::string name = scene.name;
        auto* registration = benchmark::RegisterBenchmark(
            scene.name, [name, build = scene.build](benchmark::State& state) {
                run_scene(state, name, build);
            });
        registration->ArgName("workers")->Arg(1);
        if (all > 1) {
            registration->Arg(all);
        }
        registration->Iterations(scene.ticks)->UseRealTime()->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
}  // namespace quarnelis::engine
