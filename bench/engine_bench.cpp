// Engine::tick on named scenes, with one worker and with one worker per logical processor.
// Each run builds its scene afresh and times a fixed number of ticks from its start, so that
// both runs of a scene see the same world. "cells_per_second" counts the scene's moving
// material cells (every material with a rule) as built, times the ticks per second.

#include "engine_scene.hpp"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <memory>

namespace quarnelis::engine {
namespace {

using bench::EngineScene;

void run_scene(benchmark::State& state, std::unique_ptr<EngineScene> (*build)()) {
    spdlog::set_level(spdlog::level::warn);  // the counters' averages every 120 ticks
    const auto workers = static_cast<int>(state.range(0));
    tbb::task_arena arena(workers);
    std::unique_ptr<EngineScene> scene = build();
    arena.execute([&] {
        for (auto _ : state) {
            scene->tick();
        }
    });
    const auto ticks = static_cast<double>(state.iterations());
    state.counters["ticks_per_second"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
    state.counters["cells_per_second"] = benchmark::Counter(
        ticks * static_cast<double>(scene->moving_cells), benchmark::Counter::kIsRate);
}

const bool registered = [] {
    const int all = tbb::info::default_concurrency();
    for (const bench::SceneRecipe& scene : bench::ENGINE_SCENES) {
        auto* registration = benchmark::RegisterBenchmark(
            scene.name,
            [build = scene.build](benchmark::State& state) { run_scene(state, build); });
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
