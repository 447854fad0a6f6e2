#include "client/client.hpp"

#include "client/main_loop.hpp"
#include "engine/fatal.hpp"
#include "engine/float_format.hpp"
#include "renderer_vulkan/perf.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL2_framerate.h>
#include <spdlog/spdlog.h>

#include <chrono>

namespace quarnelis::client {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int desktop_refresh_rate() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        fatal("Could not get display mode");
    }
    return mode.refresh_rate;
}

}  // namespace

Client::Client(ClientSettings settings)
    : camera{static_cast<double>(settings.spawn_x) * 32.0,
             static_cast<double>(settings.spawn_y) * 32.0},
      settings(settings) {}

std::optional<double> Client::run(std::optional<std::uint64_t> limit) {
    using renderer_vulkan::PerfCounter;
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
    FrameAccumulator frames(static_cast<double>(target) / TICKS_PER_SECOND);
    spdlog::info("Frames per tick: {}", format_float(frames.frames_per_tick()));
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

        bool quit = false;
        for (SDL_Event event; SDL_PollEvent(&event);) {
            switch (route_event(event)) {
                case EventRoute::Quit:
                    quit = true;
                    break;
                case EventRoute::ResizeAndControls:
                    renderer.window_resized = true;
                    break;
                case EventRoute::Controls:
                    break;
            }
        }
        if (quit) {
            break;
        }

        engine_counter.start();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(renderer.window(), &width, &height);
        engine_counter.stop();

        if (frames.tick()) {
            render_counter.start();
            // A frame that is due while the previous one still runs is dropped.
            if (!previous_frame || previous_frame->is_signalled()) {
                render_call_counter.start();
                auto frame = renderer.render(0.0f, 0.0f, camera);
                if (previous_frame) {
                    previous_frame->cleanup_finished();
                }
                previous_frame = std::move(frame);
                render_call_counter.stop();

                const auto now = Clock::now();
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
        if (limit && ticks >= *limit) {
            reached = true;
            break;
        }
    }

    const double elapsed = seconds_since(run_start);
    std::optional<double> ticks_per_second;
    if (limit) {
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
