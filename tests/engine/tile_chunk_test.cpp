/*
 * Tests the tile map: 128 x 128 chunks whose origin is the chunk position times 128, and tile_at
 * lookups by world position. It covers update_tile_style, which picks a tile's variant and texture
 * column from its neighbours, with special corner rules for grass. It checks that missing chunks
 * count as open, and that set_tile changes a kind and restyles the tile and its four neighbours.
 * Helpers write kinds directly without restyling, so each test controls exactly which tiles
 * update_tile_style sees.
 */
#include "engine/tile_chunk.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

namespace quarnelis::engine {
namespace {

// One-letter aliases keep the case tables narrow.
constexpr TileKind E = TileKind::Empty;
constexpr TileKind D = TileKind::Dirt;
constexpr TileKind G = TileKind::Grass;
constexpr TileKind W = TileKind::Wood;
constexpr TileKind S = TileKind::Stone;
constexpr TileKind T = TileKind::Torch;

class TileChunkTest : public ::testing::Test {
protected:
    // The map starts with chunk (0, 0) only, covering tiles 0..127 on both axes.
    TileChunkTest() : tiles(tile_chunk_key, 2) { add_chunks({{0, 0}}); }

    void add_chunks(std::initializer_list<ChunkPosition> positions) {
        for (ChunkPosition position : positions) {
            tiles.insert(position, TileChunk(position));
        }
    }

    // Writes a kind without restyling anything.
    void put(std::int64_t x, std::int64_t y, TileKind kind) {
        Tile* tile = tile_at(tiles, x, y);
        // An ASSERT inside a void helper returns only from the helper, not from the test.
        ASSERT_NE(tile, nullptr);
        tile->tile_type.kind = kind;
    }

    // The four direct neighbours and the two upper diagonals of (x, y).
    void surround(std::int64_t x, std::int64_t y, TileKind left, TileKind top, TileKind right,
                  TileKind bottom, TileKind top_left = E, TileKind top_right = E) {
        // Six tiles are set; the two lower diagonals keep whatever they held.
        put(x - 1, y, left);
        put(x, y - 1, top);
        put(x + 1, y, right);
        put(x, y + 1, bottom);
        put(x - 1, y - 1, top_left);
        put(x + 1, y - 1, top_right);
    }

    // Dereferences without a check, so it is only for tiles in present chunks.
    const Tile& at(std::int64_t x, std::int64_t y) { return *tile_at(tiles, x, y); }

