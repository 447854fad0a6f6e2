#include "sprite_art/mountain_background.hpp"

#include "engine/chacha_rng.hpp"
#include "engine/noise.hpp"
#include "sprite_art/dither.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quarnelis::sprite_art {

namespace {

using engine::ChaCha12Rng;
using engine::FractalNoise;
using engine::FractalType;

constexpr std::uint64_t BACKGROUND_SEED = 20240611;

// The sky is banded from the top down to this row; below it keeps the last band.
constexpr int HORIZON_ROW = 250;
constexpr std::array<Rgba, 8> SKY_BANDS = {
    rgb(0x3a7bd0), rgb(0x4787d6), rgb(0x5694dc), rgb(0x67a2e1),
    rgb(0x7bb1e6), rgb(0x91c0ea), rgb(0xa9cfee), rgb(0xc2def2),
};
// The width of the dithered seam between two bands, in bands.
constexpr float SKY_SEAM = 0.3f;

constexpr int SUN_X = 118;
constexpr int SUN_Y = 38;
constexpr int SUN_RADIUS = 8;
constexpr int SUN_GLOW_RADIUS = 40;
constexpr Rgba SUN_CORE = rgb(0xfffdf0);
constexpr Rgba SUN_RIM = rgb(0xfff2bf);
constexpr Rgba SUN_GLOW = rgb(0xf2f4e8);

struct RangePalette {
    Rgba lit;
    Rgba mid;
    Rgba shadow;
    Rgba snow_lit;
    Rgba snow_shadow;
    Rgba haze;  // the mist that the foot of the range fades into
};

struct Range {
    float top;      // row of the highest peak
    float bottom;   // row that no ridge falls below
    float min_gap;  // columns between neighbouring peaks
    float max_gap;
    float min_steep;  // rows the flanks fall per column
    float max_steep;
    float rough;      // rows of small-scale roughness on the ridge
    float snow_line;  // peaks above this row carry snow; 0 for none
    float mist_rows;  // rows above `bottom` over which the mist thickens
    float relief;     // rows below the ridge over which the faces fade into one tone
    int tree_height;  // pines along the ridge, at most this tall; 0 for none
    int tree_rows;    // rows of pines on the slope below the ridge
    RangePalette palette;
};

// Farthest first; each range is drawn over the ones before it. The far ones are high,
// pale and snowy, the near ones low, green and wooded.
const std::array<Range, 5> RANGES = {{
    {.top = 44.0f,
     .bottom = 150.0f,
     .min_gap = 34.0f,
     .max_gap = 90.0f,
     .min_steep = 0.55f,
     .max_steep = 1.05f,
     .rough = 2.5f,
     .snow_line = 92.0f,
     .mist_rows = 40.0f,
     .relief = 400.0f,
     .tree_height = 0,
     .tree_rows = 0,
     .palette = {rgb(0xbccbe4), rgb(0xa8b9d9), rgb(0x93a5cb), rgb(0xf4f7fc), rgb(0xd2dcee),
                 rgb(0xc5d8ec)}},
    {.top = 96.0f,
     .bottom = 186.0f,
     .min_gap = 28.0f,
     .max_gap = 70.0f,
     .min_steep = 0.5f,
     .max_steep = 1.0f,
     .rough = 2.5f,
     .snow_line = 112.0f,
     .mist_rows = 36.0f,
     .relief = 400.0f,
     .tree_height = 0,
     .tree_rows = 0,
     .palette = {rgb(0x95aacd), rgb(0x8097bf), rgb(0x6c83b0), rgb(0xe6eef8), rgb(0xc0cde6),
                 rgb(0xb2c9e2)}},
    {.top = 146.0f,
     .bottom = 222.0f,
     .min_gap = 22.0f,
     .max_gap = 56.0f,
     .min_steep = 0.45f,
     .max_steep = 0.9f,
     .rough = 2.0f,
     .snow_line = 0.0f,
     .mist_rows = 34.0f,
     .relief = 400.0f,
     .tree_height = 0,
     .tree_rows = 0,
     .palette = {rgb(0x7393ab), rgb(0x5f7f9a), rgb(0x4e6b89), {}, {}, rgb(0xa2bfd3)}},
    {.top = 198.0f,
     .bottom = 262.0f,
     .min_gap = 40.0f,
     .max_gap = 110.0f,
     .min_steep = 0.18f,
     .max_steep = 0.4f,
     .rough = 1.5f,
     .snow_line = 0.0f,
     .mist_rows = 28.0f,
     .relief = 36.0f,
     .tree_height = 8,
     .tree_rows = 0,
     .palette = {rgb(0x5d8e69), rgb(0x4e7e5c), rgb(0x416d50), {}, {}, rgb(0x8fb3ae)}},
    {.top = 262.0f,
     .bottom = 340.0f,
     .min_gap = 60.0f,
     .max_gap = 150.0f,
     .min_steep = 0.15f,
     .max_steep = 0.32f,
     .rough = 1.5f,
     .snow_line = 0.0f,
     .mist_rows = 0.0f,
     .relief = 44.0f,
     .tree_height = 13,
     .tree_rows = 12,
     .palette = {rgb(0x477d4d), rgb(0x3a6d42), rgb(0x2e5b37), {}, {}, rgb(0x6f9a86)}},
}};

// Columns beyond the picture on either side, for the widest slope window.
constexpr int RIDGE_PAD = 64;

float uniform(ChaCha12Rng& rng, float low, float high) {
    return low + (high - low) * static_cast<float>(engine::unit_float(rng));
}

// The row of the ridge at each column from -RIDGE_PAD to the width + RIDGE_PAD: the
// highest of a row of peaks with straight flanks, roughened by noise.
std::vector<float> ridge_rows(const Range& range, std::uint64_t seed) {
    auto rng = ChaCha12Rng::seed_from_u64(seed);
    std::vector<float> rows(BACKGROUND_WIDTH + 2 * RIDGE_PAD, range.bottom);
    const auto columns = static_cast<float>(rows.size());
    for (float peak = -uniform(rng, 0.0f, range.max_gap); peak < columns + range.max_gap;
         peak += uniform(rng, range.min_gap, range.max_gap)) {
        const float height = uniform(rng, 0.3f, 1.0f);
        const float crest = range.bottom - (range.bottom - range.top) * height;
        const float left_steep = uniform(rng, range.min_steep, range.max_steep);
        const float right_steep = uniform(rng, range.min_steep, range.max_steep);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const float offset = static_cast<float>(i) - peak;
            const float row = crest + (offset < 0.0f ? -offset * left_steep : offset * right_steep);
            rows[i] = std::min(rows[i], row);
        }
    }
    const FractalNoise rough(seed, {FractalType::Fbm, 4, 1.0f});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] += rough.value(static_cast<float>(i) / 9.0f, 0.5f) * range.rough * 2.0f;
    }
    // Every range keeps its highest peak at `top`, whatever the draws.
    const float highest = *std::min_element(rows.begin(), rows.end());
    for (float& row : rows) {
        row = range.bottom -
              (range.bottom - row) * (range.bottom - range.top) / (range.bottom - highest);
    }
    return rows;
}

