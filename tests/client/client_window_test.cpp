#include "client/client.hpp"

#include "engine/fullness.hpp"
#include "renderer_vulkan/layers/render_layers.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <sstream>

namespace quarnelis::client {
namespace {

ClientSettings start_up_settings(std::uint8_t quality = 1) {
    return {.seed = 1251252, .spawn_x = 47, .spawn_y = -100, .quality = quality,
            .generate_world = true};
}

TEST(ClientWindowTest, BuildsTheStartWorld) {
    Client client(start_up_settings());

    const auto tiles = client.engine.tiles.borrow();
    const auto walls = client.engine.walls.borrow();
    const auto fullness = client.fullness.borrow();
    EXPECT_EQ(tiles->size(), 25u);
    EXPECT_EQ(walls->size(), 25u);
    EXPECT_EQ(client.engine.updater.chunks.size(), 25u);
    EXPECT_EQ(fullness->size(), 25u);
    for (std::int32_t x = -1; x <= 3; ++x) {
        for (std::int32_t y = -1; y <= 3; ++y) {
            const engine::ChunkPosition position{x, y};
            EXPECT_NE(tiles->lookup(position), nullptr) << x << ", " << y;
            EXPECT_NE(walls->lookup(position), nullptr) << x << ", " << y;
            EXPECT_NE(client.engine.updater.chunks.lookup(position), nullptr) << x << ", " << y;
            ASSERT_NE(fullness->lookup(position), nullptr) << x << ", " << y;
            EXPECT_EQ(fullness->lookup(position)->size, 256u);
        }
    }
    EXPECT_EQ(client.player.position, (engine::WorldPosition{1504.0, -3200.0}));
    EXPECT_EQ(client.camera, (engine::WorldPosition{1504.0, -3200.0}));
    EXPECT_EQ(client.player.velocity_y, 0.0);
    EXPECT_FALSE(client.player.on_ground);
}

TEST(ClientWindowTest, EditsOutsideTheTickReachTheFullnessMap) {
    Client client(start_up_settings(2));
    engine::MaterialUpdater& updater = client.engine.updater;
    engine::MaterialChunk* chunk = updater.chunks.lookup({1, 1});
    ASSERT_NE(chunk, nullptr);

    chunk->set_material(*updater.hooks, engine::Material::fire({100, 40}), 1023, 1023, false);

    const auto fullness = client.fullness.borrow();
    const engine::FullnessChunk& grid = *fullness->lookup({1, 1});
    const engine::FullnessCell& cell = grid.cells[511 + 511 * 512];
    EXPECT_EQ(cell.count, 0u);
    EXPECT_EQ(cell.light[0], 255);
    EXPECT_EQ(cell.light[1], 119);
}

TEST(ClientWindowTest, RunsExactlyTheTickLimit) {
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(log);
    sink->set_pattern("%v");
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));

    Client client(start_up_settings());
    const std::optional<double> ticks_per_second = client.run(30, false);

    ASSERT_TRUE(ticks_per_second.has_value());
    // Paced at 120 ticks per second at most.
    EXPECT_GT(*ticks_per_second, 0.0);
    EXPECT_LE(*ticks_per_second, 121.0);
    EXPECT_NE(log.str().find("Reached limit: true. Took "), std::string::npos) << log.str();
    EXPECT_NE(log.str().find(" to do 30 ticks. TPS: "), std::string::npos) << log.str();
    EXPECT_EQ(client.engine.ticks, 30u);
}

// The body falls from the spawn point through all 30 ticks (about 46 pixels), so the
// animation starts to fall on the first tick and then advances a frame every ninth tick.
TEST(ClientWindowTest, AdvancesThePlayersAnimationOncePerTick) {
    Client client(start_up_settings());
    ::testing::internal::CaptureStdout();
    client.run(30, false);
    const std::string lines = ::testing::internal::GetCapturedStdout();

    ASSERT_FALSE(client.player.on_ground);
    const renderer_vulkan::PlayerAnimation expected{.animation =
                                                        renderer_vulkan::START_FALL_ANIMATION,
                                                    .frame = 3,
                                                    .waiting_ticks = 3};
    EXPECT_EQ(client.renderer.layers().player.animation, expected);
    EXPECT_NE(lines.find("frame: 3, waiting_ticks: 0, frame_end: 3\n"), std::string::npos)
        << lines;
}

