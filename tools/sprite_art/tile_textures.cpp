#include "sprite_art/tile_textures.hpp"

#include "engine/chacha_rng.hpp"
#include "sprite_art/dither.hpp"
#include "sprite_art/periodic_noise.hpp"
#include "sprite_art/tile_shape.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace quarnelis::sprite_art {

namespace {

using engine::ChaCha12Rng;

constexpr std::uint64_t DIRT_SEED = 101;
constexpr std::uint64_t WOOD_SEED = 202;
constexpr std::uint64_t STONE_SEED = 303;

int wrap(int value) { return ((value % TILE_SIZE) + TILE_SIZE) % TILE_SIZE; }

void set_wrapped(Image& texture, int x, int y, Rgba color) { texture.set(wrap(x), wrap(y), color); }

int draw_below(ChaCha12Rng& rng, int bound) {
    return static_cast<int>(rng.next_u32() % static_cast<std::uint32_t>(bound));
}

// Earth in five browns: broad clumps, each lit on its upper left and shaded on its lower
// right, a few crumbs and three small pebbles. Nothing stands out strongly, so that the
// repetition from tile to tile does not show as a pattern.
constexpr std::array<Rgba, 5> DIRT_TONES = {rgb(0x6b4328), rgb(0x774b2d), rgb(0x835433),
                                            rgb(0x8f5d39), rgb(0x9b6840)};
constexpr Rgba PEBBLE = rgb(0x8c7a66);
constexpr Rgba PEBBLE_LIGHT = rgb(0xa8957f);
constexpr Rgba PEBBLE_DARK = rgb(0x5c4634);
constexpr Rgba CRUMB = rgb(0x5e3b23);

// A pebble of w x h pixels: lit on its upper left, shaded on its lower right, corners
// rounded off.
void draw_pebble(Image& texture, int x, int y, int w, int h) {
    for (int dy = 0; dy < h; ++dy) {
        for (int dx = 0; dx < w; ++dx) {
            const bool corner = (dx == 0 || dx == w - 1) && (dy == 0 || dy == h - 1);
            if (corner && w > 2 && h > 2) {
                continue;
            }
            Rgba color = PEBBLE;
            if (dy == 0 && dx < w - 1) {
                color = PEBBLE_LIGHT;
            } else if (dy == h - 1) {
                color = PEBBLE_DARK;
            }
            set_wrapped(texture, x + dx, y + dy, color);
        }
    }
}

}  // namespace

Rgba texel_wrapped(const Image& texture, int x, int y) { return texture.at(wrap(x), wrap(y)); }

Image dirt_texture() {
    Image texture(TILE_SIZE, TILE_SIZE);
    const PeriodicNoise clumps(DIRT_SEED, TILE_SIZE, 8, 2);
    const auto height = [&](int x, int y) {
        return clumps.value(static_cast<float>(x), static_cast<float>(y));
    };
    for (int y = 0; y < TILE_SIZE; ++y) {
        for (int x = 0; x < TILE_SIZE; ++x) {
            // The clumps' relief: rising toward the upper left is lit.
            const float relief = height(x - 1, y - 1) - height(x + 1, y + 1);
            const float level = 2.0f + height(x, y) * 1.6f + relief * 4.0f;
            texture.set(x, y, DIRT_TONES[banded_level(level, 5, 0.4f, x, y)]);
        }
    }
    auto rng = ChaCha12Rng::seed_from_u64(DIRT_SEED);
    for (int i = 0; i < 8; ++i) {
        set_wrapped(texture, draw_below(rng, TILE_SIZE), draw_below(rng, TILE_SIZE), CRUMB);
    }
    const int pebbles[][4] = {{5, 6, 4, 3}, {21, 14, 3, 2}, {12, 25, 3, 3}};
    for (const auto& p : pebbles) {
        draw_pebble(texture, p[0], p[1], p[2], p[3]);
    }
    return texture;
}

namespace {

// Four planks of eight rows, the last row of each a dark seam; each plank has its own
// tone, grain lines, a butt joint with nails and now and then a knot.
constexpr int PLANK_ROWS = 8;
constexpr std::array<Rgba, 4> PLANK_TONES = {rgb(0xb27b45), rgb(0xa6713f), rgb(0xb8834c),
                                             rgb(0xaa7541)};
constexpr Rgba PLANK_SEAM = rgb(0x4c2f18);
constexpr Rgba NAIL = rgb(0x3b3836);
constexpr Rgba NAIL_LIGHT = rgb(0x9d968c);
constexpr std::array<int, 4> PLANK_JOINTS = {11, 27, 3, 19};

}  // namespace

