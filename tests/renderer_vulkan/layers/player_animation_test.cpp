/*
 * Tests the player's sprite animation as a state machine driven one tick at a time.
 * update_animation takes the body's ground contact, vertical velocity and left/right keys;
 * tick_animation advances frames on its own. Each case compares the whole PlayerAnimation value:
 * animation, frame, waiting ticks, loops, facing, pending switch and transition frames. run feeds
 * phases of held inputs to the animation, and state builds the expected value. The animation
 * prints lines to stdout, so every test captures that output and drops it, except the test that
 * checks those lines.
 */
#include "renderer_vulkan/layers/player_animation.hpp"

#include "engine/material_chunks/material_chunk.hpp"
#include "engine/tile_chunk.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::Player;

// Builds a body with only the inputs the animation reads set, leaving every other field at its
// default.
Player body(bool on_ground, double velocity_y = 0.0, bool left = false, bool right = false) {
    Player player;
    player.on_ground = on_ground;
    player.velocity_y = velocity_y;
    player.left = left;
    player.right = right;
    return player;
}

const Player STANDING = body(true);
const Player WALKING_LEFT = body(true, 0.0, true, false);
const Player WALKING_RIGHT = body(true, 0.0, false, true);
const Player BOTH_KEYS = body(true, 0.0, true, true);
// In these cases a negative vertical velocity means rising and a positive one means falling, as
// the jump cases expect.
const Player RISING = body(false, -3.0);
const Player FALLING = body(false, 2.0);

// One input held for a count of ticks; update_animation is called once per tick.
struct Phase {
    Player player;
    int ticks;
};

// Runs the phases from the initial state; the animation's lines are captured and dropped.
PlayerAnimation run(const std::vector<Phase>& phases) {
    // A default PlayerAnimation is the initial state that StartsIdleFacingLeftAndFlipped checks:
    // everything zero.
    PlayerAnimation animation;
    ::testing::internal::CaptureStdout();
    for (const Phase& phase : phases) {
        for (int tick = 0; tick < phase.ticks; ++tick) {
            update_animation(animation, phase.player);
        }
    }
    ::testing::internal::GetCapturedStdout();
    return animation;
}

// Arguments follow the aggregate's field order; pending defaults to NO_PENDING, so a case with no
// switch pending can leave off the last two.
PlayerAnimation state(std::uint8_t animation, std::uint8_t frame, std::uint8_t waiting_ticks,
                      std::uint8_t loops, std::uint8_t facing, std::uint8_t pending = NO_PENDING,
                      std::uint8_t transition_frames = 0) {
    return {animation, frame, waiting_ticks, loops, facing, pending, transition_frames};
}

// Prints every field so that a failed comparison shows the whole state, not only that it differs.
std::string text(const PlayerAnimation& a) {
    return fmt::format("animation {}, frame {}, waiting {}, loops {}, facing {}, pending {}, "
                       "transition {}",
                       a.animation, a.frame, a.waiting_ticks, a.loops, a.facing, a.pending,
                       a.transition_frames);
}

TEST(PlayerAnimationTest, StartsIdleFacingLeftAndFlipped) {
    const PlayerAnimation animation;
    EXPECT_EQ(animation, state(0, 0, 0, 0, 0));
    EXPECT_EQ(animation.flipped(), 1.0f);
    EXPECT_EQ(animation.sheet_column(), 0u);
    EXPECT_EQ(animation.sheet_row(), 0u);
}

