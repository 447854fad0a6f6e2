/*
 * Checks LightmapScreen, a grid of light cells holding an RGB value and a LightCell kind each,
 * with s = 1, 2 or 4 cells per tile side at quality 0, 1 or 2 and a margin around the view.
 * compute runs three timed steps: scan fills cells from the tile, wall and fullness chunks, then
 * two propagation steps fade light along rows and columns by factors set by the cell kind. The
 * tests drive scan_line and propagate_row on hand-set lines, compare propagate_row with
 * flagged_sweep, and compare scan with a cell-by-cell reading of a LightWorld. The death tests pin
 * exit code 101 and the messages for bad ratios, qualities and chunk sizes.
 */
#include "renderer_vulkan/lightmap_screen.hpp"

#include "engine/wall_chunk.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::ChunkPosition;
using engine::FullnessCell;
using engine::TileKind;
using Kind = LightCell::Kind;

// The default kind, which every cell of a new screen holds.
constexpr LightCell OPEN{};
constexpr LightCell SOLID{Kind::Solid, 0.0};
// A partly full cell. Its ratio must lie in 0 to 1, which the sweep checks (see the death test
// below).
constexpr LightCell partial(double ratio) { return {Kind::Partial, ratio}; }

LightRgb grey(std::uint8_t v) { return {v, v, v}; }

// Tile, wall and fullness chunks at the given positions, all empty, of one quality.
struct LightWorld {
    // Puts one empty chunk into each of the three maps per position. The fullness chunk is sized
    // by FULLNESS_SIZES for the same quality, so the maps suit a screen of that quality.
    LightWorld(std::uint8_t quality, std::initializer_list<ChunkPosition> positions)
        : scale(LIGHT_SCALES[quality]) {
        for (const ChunkPosition p : positions) {
            tiles.insert(p, engine::TileChunk(p));
            walls.insert(p, engine::WallChunk(p));
            fullness.insert(p, engine::FullnessChunk(engine::FULLNESS_SIZES[quality], p.x, p.y));
        }
    }

    // These dereference without a check, so the position must lie in a chunk given to the
    // constructor.
    engine::Tile& tile(std::int64_t x, std::int64_t y) { return *engine::tile_at(tiles, x, y); }
    engine::Wall& wall(std::int64_t x, std::int64_t y) { return *engine::wall_at(walls, x, y); }
    // The fullness cell of world light cell (x, y): s per tile side.
    FullnessCell& fullness_cell(std::int64_t x, std::int64_t y) {
        // Light cells per chunk side are 128 tiles times s, for example 256 at quality 1.
        const auto side = static_cast<std::int64_t>(128 * scale);
        // The quotient is floored so that negative cells fall in the chunk to their left: x = -1
        // at side 256 gives chunk -1 and local x 255.
        engine::FullnessChunk& chunk =
            *fullness.lookup({static_cast<std::int32_t>(std::floor(double(x) / double(side))),
                              static_cast<std::int32_t>(std::floor(double(y) / double(side)))});
        const std::int64_t local_x = x - chunk.x * side;
        const std::int64_t local_y = y - chunk.y * side;
        // Cells are row-major within the chunk.
        return chunk.cells[static_cast<std::size_t>(local_x + local_y * side)];
    }

    // compute is the full three-step run, while scan is only its first step, which the scan tests
    // check on its own.
    void compute(LightmapScreen& screen) const { screen.compute(tiles, walls, fullness); }
    void scan(LightmapScreen& screen) const { screen.scan(tiles, walls, fullness); }

    // Light cells per tile side, taken from LIGHT_SCALES by quality.
    std::uint64_t scale;
    engine::ChunkMap<engine::TileChunk> tiles{engine::tile_chunk_key};
    engine::ChunkMap<engine::WallChunk> walls{engine::tile_chunk_key};
    engine::FullnessMap fullness{engine::tile_chunk_key};
};

