#pragma once

#include "engine/chunk_map.hpp"
#include "engine/fatal.hpp"
#include "engine/material_chunks/material.hpp"
#include "engine/unsafe_slice.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quarnelis::engine {

// Fullness cells per chunk side and the scale that maps material cells onto them, both
// indexed by the render quality (0, 1, 2): a fullness cell covers 8 x 8, 4 x 4 or 2 x 2
// material cells.
inline constexpr std::array<std::uint64_t, 3> FULLNESS_SIZES{128, 256, 512};
inline constexpr std::array<std::uint64_t, 3> FULLNESS_SCALES{1, 2, 4};

// A summary of the material cells in one small square: how many of them fill space and
// how much light the burning ones give. Kept equal to a recount of the square's cells as
// long as every cell change is reported exactly once; blue stays 0 since fire gives none.
struct FullnessCell {
    std::uint64_t count = 0;
    std::array<std::int32_t, 3> light{};  // red, green, blue

    friend constexpr bool operator==(const FullnessCell&, const FullnessCell&) = default;
};

// The fullness coordinate of a chunk-local material coordinate: (4 c) / (32 / scale). A
// scale of 0 or above 32 stops the program with "attempt to divide by zero".
inline std::uint64_t to_fullness_position(std::uint64_t c, std::uint64_t scale) {
    // The scales in use are powers of two dividing 32, so the divisor is too and the
    // division is a shift; this runs for every cell change of the update. The power-of-two
    // test is spelled out because std::has_single_bit becomes a library call on targets
    // without a popcount instruction.
    if (scale != 0 && (scale & (scale - 1)) == 0 && scale <= 32) [[likely]] {
        return (4 * c) >> (5 - std::countr_zero(scale));
    }
    if (scale == 0 || scale > 32) {
        fatal("attempt to divide by zero");
    }
    return (4 * c) / (32 / scale);
}

// The material tags that fill space and those that give light, one bit per tag; tag 15 (no
// material) is in neither set, so an absent side counts 0.
namespace fullness_tags {
constexpr std::uint32_t bit(engine::MaterialTag tag) { return 1u << static_cast<unsigned>(tag); }
using engine::MaterialTag;
inline constexpr std::uint32_t FILLING =
    bit(MaterialTag::Sand1) | bit(MaterialTag::Sand2) | bit(MaterialTag::Sand3) |
    bit(MaterialTag::Dirt1) | bit(MaterialTag::Dirt2) | bit(MaterialTag::Dirt3) |
    bit(MaterialTag::Water) | bit(MaterialTag::Stone) | bit(MaterialTag::Acid) |
    bit(MaterialTag::MaskKeep) | bit(MaterialTag::FlammableMaskKeep);
inline constexpr std::uint32_t BURNING = bit(MaterialTag::Fire) | bit(MaterialTag::FireSpark);
}  // namespace fullness_tags

// Applies a change from a material of tag old_tag to one of tag new_tag (NONE_TAG for none)
// to the cell that summarises the changed material cell. Count and light wrap (64 and 32
// bits) rather than trap, so that a change reported without its counterpart cannot stop
// the program.
inline void apply_tag_change(FullnessCell& cell, unsigned old_tag, unsigned new_tag) {
    using fullness_tags::BURNING;
    using fullness_tags::FILLING;
    constexpr std::uint32_t FIRE_RED = 255;
    constexpr std::uint32_t FIRE_GREEN = 119;

    // Tags never exceed 15; the mask keeps the shift defined regardless.
    old_tag &= 15u;
    new_tag &= 15u;
    const std::uint64_t old_weight = (FILLING >> old_tag) & 1u;
    const std::uint64_t new_weight = (FILLING >> new_tag) & 1u;
    const std::uint32_t old_burning = (BURNING >> old_tag) & 1u;
    const std::uint32_t new_burning = (BURNING >> new_tag) & 1u;
    // Adding the difference covers all four cases (filled, emptied, changed, neither):
    // an equal weight or burning state on both sides adds nothing.
    cell.count += new_weight - old_weight;
    const std::uint32_t burning_delta = new_burning - old_burning;
    cell.light[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(cell.light[0]) +
                                              FIRE_RED * burning_delta);
    cell.light[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(cell.light[1]) +
                                              FIRE_GREEN * burning_delta);
}