void draw_sky(Image& image) {
    for (int y = 0; y < image.height(); ++y) {
        const float level = static_cast<float>(y) / static_cast<float>(HORIZON_ROW) *
                            static_cast<float>(SKY_BANDS.size() - 1);
        for (int x = 0; x < image.width(); ++x) {
            image.set(x, y, SKY_BANDS[banded_level(level, SKY_BANDS.size(), SKY_SEAM, x, y)]);
        }
    }
}

int squared_distance(int x0, int y0, int x1, int y1) {
    return (x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1);
}

void draw_sun(Image& image) {
    for (int y = SUN_Y - SUN_GLOW_RADIUS; y <= SUN_Y + SUN_GLOW_RADIUS; ++y) {
        for (int x = SUN_X - SUN_GLOW_RADIUS; x <= SUN_X + SUN_GLOW_RADIUS; ++x) {
            const int d2 = squared_distance(x, y, SUN_X, SUN_Y);
            if (d2 <= SUN_RADIUS * SUN_RADIUS) {
                image.set(x, y, SUN_CORE);
            } else if (d2 <= (SUN_RADIUS + 2) * (SUN_RADIUS + 2)) {
                image.set(x, y, SUN_RIM);
            } else if (d2 <= SUN_GLOW_RADIUS * SUN_GLOW_RADIUS && image.contains(x, y)) {
                // Rings of glow, each a little fainter, dithered at their seams.
                const float closeness =
                    1.0f -
                    static_cast<float>(d2) / static_cast<float>(SUN_GLOW_RADIUS * SUN_GLOW_RADIUS);
                const int ring = banded_level(closeness * 3.0f, 4, 0.5f, x, y);
                image.set(x, y, mix(image.at(x, y), SUN_GLOW, 0.14f * static_cast<float>(ring)));
            }
        }
    }
}

