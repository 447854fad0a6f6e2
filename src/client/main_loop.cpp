/*
 * Helpers of the main loop: the frame-rate target and the per-tick decision whether a frame is
 * due, the meter of render intervals, the routing of events and the camera placement.
 */
#include "client/main_loop.hpp"

#include "engine/float_format.hpp"
#include "engine/player.hpp"

#include <cmath>
#include <numeric>

namespace quarnelis::client {

int target_frame_rate(int refresh_rate) {
    constexpr int UNKNOWN_RATE_FALLBACK = 60;
    if (refresh_rate <= 0) {
        return UNKNOWN_RATE_FALLBACK;
    }
    // A 144 Hz display gets 120, a 60 Hz display 60.
    return refresh_rate < TICKS_PER_SECOND ? refresh_rate : TICKS_PER_SECOND;
}

bool FrameAccumulator::tick() {
    accumulator_ += frames_per_tick_;
    if (accumulator_ < 1.0) {
        return false;
    }
    // Only the fraction is kept, so at most one frame is due per tick: at 0.5 frames per tick the
    // sum goes 0.5, 1.0 (due, back to 0), 0.5, 1.0.
    accumulator_ -= std::trunc(accumulator_);
    return true;
}

std::optional<std::string> FrameRateMeter::record(std::chrono::microseconds interval) {
    intervals_.push_back(static_cast<std::uint64_t>(interval.count()));
    if (intervals_.size() < WINDOW) {
        return std::nullopt;
    }
    // For example, 60 intervals of 16667 µs average 16.667 ms, about 60 fps.
    const auto sum = std::accumulate(intervals_.begin(), intervals_.end(), std::uint64_t{0});
    const float average_ms =
        static_cast<float>(sum) / static_cast<float>(intervals_.size()) / 1000.0f;
    intervals_.clear();
    return format_float(average_ms) + ". " + format_float(1000.0f / average_ms) + " fps";
}

EventRoute route_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return EventRoute::Quit;
        case SDL_KEYDOWN:
            return event.key.keysym.sym == SDLK_ESCAPE ? EventRoute::Quit : EventRoute::Controls;
        case SDL_WINDOWEVENT:
            return event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ? EventRoute::ResizeAndControls
                                                                      : EventRoute::Controls;
        default:
            return EventRoute::Controls;
    }
}

engine::WorldPosition camera_position(engine::WorldPosition player, std::uint32_t width,
                                      std::uint32_t height) {
    // Integer halving: a 1280 x 720 window gives offsets 48 - 640 = -592 and 92 - 360 = -268.
    const std::int64_t offset_x = engine::PLAYER_WIDTH - static_cast<std::int64_t>(width / 2);
    const std::int64_t offset_y = engine::PLAYER_HEIGHT - static_cast<std::int64_t>(height / 2);
    return {player.x + static_cast<double>(offset_x), player.y + static_cast<double>(offset_y)};
}

}  // namespace quarnelis::client
