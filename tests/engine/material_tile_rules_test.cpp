#include "engine/material_tile_rules.hpp"

#include "engine/tile_chunk.hpp"
#include "engine/unsafe_tile_chunk.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quarnelis::engine {
namespace {

namespace rules = material_tile_rules;

constexpr TileKind E = TileKind::Empty;
constexpr TileKind D = TileKind::Dirt;
constexpr TileKind G = TileKind::Grass;
constexpr TileKind W = TileKind::Wood;
constexpr TileKind S = TileKind::Stone;
constexpr TileKind T = TileKind::Torch;

const OptionalMaterial NONE = std::nullopt;
const OptionalMaterial MASK{Material{MaterialTag::MaskKeep}};
const OptionalMaterial FLAMMABLE_MASK{Material{MaterialTag::FlammableMaskKeep}};
const OptionalMaterial ACID{Material::acid({})};

// The rules run over the tile map itself and over raw views of it; both must agree.
struct OverTileMap {
    static ChunkMap<TileChunk>& map(ChunkMap<TileChunk>& tiles,
                                    std::optional<ChunkMap<UnsafeTileChunk>>&) {
        return tiles;
    }
};
struct OverRawViews {
    static const ChunkMap<UnsafeTileChunk>& map(ChunkMap<TileChunk>& tiles,
                                                std::optional<ChunkMap<UnsafeTileChunk>>& views) {
        if (!views) {
            views.emplace(ChunkMap<UnsafeTileChunk>::make_unsafe(tiles));
        }
        return *views;
    }
};

// Tile chunk (0, 0) only: tiles with x < 0 or y < 0 lie in missing chunks.
template <typename Over>
class MaterialTileRulesTest : public ::testing::Test {
protected:
    MaterialTileRulesTest() : tiles(tile_chunk_key, 2) { tiles.insert({0, 0}, TileChunk({0, 0})); }

    void put(std::int64_t x, std::int64_t y, TileKind kind, Masked masked = {}) {
        Tile* tile = tile_at(tiles, x, y);
        tile->tile_type.kind = kind;
        tile->masked = masked;
    }
    const Tile& at(std::int64_t x, std::int64_t y) { return *tile_at(tiles, x, y); }

    decltype(auto) map() { return Over::map(tiles, views); }