    ChunkMap<TileChunk> tiles;
};

TEST_F(TileChunkTest, NewChunkIsZeroAtItsOrigin) {
    const TileChunk chunk({-2, 3});
    // 128 x 128 = 16384 tiles per chunk.
    EXPECT_EQ(chunk.tiles.size(), 16384u);
    // Chunk (-2, 3) starts at tile (-2 * 128, 3 * 128) = (-256, 384).
    EXPECT_EQ(chunk.origin, (WorldTilePosition{-256, 384}));
    EXPECT_EQ(chunk.position, (ChunkPosition{-2, 3}));
    for (const Tile& tile : chunk.tiles) {
        ASSERT_EQ(tile, Tile{});
    }
}

TEST_F(TileChunkTest, TileAtIndexesByChunkLocalPosition) {
    add_chunks({{-1, 0}});
    // x = -1 lies in chunk (-1, 0) at local x 127, so its index is 127 + 128 * 5.
    tile_at(tiles, -1, 5)->style = 42;
    EXPECT_EQ(tiles.lookup({-1, 0})->tiles[127 + 128 * 5].style, 42);
    // y = -1 and x = 128 fall in chunks (0, -1) and (1, 0), which are absent.
    EXPECT_EQ(tile_at(tiles, 0, -1), nullptr);
    EXPECT_EQ(tile_at(tiles, 128, 0), nullptr);
}

// One row of the table: which sides connect, the expected style and column for the plain kinds,
// and the expected grass style and column.
struct ConnectionRow {
    bool left, right, top, bottom;
    TileStyle style;
    std::uint8_t column;
    GrassStyle grass;
    std::uint8_t grass_column;
};

// The connection table, for every solid kind; a connecting neighbour is of the own kind,
// an open one is Empty.
TEST_F(TileChunkTest, ConnectionTableForEveryRowAndSolidKind) {
    // The 16 rows cover every combination of the four sides. Each style names the open sides: Top
    // is open only above, TopBottom is open above and below, and EndLeft connects only to the
    // right.
    const ConnectionRow rows[] = {
        {true, true, true, true, TileStyle::Middle, 0, GrassStyle::Middle, 14},
        {true, true, false, true, TileStyle::Top, 3, GrassStyle::Top, 0},
        {true, true, true, false, TileStyle::Bottom, 4, GrassStyle::Bottom, 1},
        {false, true, true, true, TileStyle::Left, 1, GrassStyle::Left, 2},
        {true, false, true, true, TileStyle::Right, 2, GrassStyle::Right, 3},
        {false, true, false, true, TileStyle::TopLeft, 5, GrassStyle::TopLeft, 5},
        {true, false, false, true, TileStyle::TopRight, 6, GrassStyle::TopRight, 4},
        {true, false, true, false, TileStyle::BottomRight, 8, GrassStyle::BottomRight, 7},
        {false, true, true, false, TileStyle::BottomLeft, 7, GrassStyle::BottomLeft, 6},
        {true, true, false, false, TileStyle::TopBottom, 14, GrassStyle::TopBottom, 16},
        {false, false, true, true, TileStyle::LeftRight, 15, GrassStyle::LeftRight, 17},
        {false, true, false, false, TileStyle::EndLeft, 16, GrassStyle::EndLeft, 18},
        {true, false, false, false, TileStyle::EndRight, 17, GrassStyle::EndRight, 19},
        {false, false, false, true, TileStyle::EndTop, 18, GrassStyle::EndTop, 20},
        {false, false, true, false, TileStyle::EndBottom, 19, GrassStyle::EndBottom, 21},
        {false, false, false, false, TileStyle::Alone, 13, GrassStyle::Alone, 15},
    };
    // Torch and Empty are left out because update_tile_style does not restyle them.
    for (TileKind kind : {D, G, W, S}) {
        for (const auto& row : rows) {
            auto side = [&](bool connected) { return connected ? kind : E; };
            put(10, 10, kind);
            // Both upper diagonals are set to the own kind. For grass no corner rule can fire
            // here, because the tile below is never dirt.
            surround(10, 10, side(row.left), side(row.top), side(row.right), side(row.bottom), kind,
                     kind);
            update_tile_style(tiles, 10, 10);
            const std::string where =
                fmt::format("kind {} row L{} R{} T{} B{}", static_cast<int>(kind), row.left,
                            row.right, row.top, row.bottom);
            // Grass stores a GrassStyle variant and uses its own column strip.
            if (kind == G) {
                EXPECT_EQ(at(10, 10).tile_type, (TileType{G, static_cast<std::uint8_t>(row.grass)}))
                    << where;
                EXPECT_EQ(at(10, 10).style, row.grass_column) << where;
            } else {
                EXPECT_EQ(at(10, 10).tile_type,
                          (TileType{kind, static_cast<std::uint8_t>(row.style)}))
                    << where;
                EXPECT_EQ(at(10, 10).style, row.column) << where;
            }
        }
    }
}

struct PairCase {
    TileKind own;
    TileKind neighbour;
    bool connects;
};

TEST_F(TileChunkTest, WhichKindsConnect) {
    // Dirt and grass connect with each other in both directions. Every other kind connects only
    // with itself, and Torch and Empty connect with nothing.
    const PairCase cases[] = {
        {D, G, true},  {G, D, true},  {D, D, true},  {W, W, true},  {S, S, true},  {W, S, false},
        {S, W, false}, {D, W, false}, {G, S, false}, {D, T, false}, {S, E, false},
    };
    for (const auto& c : cases) {
        put(10, 10, c.own);
        // Only the left neighbour varies, so a connection gives EndRight (open on the right) and
        // none gives Alone.
        surround(10, 10, c.neighbour, E, E, E);
        update_tile_style(tiles, 10, 10);
        const TileStyle expected = c.connects ? TileStyle::EndRight : TileStyle::Alone;
        // For grass, the expected style goes through to_grass_style to get the grass variant.
        const std::uint8_t variant = c.own == G
                                         ? static_cast<std::uint8_t>(to_grass_style(expected))
                                         : static_cast<std::uint8_t>(expected);
        EXPECT_EQ(at(10, 10).tile_type.variant, variant)
            << static_cast<int>(c.own) << " beside " << static_cast<int>(c.neighbour);
    }
}

struct CornerCase {
    TileKind left, top, right, bottom, top_left, top_right;
    GrassStyle style;
    std::uint8_t column;
};

TEST_F(TileChunkTest, GrassCornerRulesInOrder) {
    // A corner style needs grass above and dirt below. In the last three cases one of these fails,
    // so the plain table answers, treating dirt as connected for grass.
    const CornerCase cases[] = {
        // Grass above and right, dirt left and below: whatever the diagonals.
        {D, G, G, D, E, E, GrassStyle::CornerTopRight, 8},
        {D, G, G, D, G, G, GrassStyle::CornerTopRight, 8},
        // A grass shelf over dirt, grass on the upper left diagonal.
        {G, G, G, D, G, E, GrassStyle::CornerTopRight, 8},
        // Grass above and left, dirt right and below.
        {G, G, D, D, E, E, GrassStyle::CornerTopLeft, 9},
        {G, G, D, D, G, G, GrassStyle::CornerTopLeft, 9},
        // The shelf with grass only on the upper right diagonal.
        {G, G, G, D, E, G, GrassStyle::CornerTopLeft, 9},
        // Both diagonals grass: the upper left rule comes first.
        {G, G, G, D, G, G, GrassStyle::CornerTopRight, 8},
        // Neither diagonal grass.
        {G, G, G, D, E, E, GrassStyle::CornerTopBoth, 10},
        {G, G, G, D, D, S, GrassStyle::CornerTopBoth, 10},
        // No rule matches: the connection table decides.
        {D, G, D, D, E, E, GrassStyle::Middle, 14},
        {G, D, G, D, E, E, GrassStyle::Middle, 14},
        {G, G, G, E, E, E, GrassStyle::Bottom, 1},
    };
    for (const auto& c : cases) {
        put(10, 10, G);
        surround(10, 10, c.left, c.top, c.right, c.bottom, c.top_left, c.top_right);
        update_tile_style(tiles, 10, 10);
        EXPECT_EQ(at(10, 10).tile_type, (TileType{G, static_cast<std::uint8_t>(c.style)}))
            << &c - cases;
        EXPECT_EQ(at(10, 10).style, c.column) << &c - cases;
    }
}

TEST_F(TileChunkTest, MissingNeighbourChunkIsExposedAndBlocksGrassCorners) {
    // Chunk (1, 0) is missing: the right side of x = 127 is exposed.
    put(127, 10, G);
    put(126, 10, G);
    put(127, 9, G);
    put(127, 11, D);
    update_tile_style(tiles, 127, 10);
    EXPECT_EQ(at(127, 10).tile_type, (TileType{G, static_cast<std::uint8_t>(GrassStyle::Right)}));
    EXPECT_EQ(at(127, 10).style, 3);

    // Chunk (0, -1) is missing: the top of y = 0 is exposed.
    put(5, 0, D);
    put(4, 0, D);
    put(6, 0, D);
    put(5, 1, D);
    update_tile_style(tiles, 5, 0);
    EXPECT_EQ(at(5, 0).tile_type, (TileType{D, static_cast<std::uint8_t>(TileStyle::Top)}));
}

TEST_F(TileChunkTest, MissingDiagonalChunkReadsAsEmpty) {
    // (-1, -1) lies in the missing chunk (-1, -1); its neighbours exist.
    add_chunks({{-1, 0}, {0, -1}});
    // The left, top and right neighbours are grass and the one below is dirt. The upper left
    // diagonal reads as Empty and the upper right is Empty, so neither diagonal is grass:
    // CornerTopBoth.
    put(0, 0, G);
    put(-1, 0, G);
    put(0, -1, G);
    put(1, 0, G);
    put(0, 1, D);
    put(1, -1, E);
    update_tile_style(tiles, 0, 0);
    EXPECT_EQ(at(0, 0).tile_type,
              (TileType{G, static_cast<std::uint8_t>(GrassStyle::CornerTopBoth)}));
}

TEST_F(TileChunkTest, EmptyAndTorchTilesAreNotRestyled) {
    // The variants and style bytes are arbitrary; surrounded by dirt, both tiles must still keep
    // them unchanged.
    Tile* torch = tile_at(tiles, 10, 10);
    torch->tile_type = {T, 2};
    torch->style = 2;
    Tile* empty = tile_at(tiles, 12, 10);
    empty->tile_type = {E, 5};
    empty->style = 7;
    surround(10, 10, D, D, D, D);
    update_tile_style(tiles, 10, 10);
    update_tile_style(tiles, 12, 10);
    EXPECT_EQ(at(10, 10).tile_type, (TileType{T, 2}));
    EXPECT_EQ(at(10, 10).style, 2);
    EXPECT_EQ(at(12, 10).tile_type, (TileType{E, 5}));
    EXPECT_EQ(at(12, 10).style, 7);
}

TEST_F(TileChunkTest, SetTileRestylesItselfAndItsNeighbours) {
    tile_at(tiles, 10, 10)->masked = Masked::amount(9);
    EXPECT_TRUE(set_tile(tiles, D, 10, 10));
    // A lone dirt tile is Alone, column 13.
    EXPECT_EQ(at(10, 10).tile_type, (TileType{D, static_cast<std::uint8_t>(TileStyle::Alone)}));
    EXPECT_EQ(at(10, 10).style, 13);
    // The tag goes back to No; the count byte stays.
    EXPECT_EQ(at(10, 10).masked, (Masked{Masked::Tag::No, 9}));

    EXPECT_TRUE(set_tile(tiles, D, 11, 10));
    EXPECT_TRUE(set_tile(tiles, G, 10, 11));
    // Each placement restyles its neighbours. (10, 10) now connects right and below (grass
    // connects with dirt), so it is open top and left: TopLeft. (11, 10) connects only left:
    // EndRight.
    EXPECT_EQ(at(10, 10).tile_type, (TileType{D, static_cast<std::uint8_t>(TileStyle::TopLeft)}));
    EXPECT_EQ(at(11, 10).tile_type, (TileType{D, static_cast<std::uint8_t>(TileStyle::EndRight)}));
    EXPECT_EQ(at(10, 11).tile_type,
              (TileType{G, static_cast<std::uint8_t>(GrassStyle::EndBottom)}));
    // The grass tile connects only above, giving EndBottom, column 21.
    EXPECT_EQ(at(10, 11).style, 21);
}

TEST_F(TileChunkTest, SetTileOfThePresentKindChangesNothing) {
    // A stale variant and style stay stale.
    put(10, 10, D);
    put(11, 10, D);
    // Writing the present kind returns false and skips restyling, so the variant 0 written by put
    // stays. Writing Empty over Empty is refused the same way.
    EXPECT_FALSE(set_tile(tiles, D, 10, 10));
    EXPECT_EQ(at(10, 10), (Tile{{D, 0}, 0, {}}));
    EXPECT_EQ(at(11, 10), (Tile{{D, 0}, 0, {}}));
    EXPECT_FALSE(set_tile(tiles, E, 20, 20));
}

TEST_F(TileChunkTest, SetTileInMissingChunkIsRefused) {
    // Chunks (-1, 0) and (0, 1) are absent.
    EXPECT_FALSE(set_tile(tiles, D, -1, 0));
    EXPECT_FALSE(set_tile(tiles, D, 0, 128));
}

TEST_F(TileChunkTest, SetTileEmptyClearsAndExposesItsNeighbours) {
    ASSERT_TRUE(set_tile(tiles, S, 9, 10));
    ASSERT_TRUE(set_tile(tiles, S, 10, 10));
    ASSERT_TRUE(set_tile(tiles, S, 11, 10));
    ASSERT_TRUE(set_tile(tiles, S, 10, 9));
    tile_at(tiles, 10, 10)->masked = Masked::amount(3);
    const std::uint8_t style = at(10, 10).style;
    // (9, 10) connects only to its right: EndLeft.
    EXPECT_EQ(at(9, 10).tile_type.variant, static_cast<std::uint8_t>(TileStyle::EndLeft));

    // Clearing sets the kind to Empty but leaves the style byte, and the mask as tag No with count
    // 3. Every former neighbour loses its only connection and becomes Alone.
    EXPECT_TRUE(set_tile(tiles, E, 10, 10));
    EXPECT_EQ(at(10, 10).tile_type.kind, E);
    EXPECT_EQ(at(10, 10).style, style);
    EXPECT_EQ(at(10, 10).masked, (Masked{Masked::Tag::No, 3}));
    EXPECT_EQ(at(9, 10).tile_type.variant, static_cast<std::uint8_t>(TileStyle::Alone));
    EXPECT_EQ(at(11, 10).tile_type.variant, static_cast<std::uint8_t>(TileStyle::Alone));
    EXPECT_EQ(at(10, 9).tile_type.variant, static_cast<std::uint8_t>(TileStyle::Alone));
}

TEST_F(TileChunkTest, TorchIsPlacedAloneAndExposesItsNeighbour) {
    ASSERT_TRUE(set_tile(tiles, D, 11, 10));
    ASSERT_TRUE(set_tile(tiles, D, 12, 10));
    EXPECT_EQ(at(11, 10).tile_type.variant, static_cast<std::uint8_t>(TileStyle::EndLeft));
    EXPECT_TRUE(set_tile(tiles, T, 10, 10));
    // A torch is stored with variant 0, style 0 and no mask. Dirt does not connect to it, so (11,
    // 10) stays EndLeft.
    EXPECT_EQ(at(10, 10), (Tile{{T, 0}, 0, {}}));
    EXPECT_EQ(at(11, 10).tile_type.variant, static_cast<std::uint8_t>(TileStyle::EndLeft));
}

TEST_F(TileChunkTest, RestyleReachesAcrossChunkBorders) {
    add_chunks({{1, 0}});
    // x = 127 is the last column of chunk (0, 0) and x = 128 the first of chunk (1, 0). Restyling
    // across the border makes them EndLeft and EndRight.
    ASSERT_TRUE(set_tile(tiles, W, 127, 10));
    ASSERT_TRUE(set_tile(tiles, W, 128, 10));
    EXPECT_EQ(at(127, 10).tile_type.variant, static_cast<std::uint8_t>(TileStyle::EndLeft));
    EXPECT_EQ(at(128, 10).tile_type.variant, static_cast<std::uint8_t>(TileStyle::EndRight));
}

}  // namespace
}  // namespace quarnelis::engine