// Random tiles (some masked), walls, fullness counts up to a whole light cell and light
// sums, some negative or beyond 255, over every chunk of the world.
void fill_randomly(LightWorld& world, std::uint32_t seed) {
    std::mt19937 rng(seed);
    // The fullness count of a whole light cell is 64 per tile spread over s * s cells: 64, 16 or 4
    // at s = 1, 2 and 4.
    const std::uint64_t c = 64 / (world.scale * world.scale);
    for (auto [key, chunk] : world.tiles) {
        for (engine::Tile& tile : chunk.tiles) {
            // Draws 0 to 5 give those kinds and the other ten give Empty, so Empty, kind 0, comes
            // up 11 times in 16.
            const std::uint32_t pick = rng() % 16;
            tile.tile_type.kind = pick < 6 ? static_cast<TileKind>(pick) : TileKind::Empty;
            // One tile in eight is masked.
            tile.masked = rng() % 8 == 0 ? engine::Masked::amount(3) : engine::Masked{};
        }
    }
    for (auto [key, chunk] : world.walls) {
        for (engine::Wall& wall : chunk.walls) {
            // One wall in three is present.
            wall.wall_id = rng() % 3 == 0 ? 1 : 0;
        }
    }
    for (auto [key, chunk] : world.fullness) {
        for (FullnessCell& cell : chunk.cells) {
            // Counts run from 0 to c inclusive, so both the half-full boundary and a whole cell
            // occur.
            cell.count = rng() % (c + 1);
            if (rng() % 10 == 0) {
                // One cell in ten gets sums: red from -200 to 499, green from 0 to 299 and blue 0,
                // so both ends of the clamp are reached.
                cell.light = {static_cast<std::int32_t>(rng() % 700) - 200,
                              static_cast<std::int32_t>(rng() % 300), 0};
            }
        }
    }
}

// A screen whose row 0 holds the given line at its start, the rest dark and open.
LightmapScreen line_screen(std::uint8_t quality, const std::vector<LightRgb>& light,
                           const std::vector<LightCell>& cells) {
    // The width is light.size() tiles, with none down. The screen's margins make row 0 wider than
    // the line, so the copies fit at its start.
    LightmapScreen screen(light.size(), 0, quality, 0, 0);
    std::copy(light.begin(), light.end(), screen.light.begin());
    std::copy(cells.begin(), cells.end(), screen.cells.begin());
    return screen;
}

// The first length cells of row 0.
std::vector<LightRgb> line_of(const LightmapScreen& screen, std::size_t length) {
    return {screen.light.begin(), screen.light.begin() + static_cast<std::ptrdiff_t>(length)};
}

// Formats a line for failure messages.
std::string text(const std::vector<LightRgb>& line) {
    std::string out;
    for (const LightRgb& v : line) {
        out += fmt::format("({}, {}, {}) ", v[0], v[1], v[2]);
    }
    return out;
}

TEST(LightPositionTest, DividesByTheScale) {
    // Integer division rounding down: 7 / 2 = 3 and 7 / 4 = 1.
    EXPECT_EQ(light_position(0, 2), 0u);
    EXPECT_EQ(light_position(7, 1), 7u);
    EXPECT_EQ(light_position(7, 2), 3u);
    EXPECT_EQ(light_position(7, 4), 1u);
    EXPECT_EQ(light_position(8, 4), 2u);
}

// One sweep left to right over a line at the start of a row.
TEST(LightmapScreenTest, SweepsSpreadAndFadeLight) {
    struct Case {
        const char* name;
        std::uint8_t quality;
        std::vector<LightRgb> light;
        std::vector<LightCell> cells;
        std::vector<LightRgb> expected;
    };
    const LightRgb torch{255, 219, 143};
    // The open falloff is 1 - 0.1 / s, so at s = 1 200 fades to 180, 250 to 225, and the torch's
    // 255 to 229.5, floored to 229. At s = 2 the factor is 0.95, so 255 fades to 242.25.
    const std::vector<Case> cases{
        {"open row", 0, {grey(200), grey(0), grey(250), grey(0)}, {OPEN, OPEN, OPEN, OPEN},
         {grey(200), grey(180), grey(250), grey(225)}},
        {"torch at s = 1", 0, {torch, grey(0), grey(0), grey(0)}, {OPEN, OPEN, OPEN, OPEN},
         {torch, {229, 197, 128}, {206, 177, 115}, {185, 159, 104}}},
        {"torch at s = 2", 1, {torch, grey(0), grey(0)}, {OPEN, OPEN, OPEN},
         {torch, {242, 208, 135}, {230, 197, 129}}},
        // The first solid cell still gets the open-air falloff of the sky cell.
        {"sky then solid", 0, {grey(255), grey(0), grey(0), grey(0), grey(0), grey(0)},
         {OPEN, SOLID, SOLID, SOLID, SOLID, SOLID},
         {grey(255), grey(229), grey(137), grey(82), grey(49), grey(29)}},
        {"sky then full partial cells", 0, {grey(255), grey(0), grey(0), grey(0)},
         {OPEN, partial(1.0), partial(1.0), partial(1.0)},
         {grey(255), grey(229), {201, 201, 206}, {177, 177, 185}}},
        {"solid at s = 4", 2, {grey(255), grey(0), grey(0)}, {SOLID, SOLID, OPEN},
         {grey(255), grey(229), grey(206)}},
        {"all zero", 1, std::vector<LightRgb>(6, grey(0)), {OPEN, SOLID, partial(0.5), OPEN, OPEN, OPEN},
         std::vector<LightRgb>(6, grey(0))},
        // A brighter cell restarts a channel that had died out; a darker one keeps the
        // carried light.
        {"restart after dying out", 0,
         {{3, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 9, 0}, {0, 0, 0}},
         {SOLID, SOLID, SOLID, OPEN, OPEN, OPEN},
         {{3, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 9, 0}, {1, 8, 0}}},
    };
    // The solid falloff is 1 - 0.4 / s, so 229.5 * 0.6 = 137.7 gives 137, and at s = 4 the factor
    // is 0.9. A partial cell at ratio 1 fades red and green by 0.88 (201.96) and blue by 0.9
    // (206.55). In the restart case red goes 3, then 1.8 and 1.08 (both 1), then 0.648, which ends
    // the channel until cell 4.
    for (const Case& c : cases) {
        LightmapScreen screen = line_screen(c.quality, c.light, c.cells);
        // Sweeps from cell 0 to the line's last cell with the screen's own s.
        screen.scan_line(0, c.light.size() - 1, 1, screen.scale());
        EXPECT_EQ(line_of(screen, c.light.size()), c.expected)
            << c.name << ": " << text(line_of(screen, c.light.size()));
    }
}

