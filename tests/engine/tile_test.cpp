/*
 * Tests Tile formatting, the texture column that set_type writes for each kind, and the mapping
 * from each TileStyle to its column, its grass counterpart and that counterpart's column.
 */
#include "engine/tile.hpp"

#include <gtest/gtest.h>

namespace quarnelis::engine {
namespace {

TEST(TileTest, PrintsFieldForm) {
    Tile grass;
    grass.tile_type = {TileKind::Grass, static_cast<std::uint8_t>(GrassStyle::CornerTopBoth)};
    grass.style = 10;
    // The variant prints by the name of its kind's enum: GrassStyle for grass, TileStyle for the
    // solid kinds, TorchAttachment for torches. Empty prints no variant.
    EXPECT_EQ(fmt::format("{}", grass),
              "Tile { tile_type: Grass(CornerTopBoth), style: 10, masked: No }");

    Tile stone;
    stone.tile_type = {TileKind::Stone, static_cast<std::uint8_t>(TileStyle::EndBottom)};
    stone.style = 19;
    stone.masked = Masked::amount(64);
    EXPECT_EQ(fmt::format("{}", stone),
              "Tile { tile_type: Stone(EndBottom), style: 19, masked: Amount(64) }");

    EXPECT_EQ(fmt::format("{}", Tile{}), "Tile { tile_type: Empty, style: 0, masked: No }");
    EXPECT_EQ(fmt::format("{}", TileType{TileKind::Torch, 1}), "Torch(AttachedLeft)");
    EXPECT_EQ(fmt::format("{}", TileType{TileKind::Wood, 0}), "Wood(Middle)");
}

struct SetTypeCase {
    TileKind kind;
    std::uint8_t variant;
    std::uint8_t style;
};

TEST(TileTest, SetTypeWritesTheColumnOfTheKindsStrip) {
    // The column comes from the kind's own strip. Dirt, Wood and Stone take the TileStyle column,
    // grass takes the GrassStyle column, and a right-attached torch takes 2.
    const SetTypeCase cases[] = {
        {TileKind::Dirt, static_cast<std::uint8_t>(TileStyle::Middle), 0},
        {TileKind::Wood, static_cast<std::uint8_t>(TileStyle::Top), 3},
        {TileKind::Stone, static_cast<std::uint8_t>(TileStyle::BottomRight), 8},
        {TileKind::Grass, static_cast<std::uint8_t>(GrassStyle::Middle), 14},
        {TileKind::Grass, static_cast<std::uint8_t>(GrassStyle::TopRight), 4},
        {TileKind::Grass, static_cast<std::uint8_t>(GrassStyle::CornerTopBoth), 10},
        {TileKind::Torch, static_cast<std::uint8_t>(TorchAttachment::AttachedRight), 2},
        // Empty keeps whatever style byte the cell had.
        {TileKind::Empty, 0, 99},
    };
    for (const auto& c : cases) {
        Tile tile;
        tile.style = 99;
        tile.masked = Masked::amount(7);
        tile.set_type(c.kind, c.variant);
        EXPECT_EQ(tile.tile_type, (TileType{c.kind, c.variant}));
        EXPECT_EQ(tile.style, c.style) << fmt::format("{}", tile.tile_type);
        // set_type never touches the mask, for any kind.
        EXPECT_EQ(tile.masked, Masked::amount(7));
    }
}

TEST(TileTest, EveryStyleHasItsColumnAndGrassName) {
    struct Row {
        TileStyle style;
        std::uint8_t column;
        GrassStyle grass;
        std::uint8_t grass_column;
    };
    // The 20 rows cover every TileStyle. Grass columns do not follow the plain ones:
    // CornerTopRight is 10 plainly but 8 for grass.
    const Row rows[] = {
        {TileStyle::Middle, 0, GrassStyle::Middle, 14},
        {TileStyle::Top, 3, GrassStyle::Top, 0},
        {TileStyle::Bottom, 4, GrassStyle::Bottom, 1},
        {TileStyle::Left, 1, GrassStyle::Left, 2},
        {TileStyle::Right, 2, GrassStyle::Right, 3},
        {TileStyle::TopLeft, 5, GrassStyle::TopLeft, 5},
        {TileStyle::TopRight, 6, GrassStyle::TopRight, 4},
        {TileStyle::BottomRight, 8, GrassStyle::BottomRight, 7},
        {TileStyle::BottomLeft, 7, GrassStyle::BottomLeft, 6},
        {TileStyle::CornerTopLeft, 9, GrassStyle::CornerTopLeft, 9},
        {TileStyle::CornerTopRight, 10, GrassStyle::CornerTopRight, 8},
        {TileStyle::CornerBottomLeft, 11, GrassStyle::CornerBottomLeft, 11},
        {TileStyle::CornerBottomRight, 12, GrassStyle::CornerBottomRight, 12},
        {TileStyle::Alone, 13, GrassStyle::Alone, 15},
        {TileStyle::TopBottom, 14, GrassStyle::TopBottom, 16},
        {TileStyle::LeftRight, 15, GrassStyle::LeftRight, 17},
        {TileStyle::EndLeft, 16, GrassStyle::EndLeft, 18},
        {TileStyle::EndRight, 17, GrassStyle::EndRight, 19},
        {TileStyle::EndTop, 18, GrassStyle::EndTop, 20},
        {TileStyle::EndBottom, 19, GrassStyle::EndBottom, 21},
    };
    for (const auto& row : rows) {
        const auto value = static_cast<int>(row.style);
        EXPECT_EQ(tile_style_column(row.style), row.column) << value;
        EXPECT_EQ(to_grass_style(row.style), row.grass) << value;
        EXPECT_EQ(grass_style_column(row.grass), row.grass_column) << value;
    }
    // These two grass styles have no TileStyle counterpart, so they are checked apart from the
    // table.
    EXPECT_EQ(grass_style_column(GrassStyle::CornerTopBoth), 10);
    EXPECT_EQ(grass_style_column(GrassStyle::CornerBottomBoth), 13);
}

}  // namespace
}  // namespace quarnelis::engine
