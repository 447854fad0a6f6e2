/*
 * Builds and drives the game client. Construction can generate the tile, wall, material and
 * fullness chunks and print timings and samples, then registers a fullness listener and puts the
 * player and camera at the spawn. run is the main loop, paced at the tick rate: events and
 * controls, an engine tick, the player and camera, and a frame when one is due and the last has
 * finished. Shared cells are borrowed in short scopes so that mutable and read borrows never
 * overlap.
 */
#include "client/client.hpp"

#include "client/main_loop.hpp"
#include "engine/fatal.hpp"
#include "engine/float_format.hpp"
#include "engine/perf.hpp"
#include "engine/print_line.hpp"
#include "engine/world_gen.hpp"
#include "engine/world_tile_position.hpp"
#include "renderer_vulkan/layers/render_layers.hpp"
#include "renderer_vulkan/layers/world_maps.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL2_framerate.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace quarnelis::client {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Milliseconds since start, as the start-up lines print them.
std::string elapsed_ms(Clock::time_point start) {
    // Whole seconds and the leftover nanoseconds become doubles separately and are then summed:
    // 1,234,567,890 ns gives 1 + 0.23456789 seconds, printed as 1234.56789 ms.
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
    const auto seconds = elapsed.count() / 1'000'000'000;
    const auto nanos = elapsed.count() % 1'000'000'000;
    return format_float((static_cast<double>(seconds) + static_cast<double>(nanos) / 1e9) * 1000.0);
}

// The optional-value text form of the start-up samples.
template <typename T>
std::string optional_text(const std::optional<T>& value) {
    return value ? fmt::format("Some({})", *value) : "None";
}

int desktop_refresh_rate() {
    SDL_DisplayMode mode;
    // Display 0 is queried; a non-zero return from SDL means failure and goes to fatal.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        fatal("Could not get display mode");
    }
    return mode.refresh_rate;
}

}  // namespace

Client::Client(ClientSettings settings)
    : renderer(settings.quality),
      registry(SharedCell<engine::ListenerRegistry>::make()),
      engine(registry, settings.seed),
      fullness(SharedCell<FullnessMap>::make(engine::tile_chunk_key, 2)),
      settings(settings) {
    // Chunks -1 to 3 on both axes, 25 in all, are made before the listener below is registered.
    if (settings.generate_world) {
        generate_world(-1, 3);
        // The samples read chunk (0, 0), which exists only in a generated world.
        print_start_up_samples();
    }

    // Material changes are written into the same shared fullness map that the renderer reads,
    // scaled by the quality's entry in FULLNESS_SCALES.
    registry.borrow_mut()->insert(
        &engine::ListenerRegistry::material_changed_listeners,
        engine::MaterialChangedListener(
            FullnessListener{fullness, engine::FULLNESS_SCALES[settings.quality]}));

    // The spawn tile's top-left pixel.
    player.position = {static_cast<double>(settings.spawn_x * engine::TILE_PIXELS),
                       static_cast<double>(settings.spawn_y * engine::TILE_PIXELS)};
    camera = player.position;
}

void Client::generate_world(std::int32_t first_chunk, std::int32_t last_chunk) {
    const engine::WorldGen world_gen(settings.seed);
    auto start = Clock::now();
    {
        // The mutable borrows end with this block, before the second phase borrows the tiles for
        // reading.
        const auto tiles = engine.tiles.borrow_mut();
        const auto walls = engine.walls.borrow_mut();
        for (std::int32_t x = first_chunk; x <= last_chunk; ++x) {
            for (std::int32_t y = first_chunk; y <= last_chunk; ++y) {
                world_gen.generate_chunk(*tiles, *walls, x, y);
            }
        }
    }
    print_line("Gen took: {}ms", elapsed_ms(start));

    start = Clock::now();
    {
        const auto tiles = engine.tiles.borrow();
        std::vector<engine::ChunkPosition> positions;
        // Positions come from every tile chunk in the map, so any chunk already present is also
        // passed to the material and fullness makers.
        for (const auto [position, chunk] : *tiles) {
            positions.push_back(position);
        }
        // Made on all cores, then inserted in the tile map's order.
        std::vector<engine::MaterialChunk> materials = engine::make_material_chunks(positions);
        std::vector<engine::FullnessChunk> grids =
            engine::make_fullness_chunks(engine::FULLNESS_SIZES[settings.quality], positions);
        // Both result vectors follow positions index by index, so element i of each belongs to
        // positions[i].
        for (std::size_t i = 0; i < positions.size(); ++i) {
            engine.updater.chunks.insert(positions[i], std::move(materials[i]));
            fullness.borrow_mut()->insert(positions[i], std::move(grids[i]));
        }
    }
    print_line("Render chunks took: {}ms", elapsed_ms(start));
}

void Client::print_start_up_samples() const {
    const auto tiles = engine.tiles.borrow();
    auto start = Clock::now();
    // Both lookups are dereferenced directly, so chunk (0, 0) must exist in the tile and material
    // maps; each copy is timed on its own.
    const engine::TileChunk tile_chunk = *tiles->lookup({0, 0});
    print_line("Clone chunk: {}ms", elapsed_ms(start));
    start = Clock::now();
    const engine::MaterialChunk material_chunk = *engine.updater.chunks.lookup({0, 0});
    print_line("Clone mat chunk: {}ms", elapsed_ms(start));

    const std::optional<engine::Tile> first_tile =
        tile_chunk.tiles.empty() ? std::nullopt : std::optional(tile_chunk.tiles.front());
    print_line("{}", optional_text(first_tile));
    print_line("{}", optional_text(material_chunk.cells.front().record()));
}