TEST(LightmapScreenTest, RowPropagationSweepsBothWays) {
    // Four tiles at quality 0 give a row of 24 cells.
    LightmapScreen screen =
        line_screen(0, {grey(200), grey(0), grey(250), grey(0)}, {OPEN, OPEN, OPEN, OPEN});
    // The row is the line plus the margins, all dark.
    screen.propagate_row(0);
    // Cell 0 ends at 202 because the backward sweep carries 250 from cell 2 through two open cells
    // (250 * 0.81 = 202.5), above its own 200. Cell 4 gets 202 from the forward sweep.
    EXPECT_THAT(line_of(screen, 5),
                ::testing::ElementsAre(grey(202), grey(225), grey(250), grey(225), grey(202)));
}

TEST(LightmapScreenTest, OpenFullLightReachesFiftyTwoCells) {
    // Only cell 0 is lit. Then 255 * 0.9^52 is about 1.06, floored to 1, and 255 * 0.9^53 is about
    // 0.96, which ends the channel at cell 53.
    std::vector<LightRgb> light(80, grey(0));
    light[0] = grey(255);
    LightmapScreen screen = line_screen(0, light, std::vector<LightCell>(80, OPEN));
    screen.scan_line(0, 79, 1, 1);
    const std::vector<LightRgb> line = line_of(screen, 80);
    const auto lit = std::count_if(line.begin() + 1, line.end(),
                                   [](const LightRgb& v) { return v[0] > 0; });
    EXPECT_EQ(lit, 52);
    EXPECT_EQ(line[52], grey(1));
    EXPECT_EQ(line[53], grey(0));
}

// The sweep as first written down: a done flag per channel, and the falloff skipped once
// all three are done.
void flagged_sweep(std::vector<LightRgb>& light, const std::vector<LightCell>& cells, double s) {
    // The running light of each channel, before flooring, carried from cell to cell.
    double running[3] = {0.0, 0.0, 0.0};
    // A channel is done once its running light falls below 1, and it stays done until a brighter
    // cell restarts it.
    bool done[3] = {false, false, false};
    for (std::size_t k = 0; k < light.size(); ++k) {
        for (std::size_t ch = 0; ch < 3; ++ch) {
            // The carried light as a byte: floored, then clamped to 0 to 255.
            const auto w =
                static_cast<std::uint8_t>(std::clamp(std::floor(running[ch]), 0.0, 255.0));
            // A brighter cell replaces the carried light and revives its channel. A darker one,
            // while the channel lives, is raised to w.
            if (light[k][ch] > w) {
                running[ch] = light[k][ch];
                done[ch] = false;
            } else if (!done[ch]) {
                // Below 1 the floor is 0, and the cell's light is then already 0, so the channel
                // just stops.
                if (running[ch] < 1.0) {
                    done[ch] = true;
                } else {
                    light[k][ch] = w;
                }
            }
        }
        // With all three channels done nothing is carried, so the falloff is skipped.
        if (done[0] && done[1] && done[2]) {
            continue;
        }
        // Cell k's factor applies to the light leaving it, so a cell's kind first shows on the
        // next cell, as in the sky-then-solid case.
        double f[3];
        switch (cells[k].kind) {
        case Kind::Open:
            // Open is 0.9, 0.95 or 0.975 per cell, so a tile's s cells fade about the same at
            // every quality: 0.95^2 is about 0.9025 and 0.975^4 about 0.904.
            f[0] = f[1] = f[2] = 1.0 + (0.9 - 1.0) / s;
            break;
        case Kind::Solid:
            // Solid is 0.6, 0.8 or 0.9 per cell.
            f[0] = f[1] = f[2] = 1.0 + (-0.4) / s;
            break;
        case Kind::Partial:
            // Partial does not depend on s. Red and green go from 0.98 at ratio 0 to 0.88 at ratio
            // 1 and blue from 1.0 to 0.9, so blue lasts longer.
            f[0] = f[1] = 0.98 - 0.1 * cells[k].ratio;
            f[2] = 1.0 - 0.1 * cells[k].ratio;
            break;
        }
        for (std::size_t ch = 0; ch < 3; ++ch) {
            if (!done[ch]) {
                running[ch] *= f[ch];
            }
        }
    }
}

