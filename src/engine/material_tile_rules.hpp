#pragma once

// How tiles and material cells act on each other: which cells of a tile are open for
// material, and how a masked tile wears down as its mask cells go. Shared by the engine's
// persistent hooks (over the tile map) and its tick-time hooks (over the raw tile views);
// each map type supplies tile_at and set_tile.

#include "engine/material_chunks/material.hpp"
#include "engine/tile.hpp"

#include <cstdint>
#include <optional>

namespace quarnelis::engine::material_tile_rules {

// A cell covers tile (x >> 3, y >> 3) at in-tile position (x & 7, y & 7).
inline constexpr std::int64_t CELLS_PER_TILE = 8;

constexpr bool is_mask_material(OptionalMaterial material) {
    const std::uint8_t tag = material.tag();
    return tag == static_cast<std::uint8_t>(MaterialTag::MaskKeep) ||
           tag == static_cast<std::uint8_t>(MaterialTag::FlammableMaskKeep);
}

// The material that the cells of a masked tile of this kind turn into: Wood burns, Stone
// does not; other kinds keep their cells as they are.
constexpr std::optional<Material> mask_material(TileKind kind) {
    switch (kind) {
        case TileKind::Wood:
            return Material{MaterialTag::FlammableMaskKeep};
        case TileKind::Stone:
            return Material{MaterialTag::MaskKeep};
        default:
            return std::nullopt;
    }
}

// The kind of the tile over a world cell, MISSING_TILE_KIND without a tile chunk.
template <typename Tiles>
std::uint8_t tile_kind_at(Tiles& tiles, std::int64_t world_x, std::int64_t world_y) {
    const Tile* tile = tile_at(tiles, world_x >> 3, world_y >> 3);
    return tile == nullptr ? MISSING_TILE_KIND : static_cast<std::uint8_t>(tile->tile_type.kind);
}

// is_open for a cell under a solid tile, whose edges are open towards empty tiles. Out of
// line: the update asks about cells under open tiles far more often, and the common test
// stays small enough to inline.
template <typename Tiles>
[[gnu::noinline]] bool is_open_in_solid(Tiles& tiles, std::int64_t world_x, std::int64_t world_y) {
    const std::int64_t tile_x = world_x >> 3;
    const std::int64_t tile_y = world_y >> 3;
    const auto empty_at = [&tiles](std::int64_t x, std::int64_t y) {
        const Tile* neighbour = tile_at(tiles, x, y);
        return neighbour != nullptr && neighbour->tile_type.kind == TileKind::Empty;
    };
    const std::int64_t in_x = world_x - CELLS_PER_TILE * tile_x;
    const std::int64_t in_y = world_y - CELLS_PER_TILE * tile_y;
    if (in_y == 0 && empty_at(tile_x, tile_y - 1)) {
        return true;
    }
    if (in_x == 0) {
        return empty_at(tile_x - 1, tile_y);
    }
    if (in_x == CELLS_PER_TILE - 1) {
        return empty_at(tile_x + 1, tile_y);
    }
    return false;
}

// is_open (below) with the tile over the cell already found (null without a tile chunk).
template <typename Tiles>
bool is_open_under(const Tile* tile, Tiles& tiles, std::int64_t world_x, std::int64_t world_y) {
    if (tile == nullptr) {
        return false;
    }
    const TileKind kind = tile->tile_type.kind;
    if (tile->masked.is_masked() || kind == TileKind::Empty || kind == TileKind::Torch) {
        return true;
    }
    return is_open_in_solid(tiles, world_x, world_y);
}

// Whether material may stand in a world cell as far as the tile over it allows. Masked,
// empty and torch tiles are open all over. Of a solid tile only the top row and the two
// side columns are open, each only towards an empty neighbour tile; its bottom row never
// is, so material resting on a tile stays on top of it.
template <typename Tiles>
bool is_open(Tiles& tiles, std::int64_t world_x, std::int64_t world_y) {
    return is_open_under(tile_at(tiles, world_x >> 3, world_y >> 3), tiles, world_x, world_y);
}

// wear_mask once the change is known to take a mask cell. Out of line: few changes get
// this far.
template <typename Tiles>
[[gnu::noinline]] void wear_mask_tile(Tiles& tiles, std::int64_t world_x, std::int64_t world_y) {
    const std::int64_t tile_x = world_x >> 3;
    const std::int64_t tile_y = world_y >> 3;
    Tile* tile = tile_at(tiles, tile_x, tile_y);
    if (tile == nullptr || !tile->masked.is_masked()) {
        return;
    }
    if (tile->masked.count == 1) {
        set_tile(tiles, TileKind::Empty, tile_x, tile_y);
    } else {
        tile->masked = Masked::amount(static_cast<std::uint8_t>(tile->masked.count - 1));
    }
}

// A masked tile and its mask cells are one body: every mask cell that turns into anything
// but mask material takes one from the tile's count, and the last one takes the tile.
template <typename Tiles>
void wear_mask(Tiles& tiles, std::int64_t world_x, std::int64_t world_y, MaterialChange change) {
    // The material test first: it is what rules out nearly every change.
    if (!is_mask_material(change.old_material) || is_mask_material(change.new_material)) {
        return;
    }
    wear_mask_tile(tiles, world_x, world_y);
}

}  // namespace quarnelis::engine::material_tile_rules
