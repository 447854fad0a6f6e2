#include "sprite_art/tile_strips.hpp"

#include "sprite_art/dither.hpp"
#include "sprite_art/periodic_noise.hpp"
#include "sprite_art/tile_shape.hpp"
#include "sprite_art/tile_textures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace quarnelis::sprite_art {

namespace {

enum class Side { Left, Right, Top, Bottom, Corner };

// Per side, how many pixels the open edge lies inside the tile at each pixel along that
// side (left to right for the top and bottom, top to bottom for the sides). The offsets
// repeat with the tile, so the edge runs on without a step from one tile to the next.
using EdgeOffsets = std::array<int, TILE_SIZE>;

struct EdgeStyle {
    Rgba outline;
    float corner_radius;  // rounding where two open sides meet
    float notch_radius;   // the cut where a corner is open only diagonally
    EdgeOffsets left{};
    EdgeOffsets right{};
    EdgeOffsets top{};
    EdgeOffsets bottom{};
};

// How far (in pixels) a pixel's centre lies inside the tile's open outline, and which
// part of the outline is nearest; a negative distance is outside the tile.
struct EdgeDistance {
    float distance;
    Side side;
};

constexpr float FAR_INSIDE = 1000.0f;

float offset_at(const EdgeOffsets& offsets, int along) {
    return static_cast<float>(offsets[static_cast<std::size_t>(along)]);
}

EdgeDistance edge_distance(const TileShape& shape, const EdgeStyle& style, int x, int y) {
    const float cx = static_cast<float>(x) + 0.5f;
    const float cy = static_cast<float>(y) + 0.5f;
    const float size = static_cast<float>(TILE_SIZE);
    const float left = shape.left ? cx - offset_at(style.left, y) : FAR_INSIDE;
    const float right = shape.right ? size - cx - offset_at(style.right, y) : FAR_INSIDE;
    const float top = shape.top ? cy - offset_at(style.top, x) : FAR_INSIDE;
    const float bottom = shape.bottom ? size - cy - offset_at(style.bottom, x) : FAR_INSIDE;
    EdgeDistance nearest{left, Side::Left};
    for (const EdgeDistance candidate :
         {EdgeDistance{right, Side::Right}, EdgeDistance{top, Side::Top},
          EdgeDistance{bottom, Side::Bottom}}) {
        if (candidate.distance < nearest.distance) {
            nearest = candidate;
        }
    }
    // Where two open sides meet, the corner is rounded: inside the corner square the
    // distance is measured to a circle instead.
    const float r = style.corner_radius;
    const auto round_corner = [&](bool open, float dx, float dy) {
        if (open && dx < r && dy < r) {
            const float ox = r - dx;
            const float oy = r - dy;
            nearest = {std::min(nearest.distance, r - std::sqrt(ox * ox + oy * oy)), nearest.side};
        }
    };
    round_corner(shape.left && shape.top, left, top);
    round_corner(shape.right && shape.top, right, top);
    round_corner(shape.left && shape.bottom, left, bottom);
    round_corner(shape.right && shape.bottom, right, bottom);
    // A corner open only diagonally loses a quarter disc.
    const auto notch = [&](bool open, float dx, float dy) {
        if (open) {
            const float distance = std::sqrt(dx * dx + dy * dy) - style.notch_radius;
            if (distance < nearest.distance) {
                nearest = {distance, Side::Corner};
            }
        }
    };
    notch(shape.corner_top_left, cx, cy);
    notch(shape.corner_top_right, size - cx, cy);
    notch(shape.corner_bottom_left, cx, size - cy);
    notch(shape.corner_bottom_right, size - cx, size - cy);
    return nearest;
}

// Light falls from above: the rim under an open top is lit, the others shaded.
float rim_factor(Side side) {
    switch (side) {
        case Side::Top:
            return 1.18f;
        case Side::Bottom:
            return 0.7f;
        default:
            return 0.84f;
    }
}

// Rows (or columns) of an open edge's rim that are lit or shaded.
constexpr float RIM_WIDTH = 3.0f;

Image draw_frame(const Image& texture, const TileShape& shape, const EdgeStyle& style) {
    Image frame(TILE_SIZE, TILE_SIZE);
    for (int y = 0; y < TILE_SIZE; ++y) {
        for (int x = 0; x < TILE_SIZE; ++x) {
            const EdgeDistance edge = edge_distance(shape, style, x, y);
            if (edge.distance < 0.0f) {
                continue;
            }
            Rgba color = texture.at(x, y);
            if (edge.distance < 1.0f) {
                color = style.outline;
            } else if (edge.distance < RIM_WIDTH) {
                // The rim's inner row has half the effect.
                const float factor = rim_factor(edge.side);
                color = shade(color, edge.distance < 2.0f ? factor : (factor + 1.0f) * 0.5f);
            }
            frame.set(x, y, color);
        }
    }
    return frame;
}

template <std::size_t N>
Image draw_strip(const Image& texture, const std::array<TileShape, N>& shapes,
                 const EdgeStyle& style) {
    Image strip(static_cast<int>(N) * TILE_SIZE, TILE_SIZE);
    for (std::size_t column = 0; column < N; ++column) {
        strip.paste(draw_frame(texture, shapes[column], style),
                    static_cast<int>(column) * TILE_SIZE, 0);
    }
    return strip;
}

// Offsets of 0 to `depth` pixels that wander smoothly along a side.
EdgeOffsets wandering_offsets(const PeriodicNoise& noise, float row, int depth) {
    EdgeOffsets offsets{};
    for (int t = 0; t < TILE_SIZE; ++t) {
        const float value = noise.value(static_cast<float>(t), row) * 0.5f + 0.5f;
        offsets[static_cast<std::size_t>(t)] =
            std::clamp(static_cast<int>(value * static_cast<float>(depth + 1)), 0, depth);
    }
    return offsets;
}

constexpr std::uint64_t DIRT_EDGE_SEED = 111;
constexpr std::uint64_t GRASS_SEED = 121;

EdgeStyle dirt_edge() {
    const PeriodicNoise noise(DIRT_EDGE_SEED, TILE_SIZE, 8, 2);
    EdgeStyle style{rgb(0x3d2514), 4.0f, 5.0f};
    style.left = wandering_offsets(noise, 0.0f, 1);
    style.right = wandering_offsets(noise, 8.0f, 1);
    style.top = wandering_offsets(noise, 16.0f, 1);
    style.bottom = wandering_offsets(noise, 24.0f, 1);
    return style;
}

// The grass.
constexpr Rgba GRASS_OUTLINE = rgb(0x22601f);
constexpr Rgba GRASS_LIGHT = rgb(0x8fdc5c);
constexpr Rgba GRASS_MID = rgb(0x5fbb3d);
constexpr Rgba GRASS_MID_DARK = rgb(0x4ea534);
constexpr Rgba GRASS_DARK = rgb(0x39862c);
// The grass over an open top is this many rows deep, plus up to GRASS_TUFT more.
constexpr int GRASS_DEPTH = 6;
constexpr int GRASS_TUFT = 3;
// Down an open side below an open top, the grass narrows from this width to half of it.
constexpr float DRAPE_WIDTH = 7.0f;
// The grass in an inner corner reaches this far from the corner.
constexpr float CORNER_GRASS = 8.0f;

struct Grass {
    EdgeOffsets tips;   // the blade tips along an open top: 0 to 2 rows down
    EdgeOffsets depth;  // rows of grass below the tips, per column
    EdgeOffsets side;   // extra columns of grass down an open side, per row
};

Grass grass_pattern() {
    const PeriodicNoise noise(GRASS_SEED, TILE_SIZE, 4, 2);
    Grass grass{};
    grass.depth = wandering_offsets(noise, 8.0f, GRASS_TUFT);
    grass.side = wandering_offsets(noise, 16.0f, 1);
    // Blades: every other column or so stands a row or two higher than its neighbours.
    for (int x = 0; x < TILE_SIZE; ++x) {
        const float value = noise.value(static_cast<float>(x) * 4.0f, 0.0f);
        grass.tips[static_cast<std::size_t>(x)] =
            (x % 2 == 0) ? (value > 0.1f ? 0 : 1) : (value > -0.3f ? 1 : 2);
    }
    return grass;
}

// The colour of grass `into` pixels in from its open edge, `deep` pixels deep there.
Rgba grass_color(float into, float deep, int x, int y) {
    if (into < 1.0f) {
        return GRASS_OUTLINE;
    }
    if (into < 2.5f) {
        return GRASS_LIGHT;
    }
    if (into >= deep - 1.0f) {
        return GRASS_DARK;
    }
    return bayer_threshold(x * 3, y) < 0.2f ? GRASS_MID_DARK : GRASS_MID;
}

// Where a pixel lies in a frame's grass: how far in from the grass's open edge, and how
// deep the grass is there. A pixel in reach of several patches of grass (the top and a
// side, say) belongs to the one it lies furthest inside.
struct GrassPlace {
    float into = 0.0f;
    float deep = -1.0f;  // below 0: out of reach of any grass

