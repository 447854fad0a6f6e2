#include "renderer_vulkan/layers/render_layers.hpp"

#include "renderer_vulkan/gpu/png_image.hpp"
#include "renderer_vulkan/layers/grid_world.hpp"
#include "renderer_vulkan/offscreen_target.hpp"

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using testing::OffscreenTarget;
using testing::Rgba;

// Where the player's sprite lies beyond every target of these tests.
constexpr ScreenPosition PLAYER_AWAY{10000.0f, 10000.0f};

std::vector<std::size_t> draw_samples(const DrawCounters& counters) {
    return {counters.tile_draw.samples.size(),     counters.tile_draw_back.samples.size(),
            counters.wall_draw.samples.size(),     counters.player_draw.samples.size(),
            counters.material_draw.samples.size(), counters.light_draw.samples.size(),
            counters.background_draw.samples.size()};
}

TEST(RenderLayersWindowTest, CountersHaveTheirNames) {
    OffscreenTarget target(8, 8);
    const RenderLayers layers(target.layer_context(), 1, target.mask_view());
    const DrawCounters& draws = layers.draw_counters;
    const PrepCounters& preps = layers.prep_counters;
    EXPECT_EQ((std::vector{draws.tile_draw.name, draws.tile_draw_back.name, draws.wall_draw.name,
                           draws.player_draw.name, draws.material_draw.name,
                           draws.light_draw.name, draws.background_draw.name}),
              (std::vector<std::string>{"Tile Draw", "Tile Draw Back", "Wall Draw", "Player Draw",
                                        "Material Draw", "Light Draw", "Background Draw"}));
    EXPECT_EQ((std::vector{preps.tile_prep.name, preps.wall_prep.name, preps.light_prep.name,
                           preps.player_prep.name, preps.material_prep.name}),
              (std::vector<std::string>{"Tile Prep", "Wall Prep", "Light Prep", "Player Prep",
                                        "Material Prep"}));
}

// A texel of one of the program's own texture files, read from the working directory as the
// program does.
class ArtFile {
public:
    explicit ArtFile(const std::string& path) : png(gpu::load_png(path, 1u << 16)) {}

    Rgba texel(std::uint32_t x, std::uint32_t y) const {
        const auto channel = [&](std::size_t c) {
            const std::size_t first = (std::size_t{y} * png.width + x) * 4;
            return std::to_integer<std::uint8_t>(png.pixels.at(first + c));
        };
        return Rgba{channel(0), channel(1), channel(2), channel(3)};
    }

private:
    gpu::PngImage png;
};

// The program's own background file, read from the working directory as the program does.
TEST(RenderLayersWindowTest, MainPassDrawsTheBackgroundInItsCounterAndResizesFollow) {
    const ArtFile background(BackgroundLayer::TEXTURE_FILE);
    OffscreenTarget target(40, 20);
    RenderLayers layers(target.layer_context(), 1, target.mask_view());
    layers.player.screen_position = PLAYER_AWAY;

    target.draw_mask([&](const DrawContext& draw) { layers.draw_mask(draw); });
    const auto pixels = target.draw_main([&](const DrawContext& draw) { layers.draw_main(draw); });
    EXPECT_EQ(pixels.at(2, 2), background.texel(0, 0));
    EXPECT_EQ(pixels.at(37, 17), background.texel(7, 3));
    EXPECT_EQ(draw_samples(layers.draw_counters),
              (std::vector<std::size_t>{1, 1, 1, 1, 2, 0, 1}));

    LayerContext resized = target.layer_context();
    resized.width = 1280.0f;
    resized.height = 720.0f;
    layers.resize(resized, target.mask_view());
    EXPECT_EQ(layers.background.viewport.width, 1280.0f);
    EXPECT_EQ(layers.background.viewport.height, 720.0f);
    EXPECT_EQ(layers.player.viewport.width, 1280.0f);
    EXPECT_EQ(layers.player.viewport.height, 720.0f);
    EXPECT_EQ(layers.tiles.grid().grid_width(), 43u);
    EXPECT_EQ(layers.tiles.grid().grid_height(), 26u);
    EXPECT_EQ(layers.walls.grid().grid_width(), 43u);
    EXPECT_EQ(layers.walls.grid().grid_height(), 26u);
    EXPECT_EQ(layers.materials.texels().texel_width(), 344u);
    EXPECT_EQ(layers.materials.texels().texel_height(), 204u);
}

