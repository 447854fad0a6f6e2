#pragma once

#include "engine/player.hpp"

#include <array>
#include <cstdint>

namespace quarnelis::renderer_vulkan {

// One animation of the player's sprite sheet: each frame shows for wait + 1 ticks, the
// frames run from 0 to end, then `next` starts; the frames lie in sheet row `row`.
struct AnimationInfo {
    std::uint8_t wait;
    std::uint8_t end;
    std::uint8_t next;
    std::uint8_t row;
};

// Indexed by animation: 0 idle, 1 the long idle pose, 2 walking, 3 entered by nothing, 4
// rising, 5 starting to fall, 6 falling.
inline constexpr std::array<AnimationInfo, 7> ANIMATIONS{{
    {60, 0, 1, 0},
    {240, 0, 0, 0},
    {8, 9, 2, 1},
    {8, 3, 0, 1},
    {30, 1, 4, 2},
    {8, 3, 6, 3},
    {30, 1, 6, 4},
}};

inline constexpr std::uint8_t IDLE_ANIMATION = 0;
inline constexpr std::uint8_t WALK_ANIMATION = 2;
inline constexpr std::uint8_t RISE_ANIMATION = 4;
inline constexpr std::uint8_t START_FALL_ANIMATION = 5;
inline constexpr std::uint8_t FALL_ANIMATION = 6;
// The value of `pending` when no switch is pending.
inline constexpr std::uint8_t NO_PENDING = 7;

// The state of the player's sprite animation, advanced once per tick.
struct PlayerAnimation {
    std::uint8_t animation = IDLE_ANIMATION;
    std::uint8_t frame = 0;
    std::uint8_t waiting_ticks = 0;  // ticks the current frame has been shown
    std::uint8_t loops = 0;          // 1 after the first pass of the idle animation
    std::uint8_t facing = 0;         // 1 right, 0 left
    std::uint8_t pending = NO_PENDING;  // animation to switch to when the count runs out
    std::uint8_t transition_frames = 0;  // frame advances left before that switch

    // Starts animation a at its first frame; facing and any pending switch stay.
    void set_animation(std::uint8_t a);

    // What the sprite draws: the sheet column and row of the current frame, and 1.0 when
    // the sheet's right-facing frames are to be mirrored (the player faces left).
    std::uint32_t sheet_column() const { return frame; }
    std::uint32_t sheet_row() const;
    float flipped() const { return facing == 0 ? 1.0f : 0.0f; }

    friend constexpr bool operator==(const PlayerAnimation&, const PlayerAnimation&) = default;
};

static_assert(sizeof(PlayerAnimation) == 7);

// Picks the animation from the body's walk inputs, ground contact and vertical speed, then
// advances it by one tick. Called once per tick after the body's step.
void update_animation(PlayerAnimation& animation, const engine::Player& player);

// Advances the animation by one tick. Every frame advance prints "frame: ..." and every
// step of a pending switch "Transition in frames: ..." to standard output.
void tick_animation(PlayerAnimation& animation);

}  // namespace quarnelis::renderer_vulkan