    ChunkMap<TileChunk> tiles;
    std::optional<ChunkMap<UnsafeTileChunk>> views;
};

using Accesses = ::testing::Types<OverTileMap, OverRawViews>;
TYPED_TEST_SUITE(MaterialTileRulesTest, Accesses);

TYPED_TEST(MaterialTileRulesTest, TileKindAtTheCell) {
    this->put(2, 1, W);
    EXPECT_EQ(rules::tile_kind_at(this->map(), 16, 8), 3);
    EXPECT_EQ(rules::tile_kind_at(this->map(), 23, 15), 3);
    EXPECT_EQ(rules::tile_kind_at(this->map(), 24, 8), 0);
    EXPECT_EQ(rules::tile_kind_at(this->map(), -1, 8), MISSING_TILE_KIND);
}

TYPED_TEST(MaterialTileRulesTest, OpenEverywhereOverMaskedEmptyAndTorchTiles) {
    this->put(1, 1, S, Masked::amount(3));
    this->put(2, 1, T);
    for (std::int64_t y = 8; y < 16; ++y) {
        for (std::int64_t x = 8; x < 32; ++x) {
            ASSERT_TRUE(rules::is_open(this->map(), x, y)) << x << ", " << y;
        }
    }
    // No tile chunk: closed.
    EXPECT_FALSE(rules::is_open(this->map(), -1, 8));
    EXPECT_FALSE(rules::is_open(this->map(), 8, -1));
}

TYPED_TEST(MaterialTileRulesTest, SolidTileOpensItsTopRowAndSidesTowardsEmptyTiles) {
    // A Dirt tile at (x, 1) (cells 8x..8x+7, 8..15), or at (x, 0) whose upper neighbour lies
    // in a missing chunk.
    struct Case {
        std::int64_t tile_x;
        std::int64_t tile_y;
        TileKind above;
        TileKind left;
        TileKind right;
        std::int64_t in_x;
        std::int64_t in_y;
        bool open;
    };
    const Case cases[] = {
        {1, 1, E, D, D, 3, 0, true},   // top row under an empty tile
        {1, 1, G, E, E, 3, 0, false},  // under grass
        {1, 0, E, E, E, 3, 0, false},  // the tile above lies in a missing chunk
        {1, 1, E, E, E, 3, 7, false},  // the bottom row never
        {1, 1, E, E, E, 3, 3, false},  // inside
        {1, 1, D, E, D, 0, 3, true},   // left column beside an empty tile
        {1, 1, D, T, D, 0, 3, false},  // beside a torch
        {0, 1, D, E, D, 0, 3, false},  // left neighbour in a missing chunk
        {1, 1, D, D, E, 7, 5, true},   // right column beside an empty tile
        {1, 1, D, E, S, 7, 5, false},
        {1, 1, D, E, E, 7, 0, true},   // corner: the top test fails, the side one holds
        {1, 1, E, D, D, 7, 0, true},   // corner: the top test holds
        {1, 1, D, D, D, 0, 0, false},
    };
    for (const Case& c : cases) {
        this->tiles.take({0, 0});
        this->tiles.insert({0, 0}, TileChunk({0, 0}));
        this->views.reset();
        this->put(c.tile_x, c.tile_y, D);
        if (c.tile_y > 0) {
            this->put(c.tile_x, c.tile_y - 1, c.above);
        }
        if (c.tile_x > 0) {
            this->put(c.tile_x - 1, c.tile_y, c.left);
        }
        this->put(c.tile_x + 1, c.tile_y, c.right);
        // Below: empty, which does not open the bottom row.
        EXPECT_EQ(rules::is_open(this->map(), 8 * c.tile_x + c.in_x, 8 * c.tile_y + c.in_y),
                  c.open)
            << "tile (" << c.tile_x << ", " << c.tile_y << ") cell (" << c.in_x << ", " << c.in_y
            << ")";
    }
}

TYPED_TEST(MaterialTileRulesTest, MaskCellsWearTheirTileDown) {
    // A masked Stone tile at (1, 1) with a Stone neighbour at (2, 1), which sees it go.
    this->put(1, 1, S, Masked::amount(2));
    this->put(2, 1, S);
    update_tile_style(this->tiles, 2, 1);
    const std::uint8_t joined_style = this->at(2, 1).style;

    // Into another mask material: no wear.
    rules::wear_mask(this->map(), 9, 9, {MASK, FLAMMABLE_MASK});
    EXPECT_EQ(this->at(1, 1).masked, Masked::amount(2));
    // Not a mask cell that goes: no wear.
    rules::wear_mask(this->map(), 9, 9, {ACID, NONE});
    EXPECT_EQ(this->at(1, 1).masked, Masked::amount(2));

    rules::wear_mask(this->map(), 9, 9, {MASK, ACID});
    EXPECT_EQ(this->at(1, 1).masked, Masked::amount(1));
    EXPECT_EQ(this->at(1, 1).tile_type.kind, S);

    rules::wear_mask(this->map(), 15, 15, {FLAMMABLE_MASK, NONE});
    EXPECT_EQ(this->at(1, 1).tile_type.kind, E);
    EXPECT_FALSE(this->at(1, 1).masked.is_masked());
    EXPECT_NE(this->at(2, 1).style, joined_style);  // the neighbour now shows its left side
}

TYPED_TEST(MaterialTileRulesTest, UnmaskedOrMissingTilesDoNotWear) {
    this->put(1, 1, S);
    rules::wear_mask(this->map(), 9, 9, {MASK, NONE});
    EXPECT_EQ(this->at(1, 1).tile_type.kind, S);
    EXPECT_FALSE(this->at(1, 1).masked.is_masked());
    rules::wear_mask(this->map(), -9, 9, {MASK, NONE});  // no chunk: nothing to do
}

}  // namespace
}  // namespace quarnelis::engine
