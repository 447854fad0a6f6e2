#pragma once

#include "engine/plain_formatter.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace quarnelis::engine {

// The kind of a tile: the tag of its TileType. Dirt, Grass, Wood and Stone are solid.
enum class TileKind : std::uint8_t {
    Empty = 0,
    Dirt = 1,
    Grass = 2,
    Wood = 3,
    Stone = 4,
    Torch = 5
};

// Stands for a position whose tile chunk is missing; never stored in a cell.
inline constexpr std::uint8_t MISSING_TILE_KIND = 6;

// The shape of a Dirt, Wood or Stone tile (and of a wall): which of its sides are exposed.
enum class TileStyle : std::uint8_t {
    Middle,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomRight,
    BottomLeft,
    CornerTopLeft,
    CornerTopRight,
    CornerBottomLeft,
    CornerBottomRight,
    Alone,
    TopBottom,
    LeftRight,
    EndLeft,
    EndRight,
    EndTop,
    EndBottom,
};

// The shape of a Grass tile: the TileStyle shapes plus the two-sided corners.
enum class GrassStyle : std::uint8_t {
    Middle,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomRight,
    BottomLeft,
    CornerTopLeft,
    CornerTopRight,
    CornerTopBoth,
    CornerBottomLeft,
    CornerBottomRight,
    CornerBottomBoth,
    Alone,
    TopBottom,
    LeftRight,
    EndLeft,
    EndRight,
    EndTop,
    EndBottom,
};

enum class TorchAttachment : std::uint8_t { Alone = 0, AttachedLeft = 1, AttachedRight = 2 };

// Texture-strip columns: the Dirt, Wood and Stone strip (also the wall strip) and the Grass
// strip order their shapes differently.
std::uint8_t tile_style_column(TileStyle style);
std::uint8_t grass_style_column(GrassStyle style);

// The GrassStyle of the same name.
GrassStyle to_grass_style(TileStyle style);

// A tile's kind with its variant byte: a TileStyle for Dirt, Wood and Stone, a GrassStyle
// for Grass, a TorchAttachment for a torch, meaningless for Empty.
struct TileType {
    TileKind kind = TileKind::Empty;
    std::uint8_t variant = 0;

    friend constexpr bool operator==(TileType, TileType) = default;
};

// Whether a tile has been turned into mask material, and how many of its mask cells still
// stand. The count keeps its byte when the tag goes back to No.
struct Masked {
    enum class Tag : std::uint8_t { No = 0, Amount = 1 };

    Tag tag = Tag::No;
    std::uint8_t count = 0;

    static constexpr Masked amount(std::uint8_t count) { return {Tag::Amount, count}; }
    constexpr bool is_masked() const { return tag == Tag::Amount; }

    friend constexpr bool operator==(Masked, Masked) = default;
};

// The tile cell. All zero is an Empty, unmasked tile.
struct Tile {
    TileType tile_type;
    std::uint8_t style = 0;  // texture-strip column
    Masked masked;

    // Writes the kind and variant and the style column that goes with them; an Empty kind
    // leaves the style byte as it was, and the mask is never touched.
    void set_type(TileKind kind, std::uint8_t variant);

    friend constexpr bool operator==(const Tile&, const Tile&) = default;
};

static_assert(sizeof(Tile) == 5);

}  // namespace quarnelis::engine

template <>
struct fmt::formatter<quarnelis::engine::TileType> : quarnelis::PlainFormatter {
    fmt::format_context::iterator format(const quarnelis::engine::TileType& tile_type,
                                         fmt::format_context& ctx) const;
};

template <>
struct fmt::formatter<quarnelis::engine::Masked> : quarnelis::PlainFormatter {
    fmt::format_context::iterator format(const quarnelis::engine::Masked& masked,
                                         fmt::format_context& ctx) const;
};

template <>
struct fmt::formatter<quarnelis::engine::Tile> : quarnelis::PlainFormatter {
    auto format(const quarnelis::engine::Tile& tile, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Tile {{ tile_type: {}, style: {}, masked: {} }}",
                              tile.tile_type, tile.style, tile.masked);
    }
};
