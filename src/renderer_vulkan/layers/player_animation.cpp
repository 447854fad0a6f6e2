/*
 * Drives the player's sprite animation one tick at a time. update_animation picks an animation
 * from the walk keys, ground contact and vertical speed, then always calls tick_animation.
 * tick_animation counts ticks on the current frame, advances frames, follows each animation's
 * `next`, and completes a pending switch. Both read the table only through info_of.
 */
#include "renderer_vulkan/layers/player_animation.hpp"

#include "engine/fatal.hpp"
#include "engine/print_line.hpp"

namespace quarnelis::renderer_vulkan {

namespace {

// Indexes 7 and above, NO_PENDING among them, stop the program rather than read past the table.
const AnimationInfo& info_of(std::uint8_t animation) {
    if (animation >= ANIMATIONS.size()) {
        fatal("No player animation {}", animation);
    }
    return ANIMATIONS[animation];
}

}  // namespace

void PlayerAnimation::set_animation(std::uint8_t a) {
    animation = a;
    frame = 0;
    waiting_ticks = 0;
    loops = 0;
}

std::uint32_t PlayerAnimation::sheet_row() const { return info_of(animation).row; }

void update_animation(PlayerAnimation& animation, const engine::Player& player) {
    const bool moving = player.left || player.right;
    if (moving) {
        // Only idle, long idle and animation 3 give way to the walk. Rising and falling keep
        // playing while a key is held, and a running walk is not restarted.
        if (animation.animation <= 3 && animation.animation != WALK_ANIMATION) {
            animation.set_animation(WALK_ANIMATION);
        }
        // Left wins when both keys are held.
        animation.facing = player.left ? 0 : 1;
    } else if (animation.animation == WALK_ANIMATION && animation.pending == NO_PENDING) {
        // The walk ends in idle two frame advances later.
        animation.pending = IDLE_ANIMATION;
        animation.transition_frames = 2;
    }

    // Read after the walk switch, so a walk just started in the air is replaced below by rise or
    // start-fall.
    const std::uint8_t a = animation.animation;
    const double v = player.velocity_y;
    if (!player.on_ground && v < 0.0) {
        if (a != RISE_ANIMATION) {
            animation.set_animation(RISE_ANIMATION);
        }
    } else if (!player.on_ground && v >= 0.0) {
        if (a <= RISE_ANIMATION) {
            animation.set_animation(START_FALL_ANIMATION);
        }
    } else if (player.on_ground) {
        if (a == RISE_ANIMATION || a == START_FALL_ANIMATION || a == FALL_ANIMATION) {
            animation.set_animation(IDLE_ANIMATION);
        }
    }
    tick_animation(animation);
}

void tick_animation(PlayerAnimation& animation) {
    const AnimationInfo& info = info_of(animation.animation);
    // Each frame holds for wait + 1 ticks. With idle's wait of 60, 60 ticks only count up and the
    // 61st advances the frame.
    if (animation.waiting_ticks < info.wait) {
        ++animation.waiting_ticks;
        return;
    }
    animation.waiting_ticks = 0;
    ++animation.frame;
    print_line("frame: {}, waiting_ticks: {}, frame_end: {}", animation.frame,
               animation.waiting_ticks, info.end);
    if (animation.frame > info.end) {
        // Idle's first pass sets loops and replays frame 0. Its second pass moves to `next`, so
        // idle shows for 2 x 61 ticks before the long pose.
        if (animation.animation != IDLE_ANIMATION || animation.loops != 0) {
            animation.animation = info.next;
            animation.loops = 0;
        } else {
            // The idle frame plays twice before the long pose.
            animation.loops = 1;
        }
        animation.frame = 0;
    }

    if (animation.pending == NO_PENDING) {
        return;
    }
    // Counted only on frame advances. A walk's pending idle with 2 lands after two advances of 9
    // ticks each, at most 18 ticks after the keys are released.
    if (animation.transition_frames > 0) {
        --animation.transition_frames;
    }
    print_line("Transition in frames: {}", animation.transition_frames);
    if (animation.transition_frames == 0) {
        animation.animation = animation.pending;
        animation.pending = NO_PENDING;
        animation.loops = 0;
        animation.frame = 0;
        animation.waiting_ticks = 0;
    }
}

}  // namespace quarnelis::renderer_vulkan