// Applies one reported change [old, new] to the cell that summarises the changed material
// cell. Only the tags are read.
inline void apply_material_change(FullnessCell& cell, engine::MaterialChange change) {
    apply_tag_change(cell, change.old_material.tag(), change.new_material.tag());
}

// Whether apply_material_change would change a cell at all: only when the two sides differ
// in filling space or in burning.
constexpr bool changes_fullness(engine::MaterialChange change) {
    constexpr std::uint32_t COUNTED = fullness_tags::FILLING | fullness_tags::BURNING << 16;
    const unsigned old_tag = change.old_material.tag() & 15u;
    const unsigned new_tag = change.new_material.tag() & 15u;
    return ((COUNTED >> old_tag) & 0x10001u) != ((COUNTED >> new_tag) & 0x10001u);
}

// The fullness grid of one chunk, under the same ChunkPosition as the tile and material
// chunks it summarises. Cell (x, y) at x + y size.
struct FullnessChunk {
    std::vector<FullnessCell> cells;
    std::uint64_t size = 0;  // 128, 256 or 512: one of FULLNESS_SIZES
    std::int32_t x = 0;
    std::int32_t y = 0;

    // size x size zero cells, which agrees with the empty material chunk of a new world.
    FullnessChunk(std::uint64_t size, std::int32_t x, std::int32_t y);

    // Applies a reported change to fullness cell (fullness_x, fullness_y). An index beyond
    // the cells stops the program.
    void on_material_change(std::uint64_t fullness_x, std::uint64_t fullness_y,
                            engine::MaterialChange change);
};

// The fullness chunks of the world, keyed like the tiles.
using FullnessMap = ChunkMap<FullnessChunk>;

// New zeroed chunks of size x size cells at the given positions, in their order, made at the
// same time on the worker pool.
std::vector<FullnessChunk> make_fullness_chunks(std::uint64_t size,
                                                std::span<const ChunkPosition> positions);

// A raw per-tick view of a FullnessChunk. The client builds a map of these
// (ChunkMap::make_unsafe, key function tile_chunk_key) while it holds the fullness map
// borrowed for writing, and the tick-time hooks of the material jobs write through them
// without locks: the jobs of one phase lie a whole 64-cell block apart and a fullness cell
// never covers more than one tile, so no two jobs of a phase share a fullness cell.
struct UnsafeFullnessChunk {
    engine::UnsafeSlice<FullnessCell> cells;
    std::uint64_t size = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;

    explicit UnsafeFullnessChunk(FullnessChunk& chunk)
        : cells{chunk.cells.data(), chunk.cells.size()}, size(chunk.size), x(chunk.x), y(chunk.y) {}

    // As FullnessChunk::on_material_change, through the view.
    void on_material_change(std::uint64_t fullness_x, std::uint64_t fullness_y,
                            engine::MaterialChange change) const {
        apply_material_change(cells.at(fullness_x + fullness_y * size), change);
    }
};

// Applies the change of material cell (cell_x, cell_y) of chunk (chunk_x, chunk_y) to the
// fullness view of that chunk, mapping the cell with to_fullness_position at the given
// scale (one of FULLNESS_SCALES). A chunk without a view is ignored. Called by the
// tick-time hooks for every cell change of the material update.
void update_fullness(const engine::ChunkMap<UnsafeFullnessChunk>& views, std::int32_t chunk_x,
                     std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                     engine::MaterialChange change, std::uint64_t scale);

}  // namespace quarnelis::engine
