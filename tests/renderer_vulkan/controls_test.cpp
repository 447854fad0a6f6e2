/*
 * Tests how Controls turns SDL events into edits of the world, the editor and the player. Each
 * ControlsWorld fixture holds a world with chunk (0, 0), an Editor, a Controls, a Player and a
 * camera. Tests first pass events through handle_event, then call update, which gives Controls the
 * engine's tiles, walls and updater together with the editor, camera and player. Afterwards they
 * read back cells, tiles, walls, dirty rects and the chunk's fullness total. The cases cover the
 * left-button brush, held movement keys, one-shot selection keys, right- and middle-click block
 * and wall edits, and clicks whose camera puts them outside every loaded chunk.
 */
#include "renderer_vulkan/controls.hpp"

#include "engine/engine_world.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::ChaCha12Rng;
using engine::Material;
using engine::MaterialCell;
using engine::MaterialKind;
using engine::MaterialTag;
using engine::Masked;
using engine::TileKind;
using engine::UpdateState;
using engine::WorldPosition;
using engine::testing::EngineWorld;

// Builds a zero-initialised key event with only its type and key code set, so it carries no
// modifiers or repeat flag.
SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    return event;
}

// Only the button is set and the click's own coordinates stay zero. The brush cases still land
// where the preceding motion event put the cursor.
SDL_Event button(Uint32 type, Uint8 which) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    return event;
}

// Moves the cursor to a window pixel. With the camera at the origin, 4 pixels make one cell and 32
// pixels make one tile.
SDL_Event motion(Sint32 x, Sint32 y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Filler for fill_tile, so that the edit cases start from cells that already hold material.
const Material SAND{MaterialTag::Sand2};
const Material MASK{MaterialTag::MaskKeep};

// Tile (2, 2) covers pixels 64..95 and cells 16..23 on both axes.
constexpr std::int64_t TILE = 2;
// 70 lies in 64..95, so with the camera at the origin the cursor is over tile 70 / 32 = 2 and cell
// 70 / 4 = 17 on both axes.
constexpr Sint32 OVER_TILE = 70;

// Chunk (0, 0) of a world with its fullness listener, the editor in its first state and the
// camera at the origin, so that window pixels are world pixels.
struct ControlsWorld {
    // Events are handled in the order given. The edit cases check the world only after update.
    void send(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& event : events) {
            controls.handle_event(event);
        }
    }
    void update() {
        // Edits happen here, one tick per call, using the event state gathered since the last
        // call.
        controls.update({world.engine.tiles, world.engine.walls, world.engine.updater}, editor,
                        camera, player);
    }

    // The cells of the square from (first, first) to (last, last) that hold a material.
    int filled(std::int64_t first, std::int64_t last) {
        // Counts an inclusive square, so filled(16, 23) looks at the 8 x 8 = 64 cells of tile (2,
        // 2).
        int count = 0;
        for (std::int64_t y = first; y <= last; ++y) {
            for (std::int64_t x = first; x <= last; ++x) {
                count += world.cell(x, y).is_empty() ? 0 : 1;
            }
        }
        return count;
    }
    void fill_tile(std::int64_t tile_x, std::int64_t tile_y, Material material) {
        // A tile is 8 cells on a side, so tile (2, 2) is cells 16..23 on both axes.
        for (std::int64_t y = 8 * tile_y; y < 8 * tile_y + 8; ++y) {
            for (std::int64_t x = 8 * tile_x; x < 8 * tile_x + 8; ++x) {
                world.set(x, y, material);
            }
        }
    }
    std::uint64_t fullness_total() {
        std::uint64_t total = 0;
        // Sums the counts of every fullness cell of chunk (0, 0). The tests compare this with the
        // number of space-filling cells they expect.
        for (const engine::FullnessCell& cell : world.fullness.borrow()->lookup({0, 0})->cells) {
            total += cell.count;
        }
        return total;
    }
    engine::Wall wall(std::int64_t x, std::int64_t y) {
        // Dereferences the result of wall_at without a check; every test calls it only for tile
        // (2, 2) of the loaded chunk.
        return *engine::wall_at(*world.engine.walls.borrow_mut(), x, y);
    }

    // The only chunk the world has, so the outside cases have nowhere else they could write.
    EngineWorld world{{{0, 0}}};
    Editor editor;
    Controls controls;
    engine::Player player;
    WorldPosition camera;
};

