/*
 * Turns tile shapes into texture-strip columns and prints tile types and masks through fmt. The
 * two column tables are indexed by enum value, and set_type picks one of them by the tile's kind
 * and stores the column in the tile's style byte. to_grass_style moves a TileStyle past the two
 * corner shapes that only grass has, so that it names the same shape in GrassStyle. The formatters
 * take names from tables kept in enum order, and print the raw number for a value past the end of
 * a table.
 */
#include "engine/tile.hpp"

#include "engine/fatal.hpp"

#include <array>
#include <string_view>

namespace quarnelis::engine {

namespace {

// One entry per TileStyle, in enum order. The entry at a style's value is its column in the Dirt,
// Wood and Stone strip.
constexpr std::array<std::uint8_t, 20> TILE_COLUMNS = {
    0, 3, 4, 1, 2, 5, 6, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
};

// One entry per GrassStyle, in enum order. The grass strip orders its shapes differently, so the
// same shape name can map to a different column here.
constexpr std::array<std::uint8_t, 22> GRASS_COLUMNS = {
    14, 0, 1, 2, 3, 5, 4, 7, 6, 9, 8, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21,
};

// Kept in TileStyle order, because format_name uses the variant byte directly as the index.
constexpr std::array<std::string_view, 20> TILE_STYLE_NAMES = {
    "Middle",
    "Top",
    "Bottom",
    "Left",
    "Right",
    "TopLeft",
    "TopRight",
    "BottomRight",
    "BottomLeft",
    "CornerTopLeft",
    "CornerTopRight",
    "CornerBottomLeft",
    "CornerBottomRight",
    "Alone",
    "TopBottom",
    "LeftRight",
    "EndLeft",
    "EndRight",
    "EndTop",
    "EndBottom",
};

// Kept in GrassStyle order, with the two Both corners at 11 and 14, just as in the enum.
constexpr std::array<std::string_view, 22> GRASS_STYLE_NAMES = {
    "Middle",
    "Top",
    "Bottom",
    "Left",
    "Right",
    "TopLeft",
    "TopRight",
    "BottomRight",
    "BottomLeft",
    "CornerTopLeft",
    "CornerTopRight",
    "CornerTopBoth",
    "CornerBottomLeft",
    "CornerBottomRight",
    "CornerBottomBoth",
    "Alone",
    "TopBottom",
    "LeftRight",
    "EndLeft",
    "EndRight",
    "EndTop",
    "EndBottom",
};

constexpr std::array<std::string_view, 3> TORCH_NAMES = {"Alone", "AttachedLeft", "AttachedRight"};

constexpr std::array<std::string_view, 6> KIND_NAMES = {"Empty", "Dirt",  "Grass",
                                                        "Wood",  "Stone", "Torch"};

// Out-of-range values are printed, not rejected, so a bad cell can still be logged.
template <std::size_t N>
auto format_name(const std::array<std::string_view, N>& names, std::size_t index,
                 fmt::format_context& ctx) {
    // Only a cell written byte by byte can hold a value outside the table.
    if (index < N) {
        return fmt::format_to(ctx.out(), "{}", names[index]);
    }
    return fmt::format_to(ctx.out(), "{}", index);
}

}  // namespace

// The variant byte reaches this function unchecked from set_type. A value of 20 or more can only
// come from a cast, and it stops the program instead of reading past the table.
std::uint8_t tile_style_column(TileStyle style) {
    const auto index = static_cast<std::size_t>(style);
    if (index >= TILE_COLUMNS.size()) {
        fatal("Invalid tile style {}", index);
    }
    return TILE_COLUMNS[index];
}

std::uint8_t grass_style_column(GrassStyle style) {
    const auto index = static_cast<std::size_t>(style);
    if (index >= GRASS_COLUMNS.size()) {
        fatal("Invalid grass style {}", index);
    }
    return GRASS_COLUMNS[index];
}

// Example: CornerBottomLeft (11) becomes 12, and Alone (13) becomes 15, which is
// GrassStyle::Alone. No range check is done here; an input past 19 gives a value past 21, which
// grass_style_column rejects.
GrassStyle to_grass_style(TileStyle style) {
    const auto value = static_cast<std::uint8_t>(style);
    // Grass has CornerTopBoth after CornerTopRight and CornerBottomBoth after
    // CornerBottomRight.
    if (value <= static_cast<std::uint8_t>(TileStyle::CornerTopRight)) {
        return static_cast<GrassStyle>(value);
    }
    if (value <= static_cast<std::uint8_t>(TileStyle::CornerBottomRight)) {
        return static_cast<GrassStyle>(value + 1);
    }
    return static_cast<GrassStyle>(value + 2);
}

// The raw variant is stored before any check. A bad Grass, Dirt, Wood or Stone variant then stops
// the program in the column lookup.
void Tile::set_type(TileKind kind, std::uint8_t variant) {
    tile_type = {kind, variant};
    switch (kind) {
    case TileKind::Empty:
        break;
    case TileKind::Grass:
        style = grass_style_column(static_cast<GrassStyle>(variant));
        break;
    case TileKind::Dirt:
    case TileKind::Wood:
    case TileKind::Stone:
        style = tile_style_column(static_cast<TileStyle>(variant));
        break;
    case TileKind::Torch:
        // A torch's column is its TorchAttachment value itself.
        style = variant;
        break;
    }
}

}  // namespace quarnelis::engine

using quarnelis::engine::TileKind;

// Prints the kind name, then the variant name in parentheses. For example, Grass with variant 15
// prints as Grass(Alone).
fmt::format_context::iterator fmt::formatter<quarnelis::engine::TileType>::format(
    const quarnelis::engine::TileType& tile_type, fmt::format_context& ctx) const {
    using namespace quarnelis::engine;
    format_name(KIND_NAMES, static_cast<std::size_t>(tile_type.kind), ctx);
    const std::size_t variant = tile_type.variant;
    switch (tile_type.kind) {
    case TileKind::Empty:
        // The variant of an Empty tile is not printed.
        return ctx.out();
    case TileKind::Grass:
        fmt::format_to(ctx.out(), "(");
        format_name(GRASS_STYLE_NAMES, variant, ctx);
        break;
    case TileKind::Dirt:
    case TileKind::Wood:
    case TileKind::Stone:
        fmt::format_to(ctx.out(), "(");
        format_name(TILE_STYLE_NAMES, variant, ctx);
        break;
    case TileKind::Torch:
        fmt::format_to(ctx.out(), "(");
        format_name(TORCH_NAMES, variant, ctx);
        break;
    // A kind byte outside the enum, such as MISSING_TILE_KIND, prints as its number with no
    // parentheses.
    default:
        return ctx.out();
    }
    return fmt::format_to(ctx.out(), ")");
}

// When the tag is No, the count byte is not printed, even though it may still hold an old value.
fmt::format_context::iterator fmt::formatter<quarnelis::engine::Masked>::format(
    const quarnelis::engine::Masked& masked, fmt::format_context& ctx) const {
    if (masked.is_masked()) {
        return fmt::format_to(ctx.out(), "Amount({})", masked.count);
    }
    return fmt::format_to(ctx.out(), "No");
}
