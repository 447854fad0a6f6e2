#pragma once

#include "engine/world_material_position.hpp"
#include "renderer_vulkan/controls.hpp"

#include <SDL2/SDL_events.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnelis::client {

// The loop's ceiling: one engine tick per iteration, at most this many per second.
inline constexpr int TICKS_PER_SECOND = 120;

// Frames per second to aim at for the display's refresh rate: the rate, capped at the
// tick rate. A display that reports 0 or less (unknown, as virtual displays do) gets
// 60, or no frame would ever be due.
int target_frame_rate(int refresh_rate);

// Decides which ticks get a frame: each tick adds target / 120 frames; a frame is due
// once a whole frame has gathered. Due frames are spent whether drawn or dropped, so a
// dropped frame is not made up later.
class FrameAccumulator {
public:
    explicit FrameAccumulator(double frames_per_tick) : frames_per_tick_(frames_per_tick) {}

    // Adds one tick; true when a frame is due on it.
    bool tick();

    double frames_per_tick() const { return frames_per_tick_; }

private:
    double frames_per_tick_;
    double accumulator_ = 0.0;
};

// Collects the intervals between render calls and yields the frame-rate line
// ("<average ms>. <fps> fps") every 60 calls.
class FrameRateMeter {
public:
    static constexpr std::size_t WINDOW = 60;

    std::optional<std::string> record(std::chrono::microseconds interval);

private:
    std::vector<std::uint64_t> intervals_;  // whole microseconds
};

// Where an event of one batch goes.
enum class EventRoute {
    Controls,           // handed to the controls
    ResizeAndControls,  // sets the renderer's resize flag, then to the controls
    Quit,               // ends the loop after the batch; goes nowhere
};

EventRoute route_event(const SDL_Event& event);

// What one batch of events asks of the loop.
struct EventBatch {
    bool quit = false;     // a quit event or Escape pressed: the loop ends
    bool resized = false;  // the window changed size: the swapchain follows
};

// Drains the pending events through `poll` (shaped like SDL_PollEvent: fills the event, true
// while there was one) and sends each where route_event says. The whole batch is drained
// even after a quit, so that the events behind it still reach the controls.
template <typename Poll>
EventBatch dispatch_events(Poll&& poll, renderer_vulkan::Controls& controls) {
    EventBatch batch;
    for (SDL_Event event; poll(event);) {
        switch (route_event(event)) {
            case EventRoute::Quit:
                batch.quit = true;
                break;
            case EventRoute::ResizeAndControls:
                batch.resized = true;
                controls.handle_event(event);
                break;
            case EventRoute::Controls:
                controls.handle_event(event);
                break;
        }
    }
    return batch;
}

// The camera (the world pixel at the window's top-left corner) that puts the bottom-right
// corner of the player's 48 x 92 body at the centre of a window of the given size.
engine::WorldPosition camera_position(engine::WorldPosition player, std::uint32_t width,
                                      std::uint32_t height);

}  // namespace quarnelis::client
