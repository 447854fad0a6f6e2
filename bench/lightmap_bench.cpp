#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/lightmap_screen.hpp"
#include "start_world.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <array>
#include <cmath>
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

// The light map of a window of width x height pixels as the lighting layer places it when
// the player stands on the ground below the spawn tile (47, -100): the body's bottom-right
// corner at the window's centre, so the surface crosses the middle of the map, sky above
// and ground below.
LightmapScreen placed_screen(const StartWorld& world, std::uint64_t width, std::uint64_t height,
                             std::uint8_t quality) {
    constexpr std::int64_t SPAWN_X = 47;
    // The first tile row below the spawn that holds a tile in the spawn's column.
    std::int64_t surface = -100;
    while (const engine::Tile* tile = engine::tile_at(world.tiles, SPAWN_X, surface)) {
        if (tile->tile_type.kind != engine::TileKind::Empty) {
            break;
        }
        ++surface;
    }
    const double player_x = SPAWN_X * 32.0;
    const double player_y = static_cast<double>(surface) * 32.0 - 92.0;
    const double camera_x = player_x + static_cast<double>(48 - static_cast<std::int64_t>(width / 2));
    const double camera_y = player_y + static_cast<double>(92 - static_cast<std::int64_t>(height / 2));
    const RenderView view = split_into_chunk_rects(camera_x, camera_y, width, height, 2);
    const auto tiles = [](std::uint64_t px) {
        return static_cast<std::uint64_t>(std::ceil(static_cast<double>(px) / 32.0)) + 3;
    };
    return LightmapScreen(tiles(width), tiles(height), quality, view.tile_origin.x - 10,
                          view.tile_origin.y - 10);
}

// 0 stands for one worker per logical processor.
int workers_of(std::int64_t argument) {
    return argument == 0 ? tbb::info::default_concurrency() : static_cast<int>(argument);
}

// Arguments: window width, window height, quality, workers (0: one per logical processor).
void BM_LightmapCompute(benchmark::State& state) {
    const auto quality = static_cast<std::uint8_t>(state.range(2));
    const StartWorld& world = start_world(quality);
    LightmapScreen screen = placed_screen(world, static_cast<std::uint64_t>(state.range(0)),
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
    LightmapScreen screen = placed_screen(world, static_cast<std::uint64_t>(state.range(0)),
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