// A small world of the three maps the layers read (and the fullness map, which they leave).
struct World {
    explicit World(const std::vector<engine::ChunkPosition>& chunks)
        : tiles(testing::chunks_at<engine::TileChunk>(engine::tile_chunk_key, chunks)),
          walls(testing::chunks_at<engine::WallChunk>(engine::tile_chunk_key, chunks)),
          materials(testing::chunks_at<engine::MaterialChunk>(engine::material_chunk_key,
                                                              chunks)) {}

    void put_tile(std::int64_t x, std::int64_t y, engine::TileKind kind, std::uint8_t style) {
        engine::Tile* tile = engine::tile_at(tiles, x, y);
        ASSERT_NE(tile, nullptr);
        tile->tile_type.kind = kind;
        tile->style = style;
    }
    void put_wall(std::int64_t x, std::int64_t y, std::uint8_t style) {
        engine::Wall* wall = engine::wall_at(walls, x, y);
        ASSERT_NE(wall, nullptr);
        *wall = engine::Wall{1, style};
    }
    // The cells of the 4 x 4 pixel block at pixel (x, y) of a view from world pixel (0, 0).
    void put_cell(std::int64_t x, std::int64_t y, engine::MaterialTag tag) {
        engine::MaterialChunk* chunk = materials.get(x / 4, y / 4);
        ASSERT_NE(chunk, nullptr);
        chunk->cells[static_cast<std::size_t>(x / 4 - chunk->origin.x +
                                              1024 * (y / 4 - chunk->origin.y))] =
            engine::MaterialCell::of(engine::Material{tag}, engine::UpdateState::NotUpdatedYet);
    }
    WorldMaps maps() const { return {tiles, walls, fullness, materials}; }

    engine::ChunkMap<engine::TileChunk> tiles;
    engine::ChunkMap<engine::WallChunk> walls;
    engine::FullnessMap fullness{engine::tile_chunk_key};
    engine::ChunkMap<engine::MaterialChunk> materials;
};

std::vector<std::size_t> prep_samples(const PrepCounters& counters) {
    return {counters.tile_prep.samples.size(), counters.wall_prep.samples.size(),
            counters.light_prep.samples.size(), counters.player_prep.samples.size(),
            counters.material_prep.samples.size()};
}

constexpr engine::MaterialTag SAND = engine::MaterialTag::Sand1;
constexpr Rgba SAND_COLOUR{221, 213, 128, 255};