struct Cloud {
    int x;       // centre column
    int bottom;  // the flat underside's row
    int width;
};

// Behind the mountains; some low over the far peaks, some high.
constexpr std::array<Cloud, 7> CLOUDS = {{
    {36, 86, 46},
    {238, 58, 70},
    {402, 28, 56},
    {530, 76, 84},
    {690, 40, 60},
    {318, 112, 40},
    {610, 118, 36},
}};
constexpr Rgba CLOUD_LIGHT = rgb(0xfafcff);
constexpr Rgba CLOUD_SHADE = rgb(0xdce8f4);
constexpr Rgba CLOUD_BASE = rgb(0xc8d9ec);

// A cloud of round puffs over a flat underside: white above, shaded below.
void draw_cloud(Image& image, const Cloud& cloud, ChaCha12Rng& rng) {
    struct Puff {
        float x, y, radius;
    };
    std::vector<Puff> puffs;
    const int count = cloud.width / 14 + 2;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1) * 2.0f - 1.0f;
        const float middle = 1.0f - (t < 0.0f ? -t : t) * 0.55f;
        const float radius = (6.0f + static_cast<float>(rng.next_u32() % 6)) * middle +
                             static_cast<float>(cloud.width) * 0.09f;
        const float x = static_cast<float>(cloud.x) + t * static_cast<float>(cloud.width) * 0.5f;
        puffs.push_back({x, static_cast<float>(cloud.bottom) - radius * 0.45f, radius});
    }
    for (int x = cloud.x - cloud.width; x <= cloud.x + cloud.width; ++x) {
        // The highest point of the puffs over this column.
        float top = static_cast<float>(cloud.bottom) + 1.0f;
        for (const Puff& puff : puffs) {
            const float dx = static_cast<float>(x) + 0.5f - puff.x;
            if (dx * dx < puff.radius * puff.radius) {
                top = std::min(top, puff.y - std::sqrt(puff.radius * puff.radius - dx * dx));
            }
        }
        const int first = static_cast<int>(top + 0.5f);
        for (int y = first; y <= cloud.bottom; ++y) {
            const float height = static_cast<float>(cloud.bottom + 1 - first);
            const float below_top = static_cast<float>(y - first) / height;
            Rgba color = CLOUD_LIGHT;
            if (y == cloud.bottom) {
                color = CLOUD_BASE;
            } else if (banded_level(below_top * 2.2f, 2, 0.4f, x, y) == 1 && height > 4.0f) {
                color = CLOUD_SHADE;
            }
            image.set(x, y, color);
        }
    }
}

// A pine tree standing on (x, base): a trunk and tiers of needles, lit on the left.
void draw_pine(Image& image, int x, int base, int height, Rgba lit, Rgba dark) {
    const int crown = height - 1;
    for (int i = 0; i < crown; ++i) {
        // Each tier of three rows starts one column narrower than the last one ended.
        const int half = (i + 1) * 2 / 5 - ((i % 3 == 0 && i > 0) ? 1 : 0);
        const int y = base - height + i;
        for (int dx = -half; dx <= half; ++dx) {
            image.set(x + dx, y, dx < 0 ? lit : dark);
        }
    }
    image.set(x, base - 1, shade(dark, 0.8f));
}

