#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/layers/grid_rows.hpp"
#include "renderer_vulkan/lightmap_screen.hpp"
#include "start_world.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::bench::StartWorld;

// The start world of each quality, generated on first use.
const StartWorld& start_world(std::uint8_t quality) {
    static std::array<std::unique_ptr<StartWorld>, 3> worlds;
    if (!worlds[quality]) {
        worlds[quality] = std::make_unique<StartWorld>(quality);
    }
    return *worlds[quality];
}

// The light map of a window of width x height pixels, sized and placed as the lighting
// layer does it, with the window's centre (where the camera puts the bottom-right corner
// of the player's body) on the grass where the player lands after the start, the top of
// tile (48, -7): sky above, ground below, the same view as the frame benchmark's.
LightmapScreen placed_screen(std::uint64_t width, std::uint64_t height, std::uint8_t quality) {
    constexpr double CENTRE_X = 47 * 32 + 48;
    constexpr double CENTRE_Y = -7 * 32;
    constexpr std::uint64_t MARGIN_TILES = 2;
    const RenderView view =
        split_into_chunk_rects(CENTRE_X - static_cast<double>(width) / 2,
                               CENTRE_Y - static_cast<double>(height) / 2, width, height,
                               MARGIN_TILES);
    return LightmapScreen(tiles_across(static_cast<float>(width)) + GRID_EXTRA_TILES,
                          tiles_across(static_cast<float>(height)) + GRID_EXTRA_TILES, quality,
                          view.tile_origin.x - static_cast<std::int64_t>(LIGHT_MARGIN_TILES),
                          view.tile_origin.y - static_cast<std::int64_t>(LIGHT_MARGIN_TILES));
}

// 0 stands for one worker per logical processor.
int workers_of(std::int64_t argument) {
    return argument == 0 ? tbb::info::default_concurrency() : static_cast<int>(argument);
}

// Arguments: window width, window height, quality, workers (0: one per logical processor).
void BM_LightmapCompute(benchmark::State& state) {
    const auto quality = static_cast<std::uint8_t>(state.range(2));
    const StartWorld& world = start_world(quality);
    LightmapScreen screen = placed_screen(static_cast<std::uint64_t>(state.range(0)),
                                          static_cast<std::uint64_t>(state.range(1)), quality);
    const int workers = workers_of(state.range(3));
    tbb::task_arena arena(workers);
    arena.execute([&] {
        for (auto _ : state) {
            screen.compute(world.tiles, world.walls, world.fullness);
            benchmark::ClobberMemory();
        }
    });
    state.counters["cells"] = static_cast<double>(screen.width * screen.height);
    state.counters["workers"] = workers;
    state.SetLabel(fmt::format("origin tile ({}, {})", screen.origin.x, screen.origin.y));
}
BENCHMARK(BM_LightmapCompute)
    ->ArgNames({"w", "h", "quality", "workers"})
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2}, {1, 0}})
    ->ArgsProduct({{3840}, {2160}, {0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The lighting layer's per-frame copy of the inner area into the upload texels; on one
// worker it runs row after row on the calling thread.
void BM_LightmapCopyInner(benchmark::State& state) {
    const auto quality = static_cast<std::uint8_t>(state.range(2));
    const StartWorld& world = start_world(quality);
    LightmapScreen screen = placed_screen(static_cast<std::uint64_t>(state.range(0)),
                                          static_cast<std::uint64_t>(state.range(1)), quality);
    screen.compute(world.tiles, world.walls, world.fullness);
    std::vector<std::uint32_t> texels(screen.inner_width() * screen.inner_height());
    tbb::task_arena arena(workers_of(state.range(3)));
    arena.execute([&] {
        for (auto _ : state) {
            screen.copy_inner(texels);
            benchmark::DoNotOptimize(texels.data());
            benchmark::ClobberMemory();
        }
    });
    state.counters["texels"] = static_cast<double>(texels.size());
}
BENCHMARK(BM_LightmapCopyInner)
    ->ArgNames({"w", "h", "quality", "workers"})
    ->ArgsProduct({{1920}, {1080}, {1, 2}, {1, 0}})
    ->ArgsProduct({{3840}, {2160}, {1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace quarnelis::renderer_vulkan