    void offer(float pixel_into, float grass_deep) {
        if (pixel_into >= 0.0f && grass_deep - pixel_into > deep - into) {
            into = pixel_into;
            deep = grass_deep;
        }
    }
};

GrassPlace grass_place(const TileShape& shape, const EdgeStyle& edge, const Grass& grass,
                       const EdgeDistance& outline, int x, int y) {
    const float cx = static_cast<float>(x) + 0.5f;
    const float cy = static_cast<float>(y) + 0.5f;
    const float size = static_cast<float>(TILE_SIZE);
    GrassPlace place;
    if (shape.top) {
        place.offer(cy - offset_at(grass.tips, x),
                    static_cast<float>(GRASS_DEPTH) + offset_at(grass.depth, x));
        // Down an open side the grass narrows toward the bottom. Near the rounded top
        // corner the outline's own distance follows the rounding.
        const float drape = DRAPE_WIDTH * (1.0f - 0.5f * cy / size) + offset_at(grass.side, y);
        const bool at_corner = outline.side == Side::Top;
        if (shape.left) {
            const bool near = at_corner || outline.side == Side::Left;
            place.offer(near ? outline.distance : cx - offset_at(edge.left, y), drape);
        }
        if (shape.right) {
            const bool near = at_corner || outline.side == Side::Right;
            place.offer(near ? outline.distance : size - cx - offset_at(edge.right, y), drape);
        }
    }
    const auto corner = [&](bool open, float dx, float dy) {
        if (open) {
            place.offer(std::sqrt(dx * dx + dy * dy) - 0.5f, CORNER_GRASS);
        }
    };
    corner(shape.corner_top_left, cx, cy);
    corner(shape.corner_top_right, size - cx, cy);
    corner(shape.corner_bottom_left, cx, size - cy);
    corner(shape.corner_bottom_right, size - cx, size - cy);
    return place;
}

Image draw_grass_frame(const Image& dirt, const Grass& grass, const TileShape& shape) {
    // The corners of a grass tile are not cut: grass fills them instead.
    TileShape sides = shape;
    sides.corner_top_left = sides.corner_top_right = false;
    sides.corner_bottom_left = sides.corner_bottom_right = false;
    EdgeStyle edge = dirt_edge();
    if (shape.top) {
        edge.top = grass.tips;
    }
    Image frame = draw_frame(dirt, sides, edge);
    for (int y = 0; y < TILE_SIZE; ++y) {
        for (int x = 0; x < TILE_SIZE; ++x) {
            const EdgeDistance outline = edge_distance(sides, edge, x, y);
            if (outline.distance < 0.0f) {
                continue;
            }
            const GrassPlace place = grass_place(shape, edge, grass, outline, x, y);
            if (place.into < place.deep) {
                frame.set(x, y, grass_color(place.into, place.deep, x, y));
            } else if (place.deep >= 0.0f && place.into < place.deep + 1.0f) {
                // The grass casts a row of shadow on the earth under it.
                frame.set(x, y, shade(frame.at(x, y), 0.72f));
            }
        }
    }
    return frame;
}

}  // namespace

Image draw_dirt_strip() { return draw_strip(dirt_texture(), tile_strip_shapes(), dirt_edge()); }

Image draw_wood_strip() {
    return draw_strip(wood_texture(), tile_strip_shapes(), EdgeStyle{rgb(0x3b2312), 2.0f, 4.0f});
}

Image draw_stone_strip() {
    return draw_strip(stone_texture(), tile_strip_shapes(), EdgeStyle{rgb(0x353638), 3.0f, 4.0f});
}

Image draw_grass_strip() {
    const Image dirt = dirt_texture();
    const Grass grass = grass_pattern();
    const auto shapes = grass_strip_shapes();
    Image strip(GRASS_FRAMES * TILE_SIZE, TILE_SIZE);
    for (int column = 0; column < GRASS_FRAMES; ++column) {
        strip.paste(draw_grass_frame(dirt, grass, shapes[static_cast<std::size_t>(column)]),
                    column * TILE_SIZE, 0);
    }
    return strip;
}

}  // namespace quarnelis::sprite_art