// Runs until a quit event or, when limit is given, until that many ticks; it returns ticks per
// second only in the limited case.
std::optional<double> Client::run(std::optional<std::uint64_t> limit, bool disable_controls) {
    using engine::PerfCounter;
    PerfCounter engine_counter("Engine");
    PerfCounter render_counter("Render");
    PerfCounter render_call_counter("Render Call");
    FrameRateMeter frame_rate;
    auto last_frame = Clock::now();

    FPSmanager pacing;
    SDL_initFramerate(&pacing);
    if (spdlog::should_log(spdlog::level::info)) {
        spdlog::info("Refresh Rate: {}", desktop_refresh_rate());
    }
    const int target = target_frame_rate(desktop_refresh_rate());
    spdlog::info("Target FPS: {}", target);
    // The accumulator is given frames per tick, target divided by TICKS_PER_SECOND, because the
    // loop below runs once per tick.
    FrameAccumulator frames(static_cast<double>(target) / TICKS_PER_SECOND);
    spdlog::info("Frames per tick: {}", format_float(frames.frames_per_tick()));
    // The pacing is set to the tick rate, not to the display's rate, so each loop iteration is
    // exactly one tick.
    if (SDL_setFramerate(&pacing, TICKS_PER_SECOND) != 0) {
        fatal("Could not set the frame rate to {}", TICKS_PER_SECOND);
    }

    std::optional<renderer_vulkan::FrameFuture> previous_frame;
    std::uint64_t ticks = 0;
    bool reached = false;
    const auto run_start = Clock::now();
    for (;;) {
        // Sleeps until this iteration's slot; a late iteration is not made up.
        SDL_framerateDelay(&pacing);

        const EventBatch batch = dispatch_events(
            [](SDL_Event& event) { return SDL_PollEvent(&event) != 0; }, controls);
        if (batch.resized) {
            renderer.window_resized = true;
        }
        // On quit the loop leaves before ticking, so that iteration adds no tick.
        if (batch.quit) {
            break;
        }
        if (!disable_controls) {
            controls.update({engine.tiles, engine.walls, engine.updater},
                            renderer.layers().text.editor_panel.editor, camera, player);
        }

        engine_counter.start();
        {
            // The fullness map is borrowed mutably only for the tick and is released before the
            // frame borrows it for reading.
            const auto fullness_map = fullness.borrow_mut();
            engine.tick(registry,
                        engine::ChunkMap<engine::UnsafeFullnessChunk>::make_unsafe(
                            *fullness_map),
                        engine::FULLNESS_SCALES[settings.quality]);
        }
        // The player moves after the tick, against this tick's tiles and cells; the camera then
        // follows the new position and the window size.
        player.update(*engine.tiles.borrow(), engine.updater.chunks);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(renderer.window(), &width, &height);
        camera = camera_position(player.position, static_cast<std::uint32_t>(width),
                                 static_cast<std::uint32_t>(height));
        // The engine counter covers the tick, the player and the camera; animation and rendering
        // fall outside it.
        engine_counter.stop();
        renderer.layers().player.update_animation(player);

        if (frames.tick()) {
            render_counter.start();
            // A frame that is due while the previous one still runs is dropped.
            if (!previous_frame || previous_frame->is_signalled()) {
                render_call_counter.start();
                {
                    // Borrowed for reading until the frame has been handed over.
                    const auto tiles = engine.tiles.borrow();
                    const auto walls = engine.walls.borrow();
                    const auto fullness_map = fullness.borrow();
                    auto frame = renderer.render(
                        {*tiles, *walls, *fullness_map, engine.updater.chunks},
                        static_cast<float>(player.position.x - camera.x),
                        static_cast<float>(player.position.y - camera.y), camera);
                    if (previous_frame) {
                        // cleanup_finished is called on the previous frame only after the new
                        // frame has been handed over.
                        previous_frame->cleanup_finished();
                    }
                    previous_frame = std::move(frame);
                }
                render_call_counter.stop();

                const auto now = Clock::now();
                // The interval is measured between frames actually drawn, so dropped frames
                // lengthen it.
                const auto interval =
                    std::chrono::duration_cast<std::chrono::microseconds>(now - last_frame);
                if (auto line = frame_rate.record(interval);
                    line && spdlog::should_log(spdlog::level::info)) {
                    spdlog::info("{}", *line);
                }
                last_frame = now;
            }
            render_counter.stop();
        }

        ++ticks;
        // Every iteration that passes the quit check counts as a tick, whether or not it drew a
        // frame.
        if (limit && ticks >= *limit) {
            reached = true;
            break;
        }
    }

    const double elapsed = seconds_since(run_start);
    std::optional<double> ticks_per_second;
    if (limit) {
        // Elapsed is wall time from the loop's start, and it includes the pacing sleeps and the
        // rendering.
        ticks_per_second = static_cast<double>(ticks) / elapsed;
        spdlog::info("Reached limit: {}. Took {} to do {} ticks. TPS: {}", reached,
                     format_float(elapsed), ticks, format_float(*ticks_per_second));
    }
    if (previous_frame) {
        previous_frame->cleanup_finished();
    }
    return ticks_per_second;
}

}  // namespace quarnelis::client
