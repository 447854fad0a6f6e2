/*
 * Builds one grid of random values in [-1, 1] per octave, drawn in order from a ChaCha12 stream
 * seeded by `seed`. It reads each grid back by bilinear interpolation with smoothstep weights,
 * wrapping grid indices so the pattern repeats every `period` pixels. `value` adds the octaves at
 * halving amplitudes and divides by the sum of those amplitudes.
 */
#include "sprite_art/periodic_noise.hpp"

#include "engine/chacha_rng.hpp"
#include "engine/fatal.hpp"

#include <cmath>
#include <cstddef>

namespace quarnelis::sprite_art {

namespace {

// Smoothstep: 0 at 0, 1 at 1 and flat at both ends, so neighbouring cells meet without a crease.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Keeps the remainder in [0, size) for negative values too: wrap(-1, 4) = ((-1 % 4) + 4) % 4 = 3.
int wrap(int value, int size) { return ((value % size) + size) % size; }

}  // namespace

PeriodicNoise::PeriodicNoise(std::uint64_t seed, int period, int cell, int octaves)
    : period_(period), cell_(cell), octaves_(octaves) {
    auto rng = engine::ChaCha12Rng::seed_from_u64(seed);
    for (int octave = 0; octave < octaves; ++octave) {
        // With period 64, cell 16 and three octaves the sizes are 16, 8 and 4, and all of them
        // divide 64. A cell of 12 stops here at once.
        const int size = cell >> octave;
        if (size < 1 || period % size != 0) {
            fatal("Noise cells of {} pixels do not tile a period of {}", size, period);
        }
        const int cells = period / size;
        std::vector<float> lattice(static_cast<std::size_t>(cells * cells));
        for (float& value : lattice) {
            value = static_cast<float>(engine::unit_float(rng)) * 2.0f - 1.0f;
        }
        lattices_.push_back(std::move(lattice));
    }
}

float PeriodicNoise::octave_value(int octave, float x, float y) const {
    const int size = cell_ >> octave;
    const int cells = period_ / size;
    const float gx = x / static_cast<float>(size);
    const float gy = y / static_cast<float>(size);
    // Floor before the cast, so that x = -3 with size 8 gives gx = -0.375 and cell -1, which wraps
    // to the last column.
    const float fx = std::floor(gx);
    const float fy = std::floor(gy);
    const int x0 = wrap(static_cast<int>(fx), cells);
    const int y0 = wrap(static_cast<int>(fy), cells);
    // The last column's right neighbour is column 0; this is what joins the tile's edges.
    const int x1 = (x0 + 1) % cells;
    const int y1 = (y0 + 1) % cells;
    const auto& lattice = lattices_[static_cast<std::size_t>(octave)];
    const auto at = [&](int cx, int cy) {
        return lattice[static_cast<std::size_t>(cy * cells + cx)];
    };
    const float tx = smooth(gx - fx);
    const float ty = smooth(gy - fy);
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
    return top + (bottom - top) * ty;
}

float PeriodicNoise::value(float x, float y) const {
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves_; ++octave) {
        sum += octave_value(octave, x, y) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
    }
    // With three octaves, total = 1 + 0.5 + 0.25 = 1.75.
    return sum / total;
}

}  // namespace quarnelis::sprite_art
