#include "sprite_art/torch_strip.hpp"

#include "engine/tile.hpp"
#include "sprite_art/shapes.hpp"
#include "sprite_art/tile_shape.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quarnelis::sprite_art {

namespace {

constexpr Rgba STICK = rgb(0x86522a);
constexpr Rgba STICK_LIGHT = rgb(0xa86d3a);
constexpr Rgba STICK_DARK = rgb(0x5e3619);
constexpr Rgba WRAP = rgb(0x4d4a47);
constexpr Rgba WRAP_LIGHT = rgb(0x77726c);
constexpr Rgba BRACKET = rgb(0x3f3d3b);
constexpr Rgba OUTLINE = rgb(0x2a1a0e);
constexpr Rgba GLOW = rgb(0xffb347);

// The flame in layers from the outside in: each a teardrop (round below, pointed above).
struct FlameLayer {
    float radius;
    float height;  // from the round part's centre up to the tip
    Rgba color;
};
constexpr std::array<FlameLayer, 4> FLAME = {{
    {5.2f, 11.0f, rgb(0xe2521b)},
    {4.0f, 8.5f, rgb(0xf99a1c)},
    {2.7f, 6.0f, rgb(0xffd447)},
    {1.4f, 3.5f, rgb(0xfff7cf)},
}};

// A teardrop around `centre`, its tip `height` above, bent by `lean` pixels at the tip.
void fill_teardrop(Image& image, Point centre, float radius, float height, float lean, Rgba color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float up = centre.y - py;  // how far above the centre
            float half = 0.0f;
            float middle = centre.x;
            if (up <= 0.0f) {
                const float below = -up;
                half = below < radius ? std::sqrt(radius * radius - below * below) : -1.0f;
            } else if (up < height) {
                const float t = up / height;
                half = radius * (1.0f - t) * (1.0f - 0.3f * t);
                middle += lean * t * t;
            } else {
                continue;
            }
            if (std::fabs(px - middle) <= half) {
                image.blend(x, y, color);
            }
        }
    }
}

// A torch whose stick runs from `foot` to `head`, flame on the head.
Image draw_torch(Point foot, Point head, float lean) {
    Image frame(TILE_SIZE, TILE_SIZE);
    // A faint warm glow around the flame.
    const Point flame{head.x, head.y - 4.0f};
    for (int y = 0; y < TILE_SIZE; ++y) {
        for (int x = 0; x < TILE_SIZE; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - flame.x;
            const float dy = static_cast<float>(y) + 0.5f - flame.y;
            const float closeness = 1.0f - std::sqrt(dx * dx + dy * dy) / 13.0f;
            if (closeness > 0.0f) {
                frame.set(x, y, with_alpha(GLOW, to_channel(closeness * closeness * 110.0f)));
            }
        }
    }
    Image stick(TILE_SIZE, TILE_SIZE);
    fill_capsule(stick, foot, head, 1.8f, STICK);
    // Light from the flame above: the stick's upper side is lighter.
    fill_capsule(stick, {foot.x - 0.6f, foot.y}, {head.x - 0.6f, head.y}, 0.7f, STICK_LIGHT);
    fill_capsule(stick, {foot.x + 1.0f, foot.y}, {head.x + 1.0f, head.y}, 0.5f, STICK_DARK);
    // The wrapping that holds the fuel.
    const Point below_head{head.x + (foot.x - head.x) * 0.18f, head.y + (foot.y - head.y) * 0.18f};
    fill_capsule(stick, head, below_head, 2.6f, WRAP);
    fill_capsule(stick, {head.x - 0.8f, head.y}, {below_head.x - 0.8f, below_head.y}, 0.8f,
                 WRAP_LIGHT);
    frame.blend_image(outlined(stick, OUTLINE), 0, 0);
    for (const FlameLayer& layer : FLAME) {
        fill_teardrop(frame, flame, layer.radius, layer.height, lean, layer.color);
    }
    return frame;
}

}  // namespace

Image draw_torch_strip() {
    Image strip(TORCH_FRAMES * TILE_SIZE, TILE_SIZE);
    const auto column = [](engine::TorchAttachment attachment) {
        return static_cast<int>(attachment) * TILE_SIZE;
    };
    strip.paste(draw_torch({16.0f, 30.0f}, {16.0f, 17.0f}, 0.6f),
                column(engine::TorchAttachment::Alone), 0);
    // Leaning on the wall to the left: the foot in an iron bracket at the left edge.
    Image leaning = draw_torch({3.0f, 28.0f}, {13.0f, 17.0f}, 1.5f);
    leaning.fill_rect(0, 24, 3, 6, BRACKET);
    leaning.fill_rect(0, 24, 3, 1, rgb(0x66625e));
    leaning.fill_rect(3, 25, 2, 4, BRACKET);
    strip.paste(leaning, column(engine::TorchAttachment::AttachedLeft), 0);
    strip.paste(leaning.mirrored(), column(engine::TorchAttachment::AttachedRight), 0);
    return strip;
}

}  // namespace quarnelis::sprite_art