TEST(LightmapScreenTest, RowPropagationMatchesTheFlaggedSweepOnRandomLines) {
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        const auto quality = static_cast<std::uint8_t>(round % 3);
        // 1 to 20 tiles, so lines of 21 to 40 cells at quality 0 and up to 160 at quality 2.
        const std::size_t tiles = 1 + rng() % 20;
        LightmapScreen screen(tiles, 0, quality, 0, 0);
        const std::size_t n = screen.width;
        std::vector<LightRgb> light(n);
        std::vector<LightCell> cells(n);
        for (std::size_t k = 0; k < n; ++k) {
            // Mostly dark, so that channels die out and restart.
            for (auto& v : light[k]) {
                // About a quarter of the channels get a random value and the rest 0.
                v = rng() % 4 == 0 ? static_cast<std::uint8_t>(rng() % 256) : 0;
            }
            const std::uint32_t kind = rng() % 3;
            // Ratios run from 0 to 1 in steps of 0.001, both ends included.
            cells[k] = kind == 0   ? OPEN
                       : kind == 1 ? SOLID
                                   : partial(static_cast<double>(rng() % 1001) / 1000.0);
        }
        std::copy(light.begin(), light.end(), screen.light.begin());
        std::copy(cells.begin(), cells.end(), screen.cells.begin());
        // The expected row is a forward flagged_sweep and then a backward one. The backward one is
        // done by reversing light and cells, and the light is reversed back afterwards.
        screen.propagate_row(0);

        const auto s = static_cast<double>(screen.scale());
        flagged_sweep(light, cells, s);
        std::reverse(light.begin(), light.end());
        std::reverse(cells.begin(), cells.end());
        flagged_sweep(light, cells, s);
        std::reverse(light.begin(), light.end());
        ASSERT_EQ(line_of(screen, n), light) << "round " << round;
    }
}

TEST(LightmapScreenTest, ColumnPropagationIsRowPropagationTransposed) {
    // At quality 1, 3 by 7 tiles give 46 by 54 cells and 7 by 3 give 54 by 46, so cell (i, j) of
    // one is cell (j, i) of the other.
    LightmapScreen columns(3, 7, 1, 0, 0);
    LightmapScreen rows(7, 3, 1, 0, 0);
    std::mt19937 rng(5);
    for (std::size_t j = 0; j < columns.height; ++j) {
        for (std::size_t i = 0; i < columns.width; ++i) {
            // Blue is 0 or 255 and every cell is solid or partial at 0.75, so channels both fade
            // and restart.
            const LightRgb v{static_cast<std::uint8_t>(rng() % 256), 0,
                             static_cast<std::uint8_t>(rng() % 2 * 255)};
            const LightCell cell = rng() % 2 == 0 ? SOLID : partial(0.75);
            columns.light[i + j * columns.width] = v;
            columns.cells[i + j * columns.width] = cell;
            rows.light[j + i * rows.width] = v;
            rows.cells[j + i * rows.width] = cell;
        }
    }
    // Column i of one screen is row i of the other, for each of the 46 columns.
    for (std::size_t i = 0; i < columns.width; ++i) {
        columns.propagate_column(i);
        rows.propagate_row(i);
    }
    for (std::size_t j = 0; j < columns.height; ++j) {
        for (std::size_t i = 0; i < columns.width; ++i) {
            ASSERT_EQ(columns.light[i + j * columns.width], rows.light[j + i * rows.width])
                << i << ", " << j;
        }
    }
}