class ControlsTest : public ::testing::Test, public ControlsWorld {};

// One brush placement: the cursor pixel, the camera, and the inclusive cell range the brush must
// fill.
struct BrushCase {
    const char* name;
    Sint32 mouse_x;
    Sint32 mouse_y;
    WorldPosition camera;
    std::int64_t first_x, last_x, first_y, last_y;  // the cells under the brush
};

class ControlsBrushTest : public ::testing::TestWithParam<BrushCase>, public ControlsWorld {};

TEST_P(ControlsBrushTest, OneTickFillsTheCellsUnderTheBrushWithOneMaterial) {
    const BrushCase& c = GetParam();
    camera = c.camera;
    // A copy of the updater's generator predicts the one draw the brush makes without advancing
    // the real generator. The expected cell assumes that single draw fills every cell of the
    // stroke.
    ChaCha12Rng draws = world.engine.updater.rng;
    const MaterialCell expected = MaterialCell::of(
        engine::random_material(MaterialKind::Sand, draws), UpdateState::NotUpdatedYet);

    send({motion(c.mouse_x, c.mouse_y), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
    update();

    int written = 0;
    // Scans one cell beyond the expected square on each side, so a brush that is too large or
    // shifted fails here.
    for (std::int64_t y = c.first_y - 1; y <= c.last_y + 1; ++y) {
        for (std::int64_t x = c.first_x - 1; x <= c.last_x + 1; ++x) {
            const bool under = x >= c.first_x && x <= c.last_x && y >= c.first_y && y <= c.last_y;
            EXPECT_EQ(world.cell(x, y), under ? expected : MaterialCell::empty())
                << "cell " << x << ", " << y;
            written += under ? 1 : 0;
        }
    }
    // Sand fills space: every written cell counts once in the fullness map.
    EXPECT_EQ(fullness_total(), static_cast<std::uint64_t>(written));
}

// The brush is a 32-pixel square at cursor plus camera, filling every cell it touches. Aligned: 64
// / 4 = 16, so cells 16..23. NotAligned: 66 / 4 = 16.5 and 65 / 4 = 16.25, so 16..24 on both axes.
// ThroughTheCamera: 64 - 8.5 = 55.5 gives 13.875 and x 13..21, while 64 + 4 = 68 gives y 17..24.
INSTANTIATE_TEST_SUITE_P(
    Brushes, ControlsBrushTest,
    ::testing::Values(BrushCase{"AlignedWithTheCells", 64, 64, {0, 0}, 16, 23, 16, 23},
                      BrushCase{"NotAligned", 66, 65, {0, 0}, 16, 24, 16, 24},
                      BrushCase{"ThroughTheCamera", 64, 64, {-8.5, 4}, 13, 21, 17, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// The button stays down, so the second update strokes again.
TEST_F(ControlsTest, TheNextTickDrawsAgainAndFillsOnlyEmptiedCells) {
    send({motion(64, 64), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
    update();
    // Saved to show that an occupied cell keeps its material and update state when the brush
    // passes over it again.
    const MaterialCell first = world.cell(16, 16);
    world.remove(20, 18);
    // Copied after the first tick, so the draw matches the one the second tick makes for the
    // refilled cell.
    ChaCha12Rng draws = world.engine.updater.rng;
    const Material second = engine::random_material(MaterialKind::Sand, draws);

    update();
    EXPECT_EQ(world.cell(20, 18), MaterialCell::of(second, UpdateState::NotUpdatedYet));
    EXPECT_EQ(world.cell(16, 16), first);
    // All 64 cells are full again and each counts once, so refilling did not count anything twice.
    EXPECT_EQ(filled(16, 23), 64);
    EXPECT_EQ(fullness_total(), 64u);
}

TEST_F(ControlsTest, HeldKeysBecomeThePlayersInput) {
    // A, D, space and S are checked as left, right, jump and down. Q is pressed too, but only the
    // four flags are checked.
    send({key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYDOWN, SDLK_d), key(SDL_KEYDOWN, SDLK_SPACE),
          key(SDL_KEYDOWN, SDLK_s), key(SDL_KEYDOWN, SDLK_q)});
    update();
    EXPECT_TRUE(player.left && player.right && player.jump && player.down);

    // Only A and space are released. The flags follow which keys are still down at update, not the
    // latest event alone.
    send({key(SDL_KEYUP, SDLK_a), key(SDL_KEYUP, SDLK_SPACE)});
    update();
    EXPECT_FALSE(player.left);
    EXPECT_TRUE(player.right);
    EXPECT_FALSE(player.jump);
    EXPECT_TRUE(player.down);
}

// Key 2 steps the material from Sand to Dirt, 0 steps the block from Dirt to Grass and prints it,
// and minus turns wall mode on.
TEST_F(ControlsTest, OneShotKeysActOncePerPress) {
    send({key(SDL_KEYDOWN, SDLK_2), key(SDL_KEYDOWN, SDLK_0), key(SDL_KEYDOWN, SDLK_MINUS)});
    ::testing::internal::CaptureStdout();
    update();
    // A second update with the same keys still down must neither step again nor print again.
    update();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Selected block: Grass\n");
    EXPECT_EQ(editor.selected_material(), MaterialKind::Dirt);
    EXPECT_TRUE(editor.wall_mode());

    // Minus is pressed again without a key-up, and it toggles again. Key 1 steps the material back
    // to Sand. Key 9 comes while wall mode is still on, so the block stays Grass.
    send({key(SDL_KEYDOWN, SDLK_1), key(SDL_KEYDOWN, SDLK_MINUS), key(SDL_KEYDOWN, SDLK_9)});
    update();
    EXPECT_EQ(editor.selected_material(), MaterialKind::Sand);
    EXPECT_FALSE(editor.wall_mode());
    // The block keys act before the mode key.
    EXPECT_EQ(editor.selected_block(), TileKind::Grass);
}

TEST_F(ControlsTest, BlockKeysInWallModePrintOnlyForNext) {
    // In wall mode neither key changes the block. Only one line is printed in all, and it names
    // the unchanged block.
    editor.toggle_wall_mode();
    ::testing::internal::CaptureStdout();
    send({key(SDL_KEYDOWN, SDLK_0)});
    update();
    send({key(SDL_KEYDOWN, SDLK_9)});
    update();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Selected block: Dirt\n");
    EXPECT_EQ(editor.selected_block(), TileKind::Dirt);
    EXPECT_EQ(editor.block_label().text, "Wall: Dirt");
}

// One edit each: the world as set up, the input of one event batch, then one update.
struct EditCase {
    // Case name, used as the test's name.
    const char* name;
    std::function<void(ControlsWorld&)> set_up;
    std::vector<SDL_Event> events;  // after a motion over tile (2, 2)
    std::function<void(ControlsWorld&)> check;
};

class ControlsEditTest : public ::testing::TestWithParam<EditCase>, public ControlsWorld {};

// The order matters: set-up, then the cursor over tile (2, 2), then the case's events, then
// exactly one update.
TEST_P(ControlsEditTest, EditsTheWorld) {
    GetParam().set_up(*this);
    send({motion(OVER_TILE, OVER_TILE)});
    send(GetParam().events);
    update();
    GetParam().check(*this);
}

// Shorthands for press and release, for the case tables below.
SDL_Event down(Uint8 which) { return button(SDL_MOUSEBUTTONDOWN, which); }
SDL_Event up(Uint8 which) { return button(SDL_MOUSEBUTTONUP, which); }

INSTANTIATE_TEST_SUITE_P(
    Edits, ControlsEditTest,
    ::testing::Values(
        EditCase{"PressAndReleaseInOneBatchCancel",
                 [](ControlsWorld&) {},
                 {down(SDL_BUTTON_LEFT), up(SDL_BUTTON_LEFT), down(SDL_BUTTON_RIGHT),
                  up(SDL_BUTTON_RIGHT)},
                 [](ControlsWorld& t) {
                     // Pressing and releasing a button within one batch does nothing by the time
                     // update runs: no cell anywhere in 0..40 is filled and no tile is placed.
                     EXPECT_EQ(t.filled(0, 40), 0);
                     EXPECT_EQ(t.world.tile(TILE, TILE).tile_type.kind, TileKind::Empty);
                 }},
        EditCase{"PouringOverASolidTileFillsOnlyItsOpenEdges",
                 [](ControlsWorld& t) {
                     // Stone on the right makes that side closed. The 64, 64 motion moves the
                     // brush so it covers exactly the Dirt tile's cells 16..23.
                     t.world.set_tile(TILE, TILE, TileKind::Dirt);
                     t.world.set_tile(TILE + 1, TILE, TileKind::Stone);
                 },
                 {motion(64, 64), down(SDL_BUTTON_LEFT)},
                 [](ControlsWorld& t) {
                     // Open: the top row (Empty above) and the left column (Empty left);
                     // the right column faces Stone.
                     for (std::int64_t y = 16; y <= 23; ++y) {
                         for (std::int64_t x = 16; x <= 23; ++x) {
                             EXPECT_EQ(t.world.cell(x, y).is_empty(), !(y == 16 || x == 16))
                                 << "cell " << x << ", " << y;
                         }
                     }
                     // The top row and the left column share the corner cell, so 8 + 8 - 1 = 15
                     // cells.
                     EXPECT_EQ(t.fullness_total(), 15u);
                 }},
        EditCase{"RightClickPlacesTheBlock",
                 [](ControlsWorld& t) { t.fill_tile(TILE, TILE, SAND); },
                 {down(SDL_BUTTON_RIGHT)},
                 [](ControlsWorld& t) {
                     // Dirt is a fresh editor's selected block.
                     EXPECT_EQ(t.world.tile(TILE, TILE).tile_type.kind, TileKind::Dirt);
                     EXPECT_EQ(t.filled(16, 23), 64);  // only mask cells are cleared
                 }},
        EditCase{"RightClickWithTheSameBlockWearsTheMaskAway",
                 [](ControlsWorld& t) {
                     t.world.set_tile(TILE, TILE, TileKind::Stone);
                     // Turns the Stone tile's cells into mask cells, all 64 of them according to
                     // the check below.
                     t.world.engine.updater.hooks->mask_tile(
                         t.world.chunk_of(0, 0), t.world.engine.updater.rng, TILE, TILE);
                     // Picking the same kind as the tile switches right-click from replacing the
                     // tile to wearing its mask away.
                     t.editor.select_block(TileKind::Stone);
                 },
                 {down(SDL_BUTTON_RIGHT)},
                 [](ControlsWorld& t) {
                     // The last of the 64 mask cells took the tile with it.
                     EXPECT_EQ(t.world.tile(TILE, TILE).tile_type.kind, TileKind::Empty);
                     EXPECT_EQ(t.filled(16, 23), 0);
                     EXPECT_EQ(t.fullness_total(), 0u);
                 }},
        EditCase{"RightClickWithAnotherBlockReplacesAMaskedTile",
                 [](ControlsWorld& t) {
                     t.world.set_tile(TILE, TILE, TileKind::Stone);
                     t.world.engine.updater.hooks->mask_tile(
                         t.world.chunk_of(0, 0), t.world.engine.updater.rng, TILE, TILE);
                 },
                 {down(SDL_BUTTON_RIGHT)},
                 [](ControlsWorld& t) {
                     const engine::Tile tile = t.world.tile(TILE, TILE);
                     // The default Dirt replaces the masked Stone, drops the mask and leaves no
                     // cells behind.
                     EXPECT_EQ(tile.tile_type.kind, TileKind::Dirt);
                     EXPECT_FALSE(tile.masked.is_masked());
                     EXPECT_EQ(t.filled(16, 23), 0);
                     EXPECT_EQ(t.fullness_total(), 0u);
                 }},
        EditCase{"RightClickInWallModePlacesTheWall",
                 [](ControlsWorld& t) { t.editor.toggle_wall_mode(); },
                 {down(SDL_BUTTON_RIGHT)},
                 [](ControlsWorld& t) {
                     // A fresh editor's selected wall is 1. Placing a wall leaves the tile layer
                     // empty.
                     EXPECT_EQ(t.wall(TILE, TILE).wall_id, 1);
                     EXPECT_EQ(t.world.tile(TILE, TILE).tile_type.kind, TileKind::Empty);
                 }},
        EditCase{"MiddleClickRemovesTheBlockAndEmptiesItsCells",
                 [](ControlsWorld& t) {
                     t.world.set_tile(TILE, TILE, TileKind::Wood);
                     // The tile holds both a block and sand, so removal must clear both.
                     t.fill_tile(TILE, TILE, SAND);
                 },
                 {down(SDL_BUTTON_MIDDLE)},
                 [](ControlsWorld& t) {
                     EXPECT_EQ(t.world.tile(TILE, TILE).tile_type.kind, TileKind::Empty);
                     EXPECT_EQ(t.filled(16, 23), 0);
                     EXPECT_EQ(t.fullness_total(), 0u);
                 }},
        EditCase{"MiddleClickInWallModeRemovesTheWallAndEmptiesTheCells",
                 [](ControlsWorld& t) {
                     engine::set_wall(*t.world.engine.walls.borrow_mut(), 1, TILE, TILE);
                     t.fill_tile(TILE, TILE, SAND);
                     t.editor.toggle_wall_mode();
                 },
                 {down(SDL_BUTTON_MIDDLE)},
                 [](ControlsWorld& t) {
                     // Removing the wall also empties the tile's 64 sand cells.
                     EXPECT_EQ(t.wall(TILE, TILE).wall_id, 0);
                     EXPECT_EQ(t.filled(16, 23), 0);
                 }},
        EditCase{"MiddleClickInWallModeWithoutAWallDoesNothing",
                 [](ControlsWorld& t) {
                     t.world.set_tile(TILE, TILE, TileKind::Wood);
                     t.fill_tile(TILE, TILE, SAND);
                     t.editor.toggle_wall_mode();
                 },
                 {down(SDL_BUTTON_MIDDLE)},
                 [](ControlsWorld& t) {
                     // In wall mode the middle button acts only on walls, so the Wood tile and its
                     // 64 sand cells stay.
                     EXPECT_EQ(t.world.tile(TILE, TILE).tile_type.kind, TileKind::Wood);
                     EXPECT_EQ(t.filled(16, 23), 64);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Cameras beyond the world's chunks, some beyond any chunk position or any number.
class ControlsOutsideTest : public ::testing::TestWithParam<WorldPosition>,
                            public ControlsWorld {};

TEST_P(ControlsOutsideTest, ClicksBeyondTheChunksChangeNothing) {
    // Each camera moves the click at pixel 70 beyond chunk (0, 0).
    camera = GetParam();
    send({motion(OVER_TILE, OVER_TILE), down(SDL_BUTTON_LEFT), down(SDL_BUTTON_RIGHT),
          down(SDL_BUTTON_MIDDLE)});
    update();
    // The buttons are still held, so a second update in wall mode runs the wall paths too.
    editor.toggle_wall_mode();
    update();

    for (const engine::Tile& tile : world.engine.tiles.borrow()->lookup({0, 0})->tiles) {
        ASSERT_EQ(tile, engine::Tile{});
    }
    for (const engine::Wall& w : world.engine.walls.borrow()->lookup({0, 0})->walls) {
        ASSERT_EQ(w, engine::Wall{});
    }
    const engine::MaterialChunk& chunk = world.chunk_of(0, 0);
    // No active dirty rect means no cell of the chunk was touched, even to write the same value
    // back.
    for (const engine::DirtyRect& rect : chunk.rects) {
        ASSERT_FALSE(rect.active);
    }
    EXPECT_EQ(fullness_total(), 0u);
}

// 1e300 pixels is far outside the range of std::int64_t, so no cell or tile index can hold the
// position.
constexpr double HUGE_PIXEL = 1e300;
// A chunk coordinate of 2^32 is cut to 0 by the chunk maps' keys.
constexpr double PAST_CHUNK_RANGE = 4096.0 * 4294967296.0;

// -5000 puts the click left of the chunk and 4096 + 70 puts it below; the others test the
// overflowing ranges above.
INSTANTIATE_TEST_SUITE_P(Cameras, ControlsOutsideTest,
                         ::testing::Values(WorldPosition{-5000, 0}, WorldPosition{0, 4096},
                                           WorldPosition{PAST_CHUNK_RANGE, PAST_CHUNK_RANGE},
                                           WorldPosition{-PAST_CHUNK_RANGE, 0},
                                           WorldPosition{HUGE_PIXEL, -HUGE_PIXEL}));

}  // namespace
}  // namespace quarnelis::renderer_vulkan