// The state after the body has held each phase's inputs for its ticks in turn.
TEST(PlayerAnimationTest, InputsOverTicks) {
    // Example: idle for 61 ticks means waiting_ticks reaches 60 after 60 ticks, the 61st tick
    // advances with loops 1, and the second pass at tick 122 switches to the long pose (animation
    // 1).
    struct Case {
        const char* name;
        std::vector<Phase> phases;
        PlayerAnimation expected;
    };
    const std::vector<Case> cases{
        {"idle, before the first advance", {{STANDING, 60}}, state(0, 0, 60, 0, 0)},
        {"idle, first advance after 61 ticks", {{STANDING, 61}}, state(0, 0, 0, 1, 0)},
        {"idle, second pass", {{STANDING, 121}}, state(0, 0, 60, 1, 0)},
        {"long pose at the second advance", {{STANDING, 122}}, state(1, 0, 0, 0, 0)},
        {"long pose shown 241 ticks", {{STANDING, 362}}, state(1, 0, 240, 0, 0)},
        {"idle again after the long pose", {{STANDING, 363}}, state(0, 0, 0, 0, 0)},
        {"walking right starts at once", {{STANDING, 100}, {WALKING_RIGHT, 1}},
         state(2, 0, 1, 0, 1)},
        {"walking left faces left", {{WALKING_RIGHT, 3}, {WALKING_LEFT, 1}}, state(2, 0, 4, 0, 0)},
        {"left wins over right", {{BOTH_KEYS, 1}}, state(2, 0, 1, 0, 0)},
        {"walk frames advance every 9 ticks", {{WALKING_RIGHT, 19}}, state(2, 2, 1, 0, 1)},
        {"walk loops after frame 9", {{WALKING_RIGHT, 90}}, state(2, 0, 0, 0, 1)},
        {"release keeps facing and walk, idle pending", {{WALKING_RIGHT, 1}, {STANDING, 1}},
         state(2, 0, 2, 0, 1, 0, 2)},
        {"one advance after the release", {{WALKING_RIGHT, 1}, {STANDING, 8}},
         state(2, 1, 0, 0, 1, 0, 1)},
        {"idle at the second advance", {{WALKING_RIGHT, 1}, {STANDING, 17}},
         state(0, 0, 0, 0, 1)},
        // Walking again does not cancel the switch; the next tick picks the walk again.
        {"pending switch runs out while walking",
         {{WALKING_RIGHT, 1}, {STANDING, 1}, {WALKING_RIGHT, 16}}, state(0, 0, 0, 0, 1)},
        {"walk picked again after the switch",
         {{WALKING_RIGHT, 1}, {STANDING, 1}, {WALKING_RIGHT, 17}}, state(2, 0, 1, 0, 1)},
        {"rising", {{RISING, 1}}, state(4, 0, 1, 0, 0)},
        {"rising loops its two frames", {{RISING, 62}}, state(4, 0, 0, 0, 0)},
        {"top of the jump", {{RISING, 5}, {FALLING, 1}}, state(5, 0, 1, 0, 0)},
        {"falling after four frames", {{RISING, 5}, {FALLING, 36}}, state(6, 0, 0, 0, 0)},
        {"falling stays", {{FALLING, 36 + 62}}, state(6, 0, 0, 0, 0)},
        {"walking off a ledge", {{WALKING_RIGHT, 5}, {body(false, 0.5, false, true), 1}},
         state(5, 0, 1, 0, 1)},
        {"landing", {{FALLING, 50}, {STANDING, 1}}, state(0, 0, 1, 0, 0)},
        {"landing while walking", {{FALLING, 50}, {WALKING_LEFT, 1}}, state(0, 0, 1, 0, 0)},
        {"walking resumes after landing", {{FALLING, 50}, {WALKING_LEFT, 2}},
         state(2, 0, 1, 0, 0)},
    };
    // Each case starts from a fresh animation, so no case depends on another.
    for (const Case& c : cases) {
        const PlayerAnimation animation = run(c.phases);
        EXPECT_EQ(animation, c.expected) << c.name << ": " << text(animation);
    }
}

// Each animation left to itself: how long until it ends, what follows, and its last frame.
TEST(PlayerAnimationTest, EachAnimationRunsItsFramesThenItsNext) {
    // ticks is how long the animation runs before its state changes or returns to all zeros; next
    // is what follows it and row is its sheet row.
    struct Case {
        std::uint8_t animation;
        int ticks;
        std::uint8_t next;
        std::uint8_t last_frame;
        std::uint32_t row;
    };
    // Example: walking (2) shows 10 frames of 9 ticks each, so it returns to frame 0 after 90
    // ticks and stays walking; falling (6) loops its two frames the same way.
    const Case cases[] = {
        {0, 122, 1, 0, 0}, {1, 241, 0, 0, 0}, {2, 90, 2, 9, 1}, {3, 36, 0, 3, 1},
        {4, 62, 4, 1, 2},  {5, 36, 6, 3, 3},  {6, 62, 6, 1, 4},
    };
    ::testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        PlayerAnimation animation;
        animation.set_animation(c.animation);
        EXPECT_EQ(animation.sheet_row(), c.row);
        int ticks = 0;
        std::uint8_t last_frame = 0;
        // Stops when the animation changes, when frame, waiting and loops are all zero again, or
        // after 1000 ticks, so an animation that never ends fails instead of hanging.
        do {
            // The frame is recorded before the tick because the tick that ends the animation
            // resets the frame to 0.
            last_frame = std::max(last_frame, animation.frame);
            tick_animation(animation);
            ++ticks;
        } while (animation.animation == c.animation &&
                 !(animation.frame == 0 && animation.waiting_ticks == 0 && animation.loops == 0) &&
                 ticks < 1000);
        EXPECT_EQ(ticks, c.ticks) << int{c.animation};
        EXPECT_EQ(animation.animation, c.next) << int{c.animation};
        EXPECT_EQ(last_frame, c.last_frame) << int{c.animation};
    }
    ::testing::internal::GetCapturedStdout();
}

// 61 idle ticks give the first advance; one walking tick starts the walk; 17 standing ticks then
// give two advances, each followed by one transition step down to 0.
TEST(PlayerAnimationTest, PrintsEachAdvanceAndTransitionStep) {
    PlayerAnimation animation;
    ::testing::internal::CaptureStdout();
    for (int tick = 0; tick < 61; ++tick) {
        update_animation(animation, STANDING);
    }
    update_animation(animation, WALKING_RIGHT);
    for (int tick = 0; tick < 17; ++tick) {
        update_animation(animation, STANDING);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "frame: 1, waiting_ticks: 0, frame_end: 0\n"
              "frame: 1, waiting_ticks: 0, frame_end: 9\n"
              "Transition in frames: 1\n"
              "frame: 2, waiting_ticks: 0, frame_end: 9\n"
              "Transition in frames: 0\n");
    // The switch back to idle keeps the facing that the walk set to the right.
    EXPECT_EQ(animation, state(0, 0, 0, 0, 1));
}

