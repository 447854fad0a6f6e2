/*
 * Builds a whole Client from fixed settings with world generation on, and checks what start-up and
 * a short run produce: the chunks loaded around the spawn, an edit made outside a tick reaching
 * the fullness map, the tick limit with its log lines, and the player's animation state after 30
 * ticks. The fixed seed makes the generated world, and so every expected value, repeatable.
 */
#include "client/client.hpp"

#include "engine/fullness.hpp"
#include "renderer_vulkan/layers/render_layers.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

namespace quarnelis::client {
namespace {

// The spawn 47 and -100, each times 32, gives the pixel position 1504, -3200 that
// BuildsTheStartWorld expects for both player and camera.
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
    // x and y each run over the five values -1 to 3, so 5 × 5 = 25 chunks, matching every size
    // check above.
    for (std::int32_t x = -1; x <= 3; ++x) {
        for (std::int32_t y = -1; y <= 3; ++y) {
            const engine::ChunkPosition position{x, y};
            EXPECT_NE(tiles->lookup(position), nullptr) << x << ", " << y;
            EXPECT_NE(walls->lookup(position), nullptr) << x << ", " << y;
            EXPECT_NE(client.engine.updater.chunks.lookup(position), nullptr) << x << ", " << y;
            ASSERT_NE(fullness->lookup(position), nullptr) << x << ", " << y;
            // At the default quality 1 each fullness chunk is 256 cells wide.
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

    // The fire is set through the updater's hooks directly, with no tick running, so only the
    // listener can carry it to the fullness map.
    chunk->set_material(*updater.hooks, engine::Material::fire({100, 40}), 1023, 1023, false);

    const auto fullness = client.fullness.borrow();
    const engine::FullnessChunk& grid = *fullness->lookup({1, 1});
    // Quality 2 maps two chunk cells to one fullness cell on a 512-wide grid: cell 1023 becomes
    // 511 in x and y, giving index 511 + 511 × 512.
    const engine::FullnessCell& cell = grid.cells[511 + 511 * 512];
    // Fire adds no count, but its light is still written into the cell.
    EXPECT_EQ(cell.count, 0u);
    EXPECT_EQ(cell.light[0], 255);
    EXPECT_EQ(cell.light[1], 119);
}

TEST(ClientWindowTest, RunsExactlyTheTickLimit) {
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(log);
    sink->set_pattern("%v");
    // The pattern %v keeps only the message text, so the checks below can search for exact
    // phrases.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));

    Client client(start_up_settings());
    const std::optional<double> ticks_per_second = client.run(30);

    ASSERT_TRUE(ticks_per_second.has_value());
    // Paced at 120 ticks per second at most.
    EXPECT_GT(*ticks_per_second, 0.0);
    // The bound leaves one tick per second of slack over the 120 pace.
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
    client.run(30);
    const std::string lines = ::testing::internal::GetCapturedStdout();

    ASSERT_FALSE(client.player.on_ground);
    const renderer_vulkan::PlayerAnimation expected{.animation =
                                                        renderer_vulkan::START_FALL_ANIMATION,
                                                    .frame = 3,
                                                    .waiting_ticks = 3};
    EXPECT_EQ(client.renderer.layers().player.animation, expected);
    // The final state has waiting_ticks 3, while the printed line records frame 3 at a moment when
    // its waiting count was 0.
    EXPECT_NE(lines.find("frame: 3, waiting_ticks: 0, frame_end: 3\n"), std::string::npos)
        << lines;
}

}  // namespace
}  // namespace quarnelis::client
