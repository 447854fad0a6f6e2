/*
 * Checks the client's main-loop helpers one pure function at a time: picking a target frame rate
 * from the display refresh, choosing which 120 Hz ticks draw a frame, summarising frame times
 * every sixty calls, routing SDL events, draining one batch of events into the controls, and
 * placing the camera around the player. Events are built by hand as zeroed SDL_Event values and
 * fed to dispatch_events through EventQueue, so no window or SDL event loop is needed.
 */
#include "client/main_loop.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quarnelis::client {
namespace {

using namespace std::chrono_literals;

// The cases expect rates above 120 to be capped at 120, rates up to 120 to pass through unchanged,
// and a zero or negative refresh to fall back to 60.
TEST(MainLoopTest, TargetFrameRate) {
    const struct {
        int refresh;
        int target;
    } cases[] = {{60, 60}, {144, 120}, {120, 120}, {119, 119}, {30, 30}, {0, 60}, {-1, 60}};
    for (const auto& c : cases) {
        EXPECT_EQ(target_frame_rate(c.refresh), c.target) << c.refresh;
    }
}

TEST(MainLoopTest, WhichTicksGetAFrame) {
    const struct {
        int target;
        const char* due;  // one character per tick
    } cases[] = {
        {60, "-x-x-x-x"},
        {120, "xxxxxxxx"},
        {40, "--x--x--x"},
        {90, "-xxx-xxx"},
    };
    for (const auto& c : cases) {
        // The accumulator gets the target as a fraction of 120 ticks per second. At 90 it adds
        // 0.75 a tick, so the sums 0.75, 1.5, 1.25 and 1.0 give "-xxx": a frame each time the sum
        // reaches one, with the remainder kept.
        FrameAccumulator accumulator(c.target / 120.0);
        std::string due;
        for (const char* p = c.due; *p != '\0'; ++p) {
            due += accumulator.tick() ? 'x' : '-';
        }
        EXPECT_EQ(due, c.due) << c.target;
    }
}

TEST(MainLoopTest, FrameRateLineEverySixtyCalls) {
    FrameRateMeter meter;
    for (int call = 1; call <= 59; ++call) {
        EXPECT_EQ(meter.record(16'667us), std::nullopt);
    }
    // The line gives the mean frame time in milliseconds, then the rate: 1000 / 16.667 is about
    // 59.9988.
    EXPECT_EQ(meter.record(16'667us), "16.667. 59.998802 fps");
    for (int call = 61; call <= 119; ++call) {
        EXPECT_EQ(meter.record(8'000us), std::nullopt) << call;
    }
    // Only the 8 ms frames of calls 61 to 120 count here, so 1000 / 8 = 125, and each line starts
    // a fresh window.
    EXPECT_EQ(meter.record(8'000us), "8. 125 fps");
}

SDL_Event of_type(Uint32 type) {
    // Value-initialising the union zeroes every field a case does not set, so routing sees no
    // leftover key or window data.
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event event = of_type(type);
    event.key.keysym.sym = code;
    return event;
}

SDL_Event key_down(SDL_Keycode code) {
    return key(SDL_KEYDOWN, code);
}

SDL_Event window_event(SDL_WindowEventID which) {
    SDL_Event event = of_type(SDL_WINDOWEVENT);
    event.window.event = which;
    return event;
}

const SDL_Event QUIT = of_type(SDL_QUIT);
const SDL_Event ESCAPE_UP = key(SDL_KEYUP, SDLK_ESCAPE);
const SDL_Event SIZE_CHANGED = window_event(SDL_WINDOWEVENT_SIZE_CHANGED);

TEST(MainLoopTest, EventRoutes) {
    const struct {
        SDL_Event event;
        EventRoute route;
        const char* name;
    } cases[] = {
        {QUIT, EventRoute::Quit, "quit"},
        {key_down(SDLK_ESCAPE), EventRoute::Quit, "escape down"},
        {ESCAPE_UP, EventRoute::Controls, "escape up"},
        {key_down(SDLK_a), EventRoute::Controls, "a down"},
        {SIZE_CHANGED, EventRoute::ResizeAndControls, "size changed"},
        {window_event(SDL_WINDOWEVENT_MOVED), EventRoute::Controls, "moved"},
        {of_type(SDL_MOUSEMOTION), EventRoute::Controls, "mouse motion"},
    };
    for (const auto& c : cases) {
        // Only SDL_QUIT and a key-down of Escape quit. Escape released still goes to the controls,
        // and only a size change asks for a resize.
        EXPECT_EQ(route_event(c.event), c.route) << c.name;
    }
}

// The events of one batch, handed out as SDL_PollEvent hands out the pending ones.
class EventQueue {
public:
    explicit EventQueue(std::vector<SDL_Event> events) : events_(std::move(events)) {}

    bool operator()(SDL_Event& event) {
        if (next_ == events_.size()) {
            return false;
        }
        event = events_[next_++];
        return true;
    }

    // These are the events not yet handed out. The dispatch test expects zero, so the whole batch
    // must be read even after a quit.
    std::size_t left() const { return events_.size() - next_; }

private:
    std::vector<SDL_Event> events_;
    std::size_t next_ = 0;
};

TEST(MainLoopTest, DispatchesABatch) {
    using renderer_vulkan::Action;
    SDL_Event left_button = of_type(SDL_MOUSEBUTTONDOWN);
    left_button.button.button = SDL_BUTTON_LEFT;

    const struct {
        const char* name;
        std::vector<SDL_Event> events;
        bool quit;
        bool resized;
        std::optional<Action> held;  // the action the controls hold afterwards
    } cases[] = {
        {"empty", {}, false, false, std::nullopt},
        {"keys behind a quit", {QUIT, key_down(SDLK_d)}, true, false, Action::MoveRight},
        {"escape down", {key_down(SDLK_ESCAPE), left_button}, true, false,
         Action::PlaceMaterial},
        {"escape up", {ESCAPE_UP, key_down(SDLK_a)}, false, false, Action::MoveLeft},
        {"size change", {SIZE_CHANGED, key_down(SDLK_SPACE)}, false, true, Action::Jump},
    };
    for (const auto& c : cases) {
        renderer_vulkan::Controls controls;
        EventQueue queue(c.events);
        // The cases show that events after a quit still reach the controls: in "keys behind a
        // quit" the D key ends up held.
        const EventBatch batch = dispatch_events(queue, controls);
        EXPECT_EQ(batch.quit, c.quit) << c.name;
        EXPECT_EQ(batch.resized, c.resized) << c.name;
        EXPECT_EQ(queue.left(), 0u) << c.name;
        // Every action is checked, so a held action other than the expected one also fails. When
        // held is empty, no action may be held.
        for (std::size_t action = 0; action < renderer_vulkan::ACTION_COUNT; ++action) {
            EXPECT_EQ(controls.is_held(static_cast<Action>(action)),
                      c.held == static_cast<Action>(action))
                << c.name << ", action " << action;
        }
    }
}

TEST(MainLoopTest, CameraCentresTheBodysCorner) {
    const struct {
        engine::WorldPosition player;
        std::uint32_t width, height;
        engine::WorldPosition camera;
    } cases[] = {
        {{1504.0, -3200.0}, 1920, 1080, {1504.0 + 48 - 960, -3200.0 + 92 - 540}},
        {{0.5, 0.25}, 801, 601, {0.5 + 48 - 400, 0.25 + 92 - 300}},
        {{10.0, 10.0}, 0, 0, {58.0, 102.0}},
    };
    for (const auto& c : cases) {
        // The camera is the player plus (48, 92) minus half the screen, with halves rounded down.
        // A 801 by 601 screen gives 400 and 300, and a 0 by 0 screen leaves (10 + 48, 10 + 92) =
        // (58, 102).
        EXPECT_EQ(camera_position(c.player, c.width, c.height), c.camera);
    }
}

}  // namespace
}  // namespace quarnelis::client