TEST(PlayerAnimationTest, SpriteFollowsFacingAndFrame) {
    // After 30 walking ticks the frame is 30 / 9 = 3, so the sheet column is 3 on the walk's row
    // 1, and facing right is not flipped.
    PlayerAnimation animation = run({{WALKING_RIGHT, 30}});
    EXPECT_EQ(animation.flipped(), 0.0f);
    EXPECT_EQ(animation.sheet_column(), 3u);
    EXPECT_EQ(animation.sheet_row(), 1u);
    ::testing::internal::CaptureStdout();
    // One tick facing left is enough to flip the sprite, before any frame advance.
    update_animation(animation, WALKING_LEFT);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(animation.flipped(), 1.0f);
}

// A body jumping off a floor, with its own physics: rising from the step after the jump
// (the jump step itself lands), then the start of the fall, the fall and idle on landing.
TEST(PlayerAnimationTest, JumpOffAFloor) {
    // A single chunk of tiles and materials, with a dirt floor along tile row 10 from x 0 to 19
    // for the body to stand on.
    engine::ChunkMap<engine::TileChunk> tiles{engine::tile_chunk_key};
    engine::ChunkMap<engine::MaterialChunk> materials{engine::material_chunk_key};
    tiles.insert({0, 0}, engine::TileChunk({0, 0}));
    materials.insert({0, 0}, engine::MaterialChunk({0, 0}));
    for (std::int64_t x = 0; x < 20; ++x) {
        engine::tile_at(tiles, x, 10)->tile_type.kind = engine::TileKind::Dirt;
    }
    Player player;
    // Both the physics and the animation run on this body, so the animation follows real
    // velocities and ground contact.
    player.position = {110.0, 228.9375};  // standing on the floor
    player.on_ground = true;
    PlayerAnimation animation;

    std::vector<std::uint8_t> seen{animation.animation};
    int rising_from = -1;
    ::testing::internal::CaptureStdout();
    for (int step = 0; step < 200; ++step) {
        // Jump is pressed only on step 0; every later step leaves it released.
        player.jump = step == 0;
        player.update(tiles, materials);
        update_animation(animation, player);
        // Only changes are recorded, so seen lists the animations in the order they appeared.
        if (animation.animation != seen.back()) {
            seen.push_back(animation.animation);
            if (animation.animation == RISE_ANIMATION) {
                rising_from = step;
            }
        }
    }
    ::testing::internal::GetCapturedStdout();
    // Rising shows from step 1, because the body still counts as on the ground on the jump step
    // itself.
    EXPECT_EQ(rising_from, 1);
    // Idle, rise, top of the jump, fall, then idle again on landing.
    EXPECT_THAT(seen, ::testing::ElementsAre(0, 4, 5, 6, 0));
    EXPECT_TRUE(player.on_ground);
}

TEST(PlayerAnimationTest, FrameNeverExceedsTheAnimationsEnd) {
    const Player bodies[] = {STANDING, WALKING_LEFT, WALKING_RIGHT, BOTH_KEYS, RISING, FALLING};
    // A fixed seed makes the random sequence of inputs, and so any failure, repeatable.
    std::mt19937 rng(3);
    PlayerAnimation animation;
    ::testing::internal::CaptureStdout();
    for (int phase = 0; phase < 400; ++phase) {
        const Player& player = bodies[rng() % std::size(bodies)];
        // Each phase holds one of the six bodies for 1 to 80 ticks.
        const int ticks = 1 + static_cast<int>(rng() % 80);
        for (int tick = 0; tick < ticks; ++tick) {
            update_animation(animation, player);
            // Checked after every tick: the animation indexes ANIMATIONS, and the frame, wait and
            // sheet cell stay within their limits.
            ASSERT_LT(animation.animation, ANIMATIONS.size());
            ASSERT_LE(animation.frame, ANIMATIONS[animation.animation].end) << text(animation);
            ASSERT_LE(animation.waiting_ticks, ANIMATIONS[animation.animation].wait);
            ASSERT_LT(animation.sheet_column(), 10u);
            ASSERT_LT(animation.sheet_row(), 5u);
        }
    }
    ::testing::internal::GetCapturedStdout();
}

TEST(PlayerAnimationDeathTest, UnknownAnimationStops) {
    PlayerAnimation animation;
    // ANIMATIONS is indexed up to 6 in these tests, so 7 names no animation.
    animation.animation = 7;
    // Ticking an unknown animation ends the process with code 101 and this exact message on
    // stderr.
    EXPECT_EXIT(tick_animation(animation), ::testing::ExitedWithCode(101),
                "^No player animation 7\n$");
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