TEST(LightmapScreenTest, ScanGivesEachCellItsOwnLightAndKind) {
    struct Case {
        const char* name;
        std::uint8_t quality;
        TileKind tile;
        bool masked;
        std::uint8_t wall;
        std::uint64_t count;
        std::array<std::int32_t, 3> sums;
        LightRgb light;
        LightCell cell;
    };
    const LightRgb torch{255, 219, 143};
    const std::array<std::int32_t, 3> none{0, 0, 0};
    const std::array<std::int32_t, 3> fire{255, 119, 0};
    // A cell is full when its count is above half a light cell: 9 of 16 is and 8 is not, likewise
    // 33 of 64 and 3 of 4. An unmasked non-empty tile, a wall or fullness covers a cell, making it
    // start dark rather than as sky. A covered torch gives its colour and stays open. Sums are
    // clamped to 0 to 255 and added with a cap of 255, so a torch's green goes 219 + 119 = 338 to
    // 255.
    const std::vector<Case> cases{
        {"sky", 1, TileKind::Empty, false, 0, 0, none, grey(255), OPEN},
        {"wall", 1, TileKind::Empty, false, 1, 0, none, grey(0), OPEN},
        {"wall, half full", 1, TileKind::Empty, false, 1, 8, none, grey(0), OPEN},
        {"wall, more than half full", 1, TileKind::Empty, false, 1, 9, none, grey(0),
         partial(9.0 / 16.0)},
        {"half full", 1, TileKind::Empty, false, 0, 8, none, grey(255), OPEN},
        {"full", 1, TileKind::Empty, false, 0, 16, none, grey(0), partial(1.0)},
        {"more than half full at quality 0", 0, TileKind::Empty, false, 0, 33, none, grey(0),
         partial(33.0 / 64.0)},
        {"half full at quality 0", 0, TileKind::Empty, false, 0, 32, none, grey(255), OPEN},
        {"more than half full at quality 2", 2, TileKind::Empty, false, 0, 3, none, grey(0),
         partial(0.75)},
        {"half full at quality 2", 2, TileKind::Empty, false, 0, 2, none, grey(255), OPEN},
        {"dirt", 1, TileKind::Dirt, false, 0, 0, none, grey(0), SOLID},
        {"stone, full", 1, TileKind::Stone, false, 0, 16, none, grey(0), SOLID},
        {"masked dirt", 1, TileKind::Dirt, true, 0, 0, none, grey(255), OPEN},
        {"masked dirt before a wall", 1, TileKind::Grass, true, 1, 0, none, grey(0), SOLID},
        {"torch", 1, TileKind::Torch, false, 0, 0, none, torch, OPEN},
        {"masked torch", 1, TileKind::Torch, true, 0, 0, none, grey(255), OPEN},
        {"masked torch before a wall", 1, TileKind::Torch, true, 1, 0, none, torch, OPEN},
        {"fire before a wall", 1, TileKind::Empty, false, 1, 0, fire, {255, 119, 0}, OPEN},
        {"fire in the sky", 1, TileKind::Empty, false, 0, 0, fire, grey(255), OPEN},
        {"fire in wood", 1, TileKind::Wood, false, 0, 0, fire, {255, 119, 0}, SOLID},
        {"fire at a torch", 1, TileKind::Torch, false, 0, 0, fire, {255, 255, 143}, OPEN},
        // Sums out of 0..255 are clamped: a negative one adds nothing.
        {"sums out of range", 1, TileKind::Empty, false, 1, 0, {-5, 300, 7}, {0, 255, 7}, OPEN},
        {"most negative sum", 1, TileKind::Empty, false, 1, 0,
         {std::numeric_limits<std::int32_t>::min(), 1, 0}, {0, 1, 0}, OPEN},
    };
    for (const Case& c : cases) {
        LightWorld world(c.quality, {{0, 0}});
        // The light cells per tile side, needed to find the tile's cells.
        const std::int64_t s = static_cast<std::int64_t>(world.scale);
        // Tile (5, 6); the map starts at tile (2, 3), so its top-left light cell is cell
        // (3 s, 3 s) of the map.
        world.tile(5, 6).tile_type.kind = c.tile;
        world.tile(5, 6).masked = c.masked ? engine::Masked::amount(10) : engine::Masked{};
        world.wall(5, 6).wall_id = c.wall;
        // This is the fullness cell of the tile's top-left light cell. The tile's other light
        // cells keep count 0.
        world.fullness_cell(5 * s, 6 * s) = {c.count, c.sums};
        // A screen of 4 x 4 tiles from tile (2, 3).
        LightmapScreen screen(4, 4, c.quality, 2, 3);
        world.scan(screen);
        // Row 3 s and column 3 s give 3 s * width + 3 s.
        const std::size_t index = static_cast<std::size_t>(3 * s) * (screen.width + 1);
        EXPECT_EQ(screen.light[index], c.light)
            << c.name << ": " << text({screen.light[index]});
        EXPECT_EQ(screen.cells[index], c.cell) << c.name;
        // The tile's other light cells read their own, empty fullness cells.
        if (s > 1) {
            // These cells read count 0, so only the tile and wall decide. A non-empty, non-torch
            // tile is solid unless it is masked with no wall, and every other cell is open.
            const bool solid_kind = c.tile != TileKind::Empty && c.tile != TileKind::Torch;
            const LightCell other = solid_kind && (!c.masked || c.wall != 0) ? SOLID : OPEN;
            EXPECT_EQ(screen.cells[index + 1], other) << c.name;
        }
    }
}

