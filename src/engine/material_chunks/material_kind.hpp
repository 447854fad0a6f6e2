#pragma once

#include "engine/chacha_rng.hpp"
#include "engine/material_chunks/material.hpp"

#include <cstdint>

namespace quarnelis::engine {

// The materials the editor offers; some stand for a random choice among several.
enum class MaterialKind : std::uint8_t {
    Sand = 0,
    Dirt = 1,
    Water = 2,
    Stone = 3,
    Methane = 4,
    Smoke = 5,
    FireSpark = 6,
    Acid = 7,
    Fire = 8,
    FlammableMaskKeep = 9,
    MaskKeep = 10,
};

// A concrete material for a palette kind. The draws taken from the generator are part of
// the result: sand takes next_u32 draws until one is accepted, dirt, smoke, sparks and fire
// one unit float, water and acid one next_u64, the others none.
Material random_material(MaterialKind kind, ChaCha12Rng& rng);

}  // namespace quarnelis::engine
