/*
 * Chooses the drawn shape of tiles and walls from their neighbours and reapplies it around each
 * edit. set_tile and set_wall change one cell, then rerun the style update on that cell and its
 * four direct neighbours, because each neighbour's shape depends on the edited cell. Tiles connect
 * to their own kind, and dirt and grass to each other; grass with all four direct neighbours
 * loaded may first take a corner shape. Walls connect only to neighbours of wall id 1.
 */
#pragma once

// The autotiling rules shared by the tile map, the raw tile views and the wall map. Each
// map type supplies tile_at (or wall_at) and the rules read every neighbour through it,
// one chunk lookup per read.

#include "engine/tile.hpp"
#include "engine/wall.hpp"

#include <array>
#include <cstdint>

namespace quarnelis::engine::autotile {

// The shape of a tile or wall from which of its four direct neighbours connect to it.
constexpr TileStyle style_from_connections(bool left, bool right, bool top, bool bottom) {
    // Indexed by left | right << 1 | top << 2 | bottom << 3.
    constexpr std::array<TileStyle, 16> STYLES = {
        TileStyle::Alone,        // none
        TileStyle::EndRight,     // L
        TileStyle::EndLeft,      // R
        TileStyle::TopBottom,    // L R
        TileStyle::EndBottom,    // T
        TileStyle::BottomRight,  // L T
        TileStyle::BottomLeft,   // R T
        TileStyle::Bottom,       // L R T
        TileStyle::EndTop,       // B
        TileStyle::TopRight,     // L B
        TileStyle::TopLeft,      // R B
        TileStyle::Top,          // L R B
        TileStyle::LeftRight,    // T B
        TileStyle::Right,        // L T B
        TileStyle::Left,         // R T B
        TileStyle::Middle,       // all
    };
    // For example, connections on the right and below give 2 | 8 = 10, which is TopLeft.
    return STYLES[unsigned{left} | unsigned{right} << 1 | unsigned{top} << 2 |
                  unsigned{bottom} << 3];
}

// The same kind always connects; across kinds only the dirt and grass pair does, in either
// direction.
constexpr bool connects(TileKind own, std::uint8_t neighbour) {
    const auto own_value = static_cast<std::uint8_t>(own);
    if (neighbour == own_value) {
        return true;
    }
    const auto dirt = static_cast<std::uint8_t>(TileKind::Dirt);
    const auto grass = static_cast<std::uint8_t>(TileKind::Grass);
    return (own == TileKind::Dirt && neighbour == grass) ||
           (own == TileKind::Grass && neighbour == dirt);
}

// The missing value stands in for a cell with no chunk behind it, so callers can tell an absent
// neighbour from a real kind.
template <typename Map>
std::uint8_t kind_or(Map& map, std::int64_t x, std::int64_t y, std::uint8_t missing) {
    const Tile* tile = tile_at(map, x, y);
    return tile == nullptr ? missing : static_cast<std::uint8_t>(tile->tile_type.kind);
}

template <typename Map>
void update_tile_style(Map& map, std::int64_t x, std::int64_t y) {
    Tile* own = tile_at(map, x, y);
    if (own == nullptr) {
        return;
    }
    const TileKind kind = own->tile_type.kind;
    // Empty and Torch cells keep whatever variant they have.
    if (kind == TileKind::Empty || kind == TileKind::Torch) {
        return;
    }
    // Direct neighbours outside any chunk read as MISSING_TILE_KIND and rule out the grass corners
    // below; the two upper diagonals, read only for those corners, fall back to Empty instead.
    const std::uint8_t left = kind_or(map, x - 1, y, MISSING_TILE_KIND);
    const std::uint8_t top = kind_or(map, x, y - 1, MISSING_TILE_KIND);
    const std::uint8_t right = kind_or(map, x + 1, y, MISSING_TILE_KIND);
    const std::uint8_t bottom = kind_or(map, x, y + 1, MISSING_TILE_KIND);
    const auto empty = static_cast<std::uint8_t>(TileKind::Empty);
    const std::uint8_t top_left = kind_or(map, x - 1, y - 1, empty);
    const std::uint8_t top_right = kind_or(map, x + 1, y - 1, empty);

    if (kind == TileKind::Grass && left != MISSING_TILE_KIND && top != MISSING_TILE_KIND &&
        right != MISSING_TILE_KIND && bottom != MISSING_TILE_KIND) {
        constexpr auto G = static_cast<std::uint8_t>(TileKind::Grass);
        constexpr auto D = static_cast<std::uint8_t>(TileKind::Dirt);
        // A shelf is grass on the left, top and right with dirt below.
        const bool grass_shelf = top == G && left == G && right == G && bottom == D;
        GrassStyle corner = GrassStyle::Middle;
        bool is_corner = true;
        if (top == G && left == D && right == G && bottom == D) {
            corner = GrassStyle::CornerTopRight;
        } else if (grass_shelf && top_left == G) {
            corner = GrassStyle::CornerTopRight;
        } else if (top == G && left == G && right == D && bottom == D) {
            corner = GrassStyle::CornerTopLeft;
        } else if (grass_shelf && top_right == G) {
            corner = GrassStyle::CornerTopLeft;
        } else if (grass_shelf) {
            corner = GrassStyle::CornerTopBoth;
        } else {
            is_corner = false;
        }
        if (is_corner) {
            // A corner returns early, skipping the connection shapes below.
            own->set_type(TileKind::Grass, static_cast<std::uint8_t>(corner));
            return;
        }
    }

    const TileStyle style = style_from_connections(connects(kind, left), connects(kind, right),
                                                   connects(kind, top), connects(kind, bottom));
    // Grass stores its variant through to_grass_style; every other kind stores the TileStyle value
    // itself.
    const std::uint8_t variant = kind == TileKind::Grass
                                     ? static_cast<std::uint8_t>(to_grass_style(style))
                                     : static_cast<std::uint8_t>(style);
    own->set_type(kind, variant);
}

template <typename Map>
bool set_tile(Map& map, TileKind kind, std::int64_t x, std::int64_t y) {
    Tile* tile = tile_at(map, x, y);
    // Off the map or already of this kind, nothing is written, no neighbour is restyled, and false
    // is returned.
    if (tile == nullptr || tile->tile_type.kind == kind) {
        return false;
    }
    // Variant 0 stays for Empty and Torch, which update_tile_style skips; any mask on the cell is
    // cleared along with the kind change.
    tile->set_type(kind, 0);
    tile->masked.tag = Masked::Tag::No;
    update_tile_style(map, x, y);
    update_tile_style(map, x - 1, y);
    update_tile_style(map, x + 1, y);
    update_tile_style(map, x, y - 1);
    update_tile_style(map, x, y + 1);
    return true;
}

template <typename Map>
bool is_dirt_wall(Map& map, std::int64_t x, std::int64_t y) {
    const Wall* wall = wall_at(map, x, y);
    // Only wall id 1 counts as a connecting neighbour, whatever the id of the wall being shaped.
    return wall != nullptr && wall->wall_id == 1;
}

template <typename Map>
void update_wall_style(Map& map, std::int64_t x, std::int64_t y) {
    Wall* wall = wall_at(map, x, y);
    // Id 0 means no wall, so there is nothing to shape.
    if (wall == nullptr || wall->wall_id == 0) {
        return;
    }
    const TileStyle style =
        style_from_connections(is_dirt_wall(map, x - 1, y), is_dirt_wall(map, x + 1, y),
                               is_dirt_wall(map, x, y - 1), is_dirt_wall(map, x, y + 1));
    wall->style = tile_style_column(style);
}

template <typename Map>
bool set_wall(Map& map, std::uint8_t wall_id, std::int64_t x, std::int64_t y) {
    Wall* wall = wall_at(map, x, y);
    // An unchanged id writes nothing and restyles no neighbour.
    if (wall == nullptr || wall->wall_id == wall_id) {
        return false;
    }
    wall->wall_id = wall_id;
    update_wall_style(map, x, y);
    update_wall_style(map, x - 1, y);
    update_wall_style(map, x + 1, y);
    update_wall_style(map, x, y - 1);
    update_wall_style(map, x, y + 1);
    return true;
}

}  // namespace quarnelis::engine::autotile