// Every cell of the map against the world read cell by cell, over chunk borders, with
// chunks missing from one map or another.
TEST(LightmapScreenTest, ScanReadsEachCellFromItsChunk) {
    for (std::uint8_t quality = 0; quality < 3; ++quality) {
        // The five chunks, and the walls and fullness removed below, let the screen cross chunk
        // borders both ways and reach a chunk missing from all three maps, (1, -1).
        LightWorld world(quality, {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}, {1, 0}});
        fill_randomly(world, 100 + quality);
        // Chunk (1, 0) has no walls and chunk (0, -1) no fullness grid: both read as sky.
        world.walls.take({1, 0});
        world.fullness.take({0, -1});
        // With margins this spans tiles -70 to 149 across and -40 to 79 down.
        LightmapScreen screen(200, 100, quality, -70, -40);
        world.scan(screen);

        const std::uint64_t s = screen.scale();
        const std::uint64_t c = 64 / (s * s);
        for (std::uint64_t j = 0; j < screen.height; ++j) {
            for (std::uint64_t i = 0; i < screen.width; ++i) {
                // Cell (i, j) reads tile origin + (i / s, j / s) and fullness cell origin * s +
                // (i, j).
                const std::int64_t x = screen.origin.x + static_cast<std::int64_t>(i / s);
                const std::int64_t y = screen.origin.y + static_cast<std::int64_t>(j / s);
                const engine::ChunkPosition key = engine::tile_chunk_key(x, y);
                LightRgb light = grey(255);
                LightCell cell = OPEN;
                // A chunk missing from any one of the three maps reads as open sky.
                if (world.tiles.lookup(key) && world.walls.lookup(key) &&
                    world.fullness.lookup(key)) {
                    const engine::Tile tile = world.tile(x, y);
                    const FullnessCell f = world.fullness_cell(
                        screen.origin.x * static_cast<std::int64_t>(s) + static_cast<std::int64_t>(i),
                        screen.origin.y * static_cast<std::int64_t>(s) + static_cast<std::int64_t>(j));
                    // The count must pass half of c: at quality 1, 9 of 16 is full and 8 is not.
                    const bool full = f.count > c / 2;
                    const bool covered =
                        (tile.tile_type.kind != TileKind::Empty && !tile.masked.is_masked()) ||
                        world.wall(x, y).wall_id != 0 || full;
                    LightRgb base = grey(covered ? 0 : 255);
                    // The torch colour replaces the dark base only for a covered torch. A masked
                    // torch with no wall reads as sky.
                    if (covered && tile.tile_type.kind == TileKind::Torch) {
                        base = {255, 219, 143};
                    } else if (covered && tile.tile_type.kind == TileKind::Empty && full) {
                        cell = partial(static_cast<double>(f.count) / static_cast<double>(c));
                    } else if (covered && tile.tile_type.kind != TileKind::Empty) {
                        cell = SOLID;
                    }
                    for (std::size_t ch = 0; ch < 3; ++ch) {
                        // The sum is clamped first, so even the most negative int32 adds 0, and
                        // the total is capped at 255.
                        light[ch] = static_cast<std::uint8_t>(
                            std::min(255, base[ch] + std::clamp(f.light[ch], 0, 255)));
                    }
                }
                ASSERT_EQ(screen.light[i + j * screen.width], light)
                    << "quality " << int{quality} << ", cell " << i << ", " << j;
                ASSERT_EQ(screen.cells[i + j * screen.width], cell)
                    << "quality " << int{quality} << ", cell " << i << ", " << j;
            }
        }
    }
}

TEST(LightmapScreenTest, SizesForAnEightHundredBySixHundredWindow) {
    // 28 x 22 tiles: ceil(800 / 32) + 3 and ceil(600 / 32) + 3.
    struct Case {
        std::uint8_t quality;
        std::uint64_t width;
        std::uint64_t height;
        std::uint64_t inner_width;
        std::uint64_t inner_height;
    };
    // The width is (tiles + 20) * s and the inner width tiles * s: at quality 1, (28 + 20) * 2 =
    // 96 and 28 * 2 = 56.
    const Case cases[] = {{0, 48, 42, 28, 22}, {1, 96, 84, 56, 44}, {2, 192, 168, 112, 88}};
    for (const Case& c : cases) {
        const LightmapScreen screen(28, 22, c.quality, -7, 5);
        EXPECT_EQ(screen.width, c.width);
        EXPECT_EQ(screen.height, c.height);
        EXPECT_EQ(screen.inner_width(), c.inner_width);
        EXPECT_EQ(screen.inner_height(), c.inner_height);
        EXPECT_EQ(screen.light.size(), c.width * c.height);
        EXPECT_EQ(screen.cells.size(), c.width * c.height);
        EXPECT_EQ(screen.origin, (engine::WorldTilePosition{-7, 5}));
        // A new screen is dark and open in every cell.
        EXPECT_EQ(std::count(screen.light.begin(), screen.light.end(), grey(0)),
                  static_cast<std::ptrdiff_t>(c.width * c.height));
        EXPECT_EQ(std::count(screen.cells.begin(), screen.cells.end(), OPEN),
                  static_cast<std::ptrdiff_t>(c.width * c.height));
    }
}