Image wood_texture() {
    Image texture(TILE_SIZE, TILE_SIZE);
    const PeriodicNoise grain(WOOD_SEED, TILE_SIZE, 16, 3);
    for (int plank = 0; plank < TILE_SIZE / PLANK_ROWS; ++plank) {
        const Rgba tone = PLANK_TONES[static_cast<std::size_t>(plank)];
        const int top = plank * PLANK_ROWS;
        for (int row = 0; row < PLANK_ROWS; ++row) {
            const int y = top + row;
            for (int x = 0; x < TILE_SIZE; ++x) {
                // Grain: bands that wander along the plank, read across its rows.
                const float wave =
                    grain.value(static_cast<float>(x), static_cast<float>(plank * 8 + 3));
                const float across = static_cast<float>(row) + wave * 3.0f;
                const int band = static_cast<int>(across + 8.0f) % 3;
                Rgba color = band == 0 ? shade(tone, 0.86f) : tone;
                if (row == 0) {
                    color = shade(tone, 1.14f);
                } else if (row == PLANK_ROWS - 2) {
                    color = shade(color, 0.9f);
                } else if (row == PLANK_ROWS - 1) {
                    color = PLANK_SEAM;
                }
                texture.set(x, y, color);
            }
        }
        const int joint = PLANK_JOINTS[static_cast<std::size_t>(plank)];
        for (int row = 0; row < PLANK_ROWS - 1; ++row) {
            set_wrapped(texture, joint, top + row, PLANK_SEAM);
            set_wrapped(texture, joint + 1, top + row, shade(tone, 1.1f));
        }
        for (const int side : {-2, 3}) {
            set_wrapped(texture, joint + side, top + 2, NAIL);
            set_wrapped(texture, joint + side, top + 1, NAIL_LIGHT);
        }
    }
    // A knot in the second plank.
    const Rgba knot = shade(PLANK_TONES[1], 0.7f);
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 1}}) {
        set_wrapped(texture, 21 + dx, PLANK_ROWS + 2 + dy, knot);
    }
    set_wrapped(texture, 21, PLANK_ROWS + 3, shade(PLANK_TONES[1], 0.5f));
    return texture;
}

namespace {

// Two courses of blocks, sixteen rows each, the joints staggered, between lines of
// mortar; each block bevelled, lit from the upper left.
constexpr int COURSE_ROWS = 16;
constexpr std::array<std::array<int, 2>, 2> BLOCK_JOINTS = {{{0, 18}, {9, 25}}};
constexpr std::array<Rgba, 4> BLOCK_TONES = {rgb(0x808388), rgb(0x74787d), rgb(0x898c91),
                                             rgb(0x7a7e83)};
constexpr Rgba MORTAR = rgb(0x55524d);

}  // namespace

Image stone_texture() {
    Image texture(TILE_SIZE, TILE_SIZE);
    const PeriodicNoise speckle(STONE_SEED, TILE_SIZE, 4, 2);
    for (int y = 0; y < TILE_SIZE; ++y) {
        const int course = y / COURSE_ROWS;
        const int row = y % COURSE_ROWS;
        const auto& joints = BLOCK_JOINTS[static_cast<std::size_t>(course)];
        for (int x = 0; x < TILE_SIZE; ++x) {
            // Which block of the course, and the column inside it.
            const int block = (x >= joints[0] && x < joints[1]) ? 0 : 1;
            const int start = block == 0 ? joints[0] : joints[1];
            const int width =
                block == 0 ? joints[1] - joints[0] : TILE_SIZE - (joints[1] - joints[0]);
            const int column = wrap(x - start);
            const Rgba tone = BLOCK_TONES[static_cast<std::size_t>(course * 2 + block)];
            const float grain = speckle.value(static_cast<float>(x), static_cast<float>(y));
            Rgba color = shade(
                tone, 1.0f + 0.12f * static_cast<float>(
                                         banded_level(grain * 2.0f + 1.0f, 3, 0.5f, x, y) - 1));
            if (row == COURSE_ROWS - 1 || column == width - 1) {
                color = MORTAR;
            } else if (row == 0 || column == 0) {
                color = shade(tone, 1.2f);
            } else if (row == COURSE_ROWS - 2 || column == width - 2) {
                color = shade(tone, 0.78f);
            }
            texture.set(x, y, color);
        }
    }
    // A few cracks.
    const Rgba crack = shade(BLOCK_TONES[0], 0.62f);
    for (const auto& [x, y] : {std::pair{5, 6},
                               {6, 7},
                               {6, 8},
                               {7, 9},
                               {27, 20},
                               {28, 21},
                               {28, 22},
                               {14, 24},
                               {15, 24}}) {
        texture.set(x, y, crack);
    }
    return texture;
}

}  // namespace quarnelis::sprite_art
