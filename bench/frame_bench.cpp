// The per-frame CPU preparations of the tile, wall and material layers over the start
// world, each alone and the three in a row, for 1920 x 1080 and 3840 x 2160 windows, with
// one worker and with one worker per logical processor. The view is centred where the
// player lands after the start (see VIEW_CENTRE), and a quarter of the cells under the
// largest view hold material. The material fill writes into a plain array standing in for
// the layer's mapped upload buffer.

#include "engine/chacha_rng.hpp"
#include "engine/material_chunks/material_kind.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/layers/material_texels.hpp"
#include "renderer_vulkan/layers/tile_grid.hpp"
#include "renderer_vulkan/layers/wall_grid.hpp"
#include "start_world.hpp"

#include <benchmark/benchmark.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <cstdint>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::MaterialKind;
using engine::bench::StartWorld;

// World pixel at the centre of the window, where the camera puts the bottom-right corner of
// the player's 48 x 92 body: the body falls from spawn tile (47, -100) and lands on the
// grass whose top is tile (48, -7), so the view holds sky above and ground below.
constexpr double VIEW_CENTRE_X = 47 * 32 + 48;
constexpr double VIEW_CENTRE_Y = -7 * 32;
constexpr std::uint64_t MARGIN_TILES = 2;

struct Window {
    std::uint64_t width;
    std::uint64_t height;
};
constexpr Window WINDOWS[] = {{1920, 1080}, {3840, 2160}};

RenderView view_for(Window window) {
    return split_into_chunk_rects(VIEW_CENTRE_X - static_cast<double>(window.width) / 2,
                                  VIEW_CENTRE_Y - static_cast<double>(window.height) / 2,
                                  window.width, window.height, MARGIN_TILES);
}

// The start world, with every fourth cell under the largest view (drawn at random) holding
// a material of a random moving kind.
const StartWorld& world() {
    static const StartWorld built = [] {
        StartWorld start;
        const Window largest = WINDOWS[std::size(WINDOWS) - 1];
        const RenderView view = view_for(largest);
        MaterialTexels area;
        area.resize(static_cast<float>(largest.width), static_cast<float>(largest.height));
        const MaterialKind kinds[] = {MaterialKind::Sand,  MaterialKind::Dirt,
                                      MaterialKind::Water, MaterialKind::Methane,
                                      MaterialKind::Smoke, MaterialKind::FireSpark,
                                      MaterialKind::Acid,  MaterialKind::Fire};
        auto rng = engine::ChaCha12Rng::seed_from_u64(29);
        const std::int64_t first_x = view.tile_origin.x * 8;
        const std::int64_t first_y = view.tile_origin.y * 8;
        for (std::uint64_t row = 0; row < area.texel_height(); ++row) {
            for (std::uint64_t column = 0; column < area.texel_width(); ++column) {
                const std::uint32_t pick = rng.next_u32();
                if (pick % 4 != 0) {
                    continue;
                }
                const std::int64_t x = first_x + static_cast<std::int64_t>(column);
                const std::int64_t y = first_y + static_cast<std::int64_t>(row);
                engine::MaterialChunk& chunk = *start.materials.get(x, y);
                chunk.cells[(x - chunk.origin.x) + 1024 * (y - chunk.origin.y)] =
                    engine::MaterialCell::of(engine::random_material(kinds[(pick >> 8) % 8], rng),
                                             engine::UpdateState::NotUpdatedYet);
            }
        }
        return start;
    }();
    return built;
}

// The three preparations, each built for one window as the layers keep them.
struct Preparations {
    explicit Preparations(Window window) : view(view_for(window)) {
        tiles.resize(tiles_across(static_cast<float>(window.width)),
                     tiles_across(static_cast<float>(window.height)));
        walls.resize(tiles_across(static_cast<float>(window.width)),
                     tiles_across(static_cast<float>(window.height)));
        materials.resize(static_cast<float>(window.width), static_cast<float>(window.height));
        texels.resize(materials.texel_width() * materials.texel_height());
    }

    void tile_prep(const StartWorld& w) {
        tiles.scan_pass(view, w.tiles);
        benchmark::DoNotOptimize(tiles.front_vertices().data());
    }
    void wall_prep(const StartWorld& w) {
        walls.scan_pass(view, w.walls);
        benchmark::DoNotOptimize(walls.vertices().data());
    }
    void material_prep(const StartWorld& w) {
        materials.fill(view, w.materials, texels);
        benchmark::DoNotOptimize(texels.data());
    }
    void all(const StartWorld& w) {
        tile_prep(w);
        wall_prep(w);
        material_prep(w);
    }

    RenderView view;
    TileGrid tiles;
    WallGrid walls;
    MaterialTexels materials;
    std::vector<std::uint32_t> texels;
};

using Step = void (Preparations::*)(const StartWorld&);

void run_step(benchmark::State& state, Step step) {
    const StartWorld& start = world();
    const Window window{static_cast<std::uint64_t>(state.range(0)),
                        static_cast<std::uint64_t>(state.range(1))};
    Preparations preparations(window);
    tbb::task_arena arena(static_cast<int>(state.range(2)));
    arena.execute([&] {
        for (auto _ : state) {
            (preparations.*step)(start);
        }
    });
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

const bool registered = [] {
    const struct {
        const char* name;
        Step step;
    } steps[] = {{"tile_prep", &Preparations::tile_prep},
                 {"wall_prep", &Preparations::wall_prep},
                 {"material_prep", &Preparations::material_prep},
                 {"frame_prep", &Preparations::all}};
    const int all = tbb::info::default_concurrency();
    for (const auto& step : steps) {
        auto* bench = benchmark::RegisterBenchmark(
            step.name, [step = step.step](benchmark::State& state) { run_step(state, step); });
        bench->ArgNames({"width", "height", "workers"});
        for (const Window window : WINDOWS) {
            const auto width = static_cast<std::int64_t>(window.width);
            const auto height = static_cast<std::int64_t>(window.height);
            bench->Args({width, height, 1});
            if (all > 1) {
                bench->Args({width, height, all});
            }
        }
        bench->UseRealTime()->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
}  // namespace quarnelis::renderer_vulkan