TEST(LightmapScreenTest, CopiesTheInnerAreaAsOpaqueTexels) {
    // At quality 1 this is 46 x 44 cells, whose 6 x 4 inner area starts at cell (20, 20).
    LightmapScreen screen(3, 2, 1, 0, 0);
    for (std::size_t k = 0; k < screen.light.size(); ++k) {
        screen.light[k] = {static_cast<std::uint8_t>(k % screen.width),
                           static_cast<std::uint8_t>(k / screen.width), 7};
    }
    std::vector<std::uint32_t> texels(6 * 4, 0);
    screen.copy_inner(texels);
    // Texel (i, j) is cell (20 + i, 20 + j): red the column, green the row.
    EXPECT_EQ(texels[0], 0xFF'07'14'14u);
    EXPECT_EQ(texels[5], 0xFF'07'14'19u);
    EXPECT_EQ(texels[6], 0xFF'07'15'14u);
    EXPECT_EQ(texels[23], 0xFF'07'17'19u);
}

TEST(LightmapScreenDeathTest, CopyIntoASpanOfAnotherSizeStops) {
    const LightmapScreen screen(3, 2, 1, 0, 0);
    // One texel more than the 24 of the 6 x 4 inner area.
    std::vector<std::uint32_t> texels(6 * 4 + 1);
    EXPECT_EXIT(screen.copy_inner(texels), ::testing::ExitedWithCode(101),
                "^The light texels hold 25 texels, the inner light map 6 x 4\n$");
}

bool same_map(const LightmapScreen& a, const LightmapScreen& b) {
    return a.light == b.light && a.cells == b.cells;
}

TEST(LightmapScreenTest, ParallelMapEqualsOneWorkerMap) {
    for (std::uint32_t seed = 0; seed < 6; ++seed) {
        const auto quality = static_cast<std::uint8_t>(seed % 3);
        LightWorld world(quality, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        fill_randomly(world, seed);
        LightmapScreen parallel(70, 50, quality, 90, 100);
        // A copy taken before compute, so both screens start from the same state.
        LightmapScreen serial = parallel;
        world.compute(parallel);
        // A tbb::task_arena of concurrency 1 runs the second compute on one thread, and its result
        // must equal the parallel one exactly.
        tbb::task_arena one_worker(1);
        one_worker.execute([&] { world.compute(serial); });
        ASSERT_TRUE(same_map(parallel, serial)) << "seed " << seed;
        // Not all sky: light faded somewhere.
        EXPECT_LT(std::count(parallel.light.begin(), parallel.light.end(), grey(255)),
                  static_cast<std::ptrdiff_t>(parallel.light.size()));
    }
}

TEST(LightmapScreenTest, ComputesViewsWiderThanTwoChunks) {
    struct Case {
        std::uint64_t tiles_across;
        std::uint64_t tiles_down;
    };
    // 3840 x 2160 and 7680 x 4320 windows: ceil(size / 32) + 3 tiles.
    const Case cases[] = {{123, 71}, {243, 138}};
    for (const Case& c : cases) {
        for (std::uint8_t quality = 0; quality < 3; ++quality) {
            // Six chunks: tiles 0 to 383 across and 0 to 255 down.
            LightWorld world(quality, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
            // Solid ground from tile row 150 down, and a torch inside it.
            for (std::int64_t y = 150; y < 256; ++y) {
                for (std::int64_t x = 0; x < 384; ++x) {
                    world.tile(x, y).tile_type.kind = TileKind::Dirt;
                }
            }
            world.tile(120, 160).tile_type.kind = TileKind::Torch;
            LightmapScreen screen(c.tiles_across, c.tiles_down, quality, 10, 100);
            world.compute(screen);
            const std::uint64_t s = screen.scale();
            // The light of the top-left light cell of tile (x, y).
            const auto at = [&](std::int64_t x, std::int64_t y) {
                return screen.light[static_cast<std::size_t>(x - 10) * s +
                                    static_cast<std::size_t>(y - 100) * s * screen.width];
            };
            EXPECT_EQ(at(100, 120), grey(255));  // sky
            // Solid cells fade light by 1 - 0.4 / s per cell, so thirty tiles of dirt leave none
            // of the sky's light.
            EXPECT_EQ(at(100, 180), grey(0));    // deep in the ground
            EXPECT_EQ(at(120, 160), (LightRgb{255, 219, 143}));
            // The torch's light reaches the next tile's first cell with red still above 0.
            EXPECT_GT(at(121, 160)[0], 0);
        }
    }
}

TEST(LightmapScreenTest, CellsBeyondTheWorldKeepNothingFromAnEarlierFrame) {
    LightWorld world(1, {{0, 0}});
    fill_randomly(world, 3);
    // The first frame lies inside the world, the second reaches past its top-left corner:
    // its result is that of a new map.
    LightmapScreen moved(40, 30, 1, 20, 30);
    world.compute(moved);
    // Only the origin moves, with no resize, so cells over missing chunks must be reset rather
    // than keep the first frame's values.
    moved.origin = {-25, -12};
    world.compute(moved);
    LightmapScreen fresh(40, 30, 1, -25, -12);
    world.compute(fresh);
    EXPECT_TRUE(same_map(moved, fresh));
    // Beyond the world is sky.
    EXPECT_EQ(moved.light[0], grey(255));
    EXPECT_EQ(moved.cells[0], OPEN);
}

TEST(LightmapScreenTest, ComputeTimesItsThreeSteps) {
    LightWorld world(0, {{0, 0}});
    LightmapScreen screen(5, 5, 0, 0, 0);
    world.compute(screen);
    // One compute call records one sample in each of the three named counters.
    EXPECT_EQ(screen.scan_counter.name, "scan");
    EXPECT_EQ(screen.prop1_counter.name, "prop1");
    EXPECT_EQ(screen.prop2_counter.name, "prop2");
    EXPECT_EQ(screen.scan_counter.samples.size(), 1u);
    EXPECT_EQ(screen.prop1_counter.samples.size(), 1u);
    EXPECT_EQ(screen.prop2_counter.samples.size(), 1u);
}

TEST(LightmapScreenDeathTest, PartialRatioOutOfRangeStops) {
    struct Case {
        double ratio;
        const char* message;
    };
    // NaN fails fullness >= 0.0 because every comparison with NaN is false, and a ratio just over
    // 1 fails the upper check.
    const Case cases[] = {
        {-0.25, "^assertion failed: fullness >= 0.0\n$"},
        {std::nan(""), "^assertion failed: fullness >= 0.0\n$"},
        {1.0000001, "^assertion failed: fullness <= 1.0\n$"},
    };
    for (const Case& c : cases) {
        LightmapScreen screen =
            line_screen(0, {grey(255), grey(0), grey(0)}, {OPEN, partial(c.ratio), OPEN});
        // The sweep reaches the partial cell and stops the process with exit code 101.
        EXPECT_EXIT(screen.scan_line(0, 2, 1, 1), ::testing::ExitedWithCode(101), c.message)
            << c.ratio;
    }
}

TEST(LightmapScreenDeathTest, OverfullFullnessCellStops) {
    // A fullness count beyond the material cells of its area: broken bookkeeping.
    LightWorld world(1, {{0, 0}});
    // A light cell at quality 1 holds 16, so 17 gives a ratio of 17 / 16 = 1.0625. Light cell (30,
    // 30) is tile (15, 15), inside the screen.
    world.fullness_cell(30, 30).count = 17;
    LightmapScreen screen(10, 10, 1, 0, 0);
    EXPECT_EXIT(world.compute(screen), ::testing::ExitedWithCode(101),
                "^assertion failed: fullness <= 1.0\n$");
}

TEST(LightmapScreenDeathTest, BadQualityOrFullnessSizeStops) {
    // Quality 3 has no scale, so the constructor stops.
    EXPECT_EXIT(LightmapScreen(5, 5, 3, 0, 0), ::testing::ExitedWithCode(101),
                "^light map quality must be 0, 1 or 2, not 3\n$");
    // Fullness grids of quality 2 under a map of quality 1.
    LightWorld world(2, {{0, -1}});
    // Five tiles plus margins from row -20 reach chunk (0, -1). Its fullness grid has side 512,
    // while quality 1 reads 256. In the message, 16384 = 128 * 128 and 262144 = 512 * 512.
    LightmapScreen screen(5, 5, 1, 0, -20);
    EXPECT_EXIT(world.compute(screen), ::testing::ExitedWithCode(101),
                "^The light map of quality 1 cannot read the chunks at ChunkPosition \\{ x: 0, "
                "y: -1 \\}: 16384 tiles, 16384 walls, 262144 fullness cells of size 512\n$");
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