void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The user's input of one tick, queued as the window would queue it: the cursor near the
// top of the window, above the player (in the sky it fell through), the left button held
// and D held.
constexpr int CURSOR_X = 600;
constexpr int CURSOR_Y = 50;

void push_input() {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = CURSOR_X;
    motion.motion.y = CURSOR_Y;
    push(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    push(button);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_d;
    push(key);
}

// One tick of a client with the input above queued. The window has settled first (shown,
// made full-screen, its own events drained), so that the input is all the tick sees, and
// the player has landed, so that the camera stands still.
struct OneTickOfInput {
    explicit OneTickOfInput(bool disable_controls) {
        // The player falls from the spawn point for a few seconds.
        for (int slice = 0; slice < 40 && !client.player.on_ground; ++slice) {
            client.run(30, false);
        }
        EXPECT_TRUE(client.player.on_ground);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        camera = client.camera;
        player_x = client.player.position.x;
        push_input();
        client.run(1, disable_controls);
    }

    // The sand cells under the brush and down to a tile below it, in its columns and one
    // more on each side, where a grain may slide; and how many of them lie below the brush.
    struct SandCount {
        int all = 0;
        int below = 0;
    };
    SandCount sand_under_brush() const {
        const auto cell = [](double pixel) {
            return static_cast<std::int64_t>(std::floor(pixel / 4.0));
        };
        const std::int64_t first_x = cell(camera.x + CURSOR_X) - 1;
        const std::int64_t last_x = cell(camera.x + CURSOR_X + 31) + 1;
        const std::int64_t first_y = cell(camera.y + CURSOR_Y);
        const std::int64_t last_y = cell(camera.y + CURSOR_Y + 31);
        SandCount count;
        for (std::int64_t y = first_y; y <= last_y + 8; ++y) {
            for (std::int64_t x = first_x; x <= last_x; ++x) {
                const engine::MaterialChunk* chunk = client.engine.updater.chunks.get(x, y);
                const engine::MaterialCell& cell_at =
                    chunk->cells[static_cast<std::size_t>(x - chunk->origin.x) +
                                 static_cast<std::size_t>(y - chunk->origin.y) *
                                     engine::MATERIAL_CHUNK_SIZE];
                if (!cell_at.is_empty() && cell_at.mat.tag <= engine::MaterialTag::Sand3) {
                    ++count.all;
                    count.below += y > last_y ? 1 : 0;
                }
            }
        }
        return count;
    }

    Client client{start_up_settings()};
    // Before the tick.
    engine::WorldPosition camera;
    double player_x = 0.0;
};

// The controls act before the tick of their iteration: the sand poured this tick has
// already begun to fall, and the player has already taken a step to the right.
TEST(ClientWindowTest, ControlsActBeforeTheTick) {
    const OneTickOfInput tick(false);

    const auto sand = tick.sand_under_brush();
    EXPECT_GE(sand.all, 64);
    EXPECT_GT(sand.below, 0);
    EXPECT_GT(tick.client.player.position.x, tick.player_x);
    EXPECT_TRUE(tick.client.player.right);
}

// With the controls disabled the events still reach them, but neither the world nor the
// player changes.
TEST(ClientWindowTest, DisabledControlsLeaveTheWorldAlone) {
    const OneTickOfInput tick(true);

    EXPECT_TRUE(tick.client.controls.is_held(renderer_vulkan::Action::PlaceMaterial));
    EXPECT_TRUE(tick.client.controls.is_held(renderer_vulkan::Action::MoveRight));
    EXPECT_EQ(tick.sand_under_brush().all, 0);
    EXPECT_EQ(tick.client.player.position.x, tick.player_x);
    EXPECT_FALSE(tick.client.player.right);
}

}  // namespace
}  // namespace quarnelis::client