// On a window of 8 x 3 tiles whose view starts at world tile (0, 0) in its corner, so that
// tile (x, y) covers the pixels from (32 x, 32 y): the picture is built back to front, each
// layer inside its counter, and the mask pass draws the material cells into the mask.
TEST(RenderLayersWindowTest, FramesDrawBackToFrontEachInItsCounter) {
    const ArtFile background(BackgroundLayer::TEXTURE_FILE);
    const ArtFile dirt(TileLayer::TEXTURE_FILES[0]);
    const ArtFile torch(TileLayer::TEXTURE_FILES[4]);
    const ArtFile wall(WallLayer::TEXTURE_FILE);
    World world({{0, 0}});
    // Tile 0: a wall alone. Tile 1: a torch behind sand. Tile 2: dirt in front of sand.
    // Tile 3: dirt in front of a wall. Tile 5 (past the wall's fringe): a mask cell, invisible
    // on screen.
    world.put_wall(0, 0, 0);
    world.put_tile(1, 0, engine::TileKind::Torch, 0);
    world.put_cell(32 + 12, 12, SAND);
    world.put_tile(2, 0, engine::TileKind::Dirt, 0);
    world.put_cell(64 + 12, 12, SAND);
    world.put_wall(3, 0, 0);
    world.put_tile(3, 0, engine::TileKind::Dirt, 0);
    world.put_cell(160 + 12, 12, engine::MaterialTag::MaskKeep);
    // The texels under pixel (12, 12) of a tile: of a 64-pixel wall quad and of a tile.
    const Rgba wall_texel = wall.texel(16 + 12, 16 + 12);
    const Rgba dirt_texel = dirt.texel(12, 12);
    ASSERT_EQ(wall_texel.a, 255);
    ASSERT_EQ(dirt_texel.a, 255);
    ASSERT_EQ(torch.texel(12, 12).a, 255);

    OffscreenTarget target(8 * 32, 3 * 32);
    RenderLayers layers(target.layer_context(), 1, target.mask_view());
    layers.prepare(testing::view_from({0, 0}, {0, 0}), world.maps(), PLAYER_AWAY);
    target.draw_mask([&](const DrawContext& draw) { layers.draw_mask(draw); });
    const auto mask = target.read_mask();
    const auto pixels = target.draw_main([&](const DrawContext& draw) { layers.draw_main(draw); });

    EXPECT_EQ(pixels.at(12, 12), wall_texel);
    EXPECT_EQ(pixels.at(32 + 12, 12), SAND_COLOUR);
    EXPECT_EQ(pixels.at(64 + 12, 12), dirt_texel);
    EXPECT_EQ(pixels.at(96 + 12, 12), dirt_texel);
    EXPECT_EQ(pixels.at(160 + 12, 12), background.texel((160 + 12) / 5, 12 / 5));
    EXPECT_EQ(mask.at(160 + 12, 12), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(mask.at(32 + 12, 12), SAND_COLOUR);
    // Below the tiles, between the editor panel's key icons and under its label.
    EXPECT_EQ(pixels.at(100, 90), background.texel(20, 18));
    EXPECT_EQ(draw_samples(layers.draw_counters),
              (std::vector<std::size_t>{1, 1, 1, 1, 2, 0, 1}));
    EXPECT_EQ(prep_samples(layers.prep_counters), (std::vector<std::size_t>{1, 1, 0, 1, 1}));
}

// The program's own sheet: the body's top-left corner goes where the frame's preparation puts
// it, and its sprite (the first frame, mirrored: the player faces left at start) lies over
// the torches and under the material cells and the other tiles. The body lies between the
// editor panel's corners; its sprite's top-left corner is at (360, 266).
TEST(RenderLayersWindowTest, ThePlayerLiesOverTheTorchesAndUnderTheCellsAndTiles) {
    const ArtFile sheet(PlayerLayer::SHEET_FILE);
    const ArtFile dirt(TileLayer::TEXTURE_FILES[0]);
    const ArtFile torch(TileLayer::TEXTURE_FILES[4]);
    const auto sprite_texel = [&](std::uint32_t x, std::uint32_t y) {
        return sheet.texel(127 - (x - 360), y - 266);
    };
    World world({{0, 0}});
    // Tile (13, 10) covers the pixels from (416, 320), tile (12, 10) those from (384, 320).
    world.put_tile(13, 10, engine::TileKind::Torch, 0);
    world.put_tile(12, 10, engine::TileKind::Dirt, 0);
    world.put_cell(424, 380, SAND);
    // Pixels that the sprite covers: on the torch, on the sand cell and on the dirt.
    const Rgba over_torch = sprite_texel(416 + 15, 320 + 20);
    ASSERT_EQ(over_torch.a, 255);
    ASSERT_EQ(torch.texel(15, 20).a, 255);
    ASSERT_EQ(sprite_texel(424, 380).a, 255);
    ASSERT_EQ(sprite_texel(384 + 30, 320 + 20).a, 255);
    ASSERT_EQ(dirt.texel(30, 20).a, 255);

    OffscreenTarget target(800, 600);
    RenderLayers layers(target.layer_context(), 1, target.mask_view());
    layers.prepare(testing::view_from({0, 0}, {0, 0}), world.maps(), {400.0f, 300.0f});
    EXPECT_EQ(layers.player.screen_position, (ScreenPosition{400.0f, 300.0f}));
    EXPECT_EQ(prep_samples(layers.prep_counters), (std::vector<std::size_t>{1, 1, 0, 1, 1}));
    target.draw_mask([&](const DrawContext& draw) { layers.draw_mask(draw); });
    const auto pixels = target.draw_main([&](const DrawContext& draw) { layers.draw_main(draw); });

    EXPECT_EQ(pixels.at(416 + 15, 320 + 20), over_torch);
    EXPECT_EQ(pixels.at(424, 380), SAND_COLOUR);
    EXPECT_EQ(pixels.at(384 + 30, 320 + 20), dirt.texel(30, 20));
}

// The largest windows: every layer still reaches the window's bottom-right corner from the
// lowest pixel offset. There the world has an empty tile with a wall and a sand cell, beside
// stone tiles.
TEST(RenderLayersWindowTest, LayersReachTheCornerOfTheLargestWindows) {
    const ArtFile stone(TileLayer::TEXTURE_FILES[3]);
    const ArtFile wall(WallLayer::TEXTURE_FILE);
    World world({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    for (auto [key, chunk] : world.tiles) {
        for (engine::Tile& tile : chunk.tiles) {
            tile.tile_type.kind = engine::TileKind::Stone;
        }
    }
    constexpr std::int64_t OFFSET = -95;
    for (const auto& [width, height] : {std::pair{3840u, 2160u}, std::pair{7680u, 4320u}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        // World pixels of the window's last pixel, and the tile it lies in.
        const std::int64_t x = width - 1 - OFFSET;
        const std::int64_t y = height - 1 - OFFSET;
        world.put_tile(x / 32, y / 32, engine::TileKind::Empty, 0);
        world.put_wall(x / 32, y / 32, 0);
        world.put_cell(x, y, SAND);

        OffscreenTarget target(width, height);
        RenderLayers layers(target.layer_context(), 1, target.mask_view());
        layers.prepare(testing::view_from({0, 0}, {OFFSET, OFFSET}), world.maps(), {});
        target.draw_mask([&](const DrawContext& draw) { layers.draw_mask(draw); });
        const auto pixels =
            target.draw_main([&](const DrawContext& draw) { layers.draw_main(draw); });

        const auto last_x = width - 1;
        const auto last_y = height - 1;
        EXPECT_EQ(pixels.at(last_x, last_y), SAND_COLOUR);
        // The first pixel of the empty tile shows its wall; the tile left of it, stone.
        const auto tile_x = static_cast<std::uint32_t>(x / 32 * 32 + OFFSET);
        const auto tile_y = static_cast<std::uint32_t>(y / 32 * 32 + OFFSET);
        ASSERT_EQ(wall.texel(16, 16).a, 255);
        EXPECT_EQ(pixels.at(tile_x, tile_y), wall.texel(16, 16));
        const Rgba stone_texel = stone.texel(31, static_cast<std::uint32_t>(y % 32));
        ASSERT_EQ(stone_texel.a, 255);
        EXPECT_EQ(pixels.at(tile_x - 1, last_y), stone_texel);
    }
}

// The panel comes last and unlit: a pixel that a label's glyph covers fully is white over
// whatever lies beneath.
TEST(RenderLayersWindowTest, MainPassEndsWithTheEditorPanel) {
    OffscreenTarget target(320, 100);
    RenderLayers layers(target.layer_context(), 1, target.mask_view());
    const text::Font& font = layers.text.large_text->font();
    const text::GlyphVertex first = layers.text.editor_panel.material_label().text.glyphs.at(0);
    const std::span<const std::uint8_t> image = font.atlas.layer(first.glyph_index);
    const auto glyph_width = static_cast<std::uint32_t>(first.dimensions[0]);
    const auto glyph_height = static_cast<std::uint32_t>(first.dimensions[1]);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> covered;
    for (std::uint32_t y = 0; y < glyph_height; ++y) {
        for (std::uint32_t x = 0; x < glyph_width; ++x) {
            if (image[(y * font.atlas.layer_width + x) * text::GLYPH_PIXEL_BYTES] == 255) {
                // The label's baseline starts at (0, 64); the image's top lies its height
                // above the quad's bottom-left corner.
                covered.emplace_back(
                    static_cast<std::uint32_t>(first.offset[0] + static_cast<float>(x)),
                    static_cast<std::uint32_t>(64.0f + first.offset[1] - first.dimensions[1] +
                                               static_cast<float>(y)));
            }
        }
    }
    ASSERT_FALSE(covered.empty());

    // The frame's order: the tiles sample the mask that the mask pass has drawn.
    target.draw_mask([&](const DrawContext& draw) { layers.draw_mask(draw); });
    const auto pixels = target.draw_main([&](const DrawContext& draw) { layers.draw_main(draw); });
    for (const auto& [x, y] : covered) {
        EXPECT_EQ(pixels.at(x, y), (Rgba{255, 255, 255, 255})) << "pixel (" << x << ", " << y << ")";
    }
    EXPECT_EQ(draw_samples(layers.draw_counters),
              (std::vector<std::size_t>{1, 1, 1, 1, 2, 0, 1}));
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
