#include "engine/noise.hpp"

#include "engine/chacha_rng.hpp"
#include "engine/fatal.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace quarnelis::engine {

namespace {

constexpr std::size_t TABLE_SIZE = 512;

// Eight directions, the axes and the diagonals, all of length sqrt(2): with them the
// noise peaks at exactly +-1 in the middle of a cell whose four gradients all point
// at it, so no rescaling is needed. Indexed by the low three bits of a lattice hash.
constexpr float SQRT2 = 1.41421356f;
constexpr float GRADIENT_X[8] = {1.0f, -1.0f, 1.0f, -1.0f, SQRT2, -SQRT2, 0.0f, 0.0f};
constexpr float GRADIENT_Y[8] = {1.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, SQRT2, -SQRT2};

// Below this magnitude a coordinate converts to int without overflow.
constexpr float FAST_LIMIT = 1073741824.0f;  // 2^30

inline float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

inline float lerp(float t, float a, float b) { return a + t * (b - a); }

inline float corner(std::uint8_t hash, float dx, float dy) {
    const unsigned g = hash & 7u;
    return GRADIENT_X[g] * dx + GRADIENT_Y[g] * dy;
}

// cx, cy: the cell's lower corner wrapped to 0..255; dx, dy: the offsets in the cell.
inline float cell_noise(const std::uint8_t* perm, int cx, int cy, float dx, float dy) {
    // perm[cx + 1] + cy + 1 is at most 511, inside the doubled table.
    const int a = perm[cx] + cy;
    const int b = perm[cx + 1] + cy;
    const float n00 = corner(perm[a], dx, dy);
    const float n10 = corner(perm[b], dx - 1.0f, dy);
    const float n01 = corner(perm[a + 1], dx, dy - 1.0f);
    const float n11 = corner(perm[b + 1], dx - 1.0f, dy - 1.0f);
    const float u = fade(dx);
    return lerp(fade(dy), lerp(u, n00, n10), lerp(u, n01, n11));
}

// Coordinates of 2^30 and beyond, infinities and not-a-number; kept out of line so the
// common path stays small.
[[gnu::noinline]] float far_noise(const std::uint8_t* perm, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    // fmod is exact, so the cells agree with the truncating path below wherever both
    // apply.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    return cell_noise(perm, static_cast<int>(std::fmod(fx, 256.0f)) & 255,
                      static_cast<int>(std::fmod(fy, 256.0f)) & 255, x - fx, y - fy);
}

inline float gradient_noise(const std::uint8_t* perm, float x, float y) {
    if (!(std::fabs(x) < FAST_LIMIT && std::fabs(y) < FAST_LIMIT)) {
        return far_noise(perm, x, y);
    }
    int ix = static_cast<int>(x);
    int iy = static_cast<int>(y);
    float fx = static_cast<float>(ix);
    float fy = static_cast<float>(iy);
    // Truncation rounds negative coordinates up; step back to the floor.
    if (x < fx) {
        --ix;
        fx -= 1.0f;
    }
    if (y < fy) {
        --iy;
        fy -= 1.0f;
    }
    return cell_noise(perm, ix & 255, iy & 255, x - fx, y - fy);
}

}  // namespace

FractalNoise::FractalNoise(std::uint64_t seed, const FractalSettings& settings)
    : settings_(settings) {
    if (settings.octaves < 1) {
        fatal("Fractal noise needs at least one octave, got {}", settings.octaves);
    }
    const auto octaves = static_cast<std::size_t>(settings.octaves);
    permutations_.resize(octaves * TABLE_SIZE);
    auto rng = ChaCha12Rng::seed_from_u64(seed);
    for (std::size_t octave = 0; octave < octaves; ++octave) {
        std::uint8_t* table = permutations_.data() + octave * TABLE_SIZE;
        for (unsigned i = 0; i < 256; ++i) {
            table[i] = static_cast<std::uint8_t>(i);
        }
        for (unsigned i = 255; i > 0; --i) {
            // A 32-bit draw scaled to 0..i; the bias of at most 256 / 2^32 does not show
            // in a noise table.
            const auto j = static_cast<unsigned>(
                (static_cast<std::uint64_t>(rng.next_u32()) * (i + 1)) >> 32);
            std::swap(table[i], table[j]);
        }
        for (unsigned i = 0; i < 256; ++i) {
            table[256 + i] = table[i];
        }
    }

    float amplitude = 1.0f;
    float total = 0.0f;
    for (int octave = 0; octave < settings.octaves; ++octave) {
        total += amplitude;
        amplitude *= settings.gain;
    }
    fbm_scale_ = 1.0f / total;
    ridged_scale_ = 2.0f / total;
}

float FractalNoise::value(float px, float py) const {
    const float x = px * settings_.frequency;
    const float y = py * settings_.frequency;
    return settings_.fractal_type == FractalType::Fbm ? fbm(x, y) : ridged_multi(x, y);
}

float FractalNoise::perlin(int octave, float x, float y) const {
    if (octave < 0 || octave >= settings_.octaves) {
        fatal("Noise octave {} is outside 0..{}", octave, settings_.octaves - 1);
    }
    return gradient_noise(permutations_.data() + static_cast<std::size_t>(octave) * TABLE_SIZE,
                          x, y);
}

float FractalNoise::fbm(float x, float y) const {
    const std::uint8_t* table = permutations_.data();
    float sum = 0.0f;
    float amplitude = 1.0f;
    for (int octave = 0; octave < settings_.octaves; ++octave) {
        sum += gradient_noise(table, x, y) * amplitude;
        x *= settings_.lacunarity;
        y *= settings_.lacunarity;
        amplitude *= settings_.gain;
        table += TABLE_SIZE;
    }
    return sum * fbm_scale_;
}

float FractalNoise::ridged_multi(float x, float y) const {
    const std::uint8_t* table = permutations_.data();
    float sum = 0.0f;
    float amplitude = 1.0f;
    float weight = 1.0f;
    for (int octave = 0; octave < settings_.octaves; ++octave) {
        float signal = 1.0f - std::fabs(gradient_noise(table, x, y));
        signal *= signal * weight;
        // A ridge of one octave lets the next one show; elsewhere the finer octaves
        // fade out.
        weight = signal > 1.0f ? 1.0f : (signal < 0.0f ? 0.0f : signal);
        sum += signal * amplitude;
        x *= settings_.lacunarity;
        y *= settings_.lacunarity;
        amplitude *= settings_.gain;
        table += TABLE_SIZE;
    }
    // The sum reaches its total only where every octave sits on a lattice point; the
    // bound keeps rounding in the scale from lifting that peak above 1.
    return std::min(sum * ridged_scale_ - 1.0f, 1.0f);
}

}  // namespace quarnelis::engine
