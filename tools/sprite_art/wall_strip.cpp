#include "sprite_art/wall_strip.hpp"

#include "engine/chacha_rng.hpp"
#include "sprite_art/dither.hpp"
#include "sprite_art/periodic_noise.hpp"
#include "sprite_art/shapes.hpp"
#include "sprite_art/tile_shape.hpp"
#include "sprite_art/tile_textures.hpp"

#include <array>
#include <cmath>
#include <cstdint>

namespace quarnelis::sprite_art {

namespace {

constexpr std::uint64_t WALL_SEED = 404;

constexpr std::array<Rgba, 4> WALL_TONES = {rgb(0x3a291d), rgb(0x443022), rgb(0x4e3828),
                                            rgb(0x59412e)};
constexpr Rgba WALL_GAP = rgb(0x24180f);
// Clods per tile, and how wide (in pixels) the dark gaps between them are.
constexpr int CLODS = 7;
constexpr float GAP_WIDTH = 1.1f;

// Packed earth: lumps of clay between dark gaps, each lump lit on its upper left. The
// lumps' centres are laid out on the tile with wrap-around, so the texture repeats every
// tile and the margins drawn over a connected neighbour match its own wall.
Image wall_texture() {
    auto rng = engine::ChaCha12Rng::seed_from_u64(WALL_SEED);
    std::array<Point, CLODS> centres{};
    for (Point& centre : centres) {
        centre = {static_cast<float>(engine::unit_float(rng)) * TILE_SIZE,
                  static_cast<float>(engine::unit_float(rng)) * TILE_SIZE};
    }
    const PeriodicNoise mottle(WALL_SEED, TILE_SIZE, 4, 2);
    Image texture(TILE_SIZE, TILE_SIZE);
    for (int y = 0; y < TILE_SIZE; ++y) {
        for (int x = 0; x < TILE_SIZE; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // The nearest and second-nearest centre, over the tile and its eight copies.
            float nearest = 1e9f;
            float second = 1e9f;
            Point offset{};
            for (const Point& centre : centres) {
                for (int copy_y = -1; copy_y <= 1; ++copy_y) {
                    for (int copy_x = -1; copy_x <= 1; ++copy_x) {
                        const float dx = px - (centre.x + static_cast<float>(copy_x * TILE_SIZE));
                        const float dy = py - (centre.y + static_cast<float>(copy_y * TILE_SIZE));
                        const float d = std::sqrt(dx * dx + dy * dy);
                        if (d < nearest) {
                            second = nearest;
                            nearest = d;
                            offset = {dx, dy};
                        } else if (d < second) {
                            second = d;
                        }
                    }
                }
            }
            if (second - nearest < GAP_WIDTH) {
                texture.set(x, y, WALL_GAP);
                continue;
            }
            // Lit where the pixel lies up and to the left of its lump's centre.
            const float light = -(offset.x + offset.y) / (nearest + 1.0f);
            const float level = 1.5f + light * 0.9f +
                                mottle.value(static_cast<float>(x), static_cast<float>(y)) * 0.6f;
            texture.set(x, y, WALL_TONES[banded_level(level, 4, 0.5f, x, y)]);
        }
    }
    return texture;
}

// Opacity at `t` of the way across a fading margin: full at its inner edge, none at the
// frame's edge, with a soft shoulder.
float fade(float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    return (1.0f - u) * (1.0f - u) * (1.0f + 2.0f * u);
}

// Where a pixel of the frame lies along one axis: in the wall (0) or in a margin, with
// how far across it, from 0 at the wall to 1 at the frame's edge.
struct AxisPlace {
    bool in_margin;
    bool open;  // the margin's side is open (fades out)
    float across;
};

AxisPlace place(int frame_coordinate, bool low_open, bool high_open) {
    const float margin = static_cast<float>(WALL_MARGIN);
    if (frame_coordinate < WALL_MARGIN) {
        return {true, low_open, (margin - static_cast<float>(frame_coordinate) - 0.5f) / margin};
    }
    if (frame_coordinate >= WALL_MARGIN + TILE_SIZE) {
        return {true, high_open,
                (static_cast<float>(frame_coordinate - WALL_MARGIN - TILE_SIZE) + 0.5f) / margin};
    }
    return {false, false, 0.0f};
}

// The opacity of a frame pixel. The margin on a connected side is that neighbour's own
// wall, so it stays opaque; on an open side it fades. A corner between two open sides
// fades round; a corner beside a connected side is left empty, because the neighbour's
// own margin covers that spot (drawing it twice would double the fade there).
float opacity(const TileShape& shape, int fx, int fy) {
    const AxisPlace across = place(fx, shape.left, shape.right);
    const AxisPlace down = place(fy, shape.top, shape.bottom);
    if (across.in_margin && down.in_margin) {
        if (across.open && down.open) {
            return fade(std::sqrt(across.across * across.across + down.across * down.across));
        }
        return 0.0f;
    }
    if (across.in_margin) {
        return across.open ? fade(across.across) : 1.0f;
    }
    if (down.in_margin) {
        return down.open ? fade(down.across) : 1.0f;
    }
    return 1.0f;
}

}  // namespace

Image draw_dirt_wall_strip() {
    const Image texture = wall_texture();
    const auto shapes = tile_strip_shapes();
    Image strip(TILE_FRAMES * WALL_FRAME_SIZE, WALL_FRAME_SIZE);
    for (int column = 0; column < TILE_FRAMES; ++column) {
        const TileShape& shape = shapes[static_cast<std::size_t>(column)];
        for (int fy = 0; fy < WALL_FRAME_SIZE; ++fy) {
            for (int fx = 0; fx < WALL_FRAME_SIZE; ++fx) {
                const float alpha = opacity(shape, fx, fy);
                if (alpha <= 0.0f) {
                    continue;
                }
                // The fading margin darkens as it thins, like a shadow.
                const Rgba texel = texel_wrapped(texture, fx - WALL_MARGIN, fy - WALL_MARGIN);
                const Rgba color = shade(texel, 0.7f + 0.3f * alpha);
                strip.set(column * WALL_FRAME_SIZE + fx, fy,
                          with_alpha(color, to_channel(alpha * 255.0f)));
            }
        }
    }
    return strip;
}

}  // namespace quarnelis::sprite_art
