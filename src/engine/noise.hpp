#pragma once

#include <cstdint>
#include <vector>

namespace quarnelis::engine {

enum class FractalType {
    // Sum of octaves divided by the sum of their amplitudes: within [-1, 1], mostly
    // near 0.
    Fbm,
    // Octaves of (1 - |noise|)^2, each weighted by the one before: within [-1, 1],
    // highest along the lines where the gradient noise crosses zero.
    RidgedMulti,
};

struct FractalSettings {
    FractalType fractal_type = FractalType::Fbm;
    int octaves = 3;
    float frequency = 1.0f;
    // Each octave multiplies the frequency by the lacunarity and the amplitude by the
    // gain.
    float lacunarity = 2.0f;
    float gain = 0.5f;
};

// Two-dimensional fractal Perlin gradient noise with quintic interpolation, in 32-bit
// floats. The seed shuffles one 256-entry permutation per octave: the tables are filled
// in octave order by Fisher-Yates shuffles drawn from ChaCha12Rng::seed_from_u64(seed),
// so a seed always gives the same values, and two generators with the same seed share
// their first octaves.
class FractalNoise {
public:
    FractalNoise(std::uint64_t seed, const FractalSettings& settings);

    // The fractal at (px * frequency, py * frequency). Not-a-number for a not-a-number
    // or infinite coordinate.
    float value(float px, float py) const;

    // The gradient noise of one octave's table at (x, y), without frequency: within
    // [-1, 1], and 0 at every integer lattice point.
    float perlin(int octave, float x, float y) const;

    const FractalSettings& settings() const { return settings_; }

private:
    float fbm(float x, float y) const;
    float ridged_multi(float x, float y) const;

    FractalSettings settings_;
    // 512 entries per octave: the permutation written twice, so a lattice hash never
    // needs a second mask.
    std::vector<std::uint8_t> permutations_;
    // Maps a sum of octave terms onto [-1, 1].
    float fbm_scale_ = 1.0f;
    float ridged_scale_ = 1.0f;
};

}  // namespace quarnelis::engine