void draw_range(Image& image, const Range& range, std::uint64_t seed) {
    const std::vector<float> ridge = ridge_rows(range, seed);
    const auto ridge_at = [&](int x) { return ridge[static_cast<std::size_t>(x + RIDGE_PAD)]; };
    const FractalNoise streaks(seed + 1, {FractalType::Fbm, 3, 1.0f});
    const RangePalette& p = range.palette;
    for (int x = 0; x < BACKGROUND_WIDTH; ++x) {
        const float top = ridge_at(x);
        for (int y = static_cast<int>(top + 0.5f); y < BACKGROUND_HEIGHT; ++y) {
            const float depth = static_cast<float>(y) - top;
            // The slope of the ridge smoothed over a window that widens with depth: near
            // the crest every bump makes its own face, lower down the faces merge into the
            // broad flanks of the peaks.
            const int window = std::min(1 + static_cast<int>(depth * 0.7f), RIDGE_PAD);
            const float slope =
                (ridge_at(x + window) - ridge_at(x - window)) / static_cast<float>(2 * window);
            // Light comes from the upper left: faces that rise to the right are lit.
            const float relief = std::max(0.0f, 1.0f - depth / range.relief);
            const int tone = banded_level(1.0f - slope * 3.0f * relief, 3, 0.25f, x, y);
            Rgba color = tone == 2 ? p.lit : (tone == 1 ? p.mid : p.shadow);
            if (range.snow_line > 0.0f) {
                // Snow reaches further down the gullies, in streaks.
                const float edge = range.snow_line + streaks.value(static_cast<float>(x) / 5.0f,
                                                                   static_cast<float>(y) / 40.0f) *
                                                         14.0f;
                if (static_cast<float>(y) < edge) {
                    color = tone == 0 ? p.snow_shadow : p.snow_lit;
                }
            }
            if (range.mist_rows > 0.0f) {
                const float mist =
                    (static_cast<float>(y) - range.bottom + range.mist_rows) / range.mist_rows;
                const int level = banded_level(mist * 3.0f, 4, 0.5f, x, y);
                color = mix(color, p.haze, 0.15f * static_cast<float>(level));
            }
            image.set(x, y, color);
        }
    }
    if (range.tree_height > 0) {
        auto rng = ChaCha12Rng::seed_from_u64(seed + 2);
        const Rgba dark = shade(p.shadow, 0.92f);
        for (int x = -range.tree_height; x < BACKGROUND_WIDTH + range.tree_height;
             x += 2 + static_cast<int>(rng.next_u32() % 4)) {
            const int height = range.tree_height / 2 +
                               static_cast<int>(rng.next_u32() % (range.tree_height / 2 + 1));
            draw_pine(image, x, static_cast<int>(ridge_at(x) + 3.0f), height, p.mid, dark);
        }
        // Below the ridge the forest goes on in loose rows, the trees a little smaller.
        for (int row = 1; row <= range.tree_rows; ++row) {
            for (int x = -range.tree_height; x < BACKGROUND_WIDTH + range.tree_height;
                 x += 3 + static_cast<int>(rng.next_u32() % 5)) {
                const int height = range.tree_height / 2 + row / 3 +
                                   static_cast<int>(rng.next_u32() % (range.tree_height / 3 + 1));
                const int base =
                    static_cast<int>(ridge_at(x)) + row * 12 + static_cast<int>(rng.next_u32() % 7);
                draw_pine(image, x, base, height, p.mid, dark);
            }
        }
    }
}

}  // namespace

Image draw_mountain_background() {
    Image image(BACKGROUND_WIDTH, BACKGROUND_HEIGHT);
    draw_sky(image);
    draw_sun(image);
    auto rng = ChaCha12Rng::seed_from_u64(BACKGROUND_SEED);
    for (const Cloud& cloud : CLOUDS) {
        draw_cloud(image, cloud, rng);
    }
    for (std::size_t index = 0; index < RANGES.size(); ++index) {
        draw_range(image, RANGES[index], BACKGROUND_SEED + 10 * index);
    }
    return image;
}

}  // namespace quarnelis::sprite_art
