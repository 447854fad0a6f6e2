#pragma once

#include <cstdint>
#include <vector>

namespace quarnelis::sprite_art {

// Smooth value noise that repeats every `period` pixels on both axes, so that a texture
// made from it joins itself seamlessly when tiled. Octaves halve the cell size and the
// amplitude; values lie in [-1, 1].
class PeriodicNoise {
public:
    // `cell` (the first octave's cell size in pixels) and every halving of it down to the
    // last octave must divide `period`.
    PeriodicNoise(std::uint64_t seed, int period, int cell, int octaves);

    float value(float x, float y) const;

private:
    float octave_value(int octave, float x, float y) const;

    int period_;
    int cell_;
    int octaves_;
    // Per octave, (period / cell)^2 lattice values in [-1, 1].
    std::vector<std::vector<float>> lattices_;
};

}  // namespace quarnelis::sprite_art
