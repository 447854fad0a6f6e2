/*
 * Checks the colour word that material_color gives each material, and MaterialTexels, which sizes
 * a texel grid for a window and fills a caller's buffer with one colour word per world cell.
 * resize must come first, because fill stops when the buffer does not hold exactly texel_width ×
 * texel_height words. After a fill, cell_origin and pixel_offset tell where the grid lies in the
 * world and on screen. The last test compares a parallel fill with a single-worker fill and with a
 * plain cell-by-cell lookup.
 */
#include "renderer_vulkan/layers/material_texels.hpp"

#include "renderer_vulkan/layers/grid_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <random>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::ChunkMap;
using engine::Gas;
using engine::Material;
using engine::MaterialCell;
using engine::MaterialChunk;
using engine::MaterialRecord;
using engine::MaterialTag;
using engine::UpdateState;
using testing::chunks_at;
using testing::view_from;

using Rgba = std::array<std::uint8_t, 4>;

// The bytes of a colour word as they lie in memory.
Rgba bytes_of(std::uint32_t word) { return std::bit_cast<Rgba>(word); }

TEST(MaterialColorTest, ColoursEveryMaterialByItsTableWhateverItsState) {
    struct Case {
        Material material;
        Rgba rgba;
    };
    const Rgba red{252, 44, 3, 255};
    const Rgba orange{252, 140, 3, 255};
    const Rgba amber{250, 111, 30, 255};
    const Rgba yellow{255, 217, 28, 255};
    // The cases below show fire life in bands: 0 to 20 red, 21 to 30 orange, 31 to 40 amber, 41 to
    // 50 red, 51 to 60 orange, 61 to 70 yellow, 71 to 80 red, 81 to 90 orange and yellow from 91.
    const auto fire = [](std::uint8_t life) { return Material::fire({life, 40}); };
    const auto spark = [](std::uint8_t life) { return Material::fire_spark(Gas{1}, life); };
    // The expected smoke values follow density × 1.8 for grey and × 2.55 for alpha, truncated and
    // capped at 255. For example, 5 gives 9 and 12, 141 gives 253, and 142 reaches 255.
    const auto smoke = [](std::uint8_t density) { return Material::smoke(Gas{-2}, density); };
    const std::vector<Case> cases{
        {{MaterialTag::Sand1}, {221, 213, 128, 255}},
        {{MaterialTag::Sand2}, {224, 216, 139, 255}},
        {{MaterialTag::Sand3}, {219, 211, 123, 255}},
        {{MaterialTag::Dirt1}, {122, 72, 65, 255}},
        {{MaterialTag::Dirt2}, {143, 86, 78, 255}},
        {{MaterialTag::Dirt3}, {77, 43, 50, 255}},
        {Material::water({engine::Direction::Right}), {11, 107, 135, 200}},
        {{MaterialTag::Stone}, {86, 101, 113, 255}},
        {Material::methane(Gas{1}), {102, 200, 153, 80}},
        {Material::acid({engine::Direction::Left}), {102, 200, 103, 255}},
        {{MaterialTag::MaskKeep}, {0, 0, 255, 255}},
        {{MaterialTag::FlammableMaskKeep}, {0, 0, 255, 255}},
        {fire(0), red},      {fire(20), red},     {fire(21), orange},  {fire(30), orange},
        {fire(31), amber},   {fire(40), amber},   {fire(41), red},     {fire(50), red},
        {fire(51), orange},  {fire(60), orange},  {fire(61), yellow},  {fire(70), yellow},
        {fire(71), red},     {fire(80), red},     {fire(81), orange},  {fire(90), orange},
        {fire(91), yellow},  {fire(255), yellow},
        {spark(0), {255, 150, 0, 255}},
        {spark(1), {255, 255, 0, 255}},
        {spark(2), {255, 50, 0, 255}},
        {spark(3), {255, 150, 0, 255}},
        {spark(4), {255, 50, 0, 255}},
        {spark(5), {255, 255, 0, 255}},
        {smoke(0), {0, 0, 0, 0}},
        {smoke(5), {9, 9, 9, 12}},
        {smoke(50), {90, 90, 90, 127}},
        {smoke(100), {180, 180, 180, 255}},
        {smoke(141), {253, 253, 253, 255}},
        {smoke(142), {255, 255, 255, 255}},
        {smoke(255), {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}", c.material));
        // The update state must not change the colour.
        for (const UpdateState state : {UpdateState::NotUpdatedYet, UpdateState::AlreadyUpdated}) {
            EXPECT_EQ(bytes_of(material_color(MaterialRecord{c.material, state})), c.rgba);
        }
    }
}

// Every case agrees with ceil((size + 95) / 4), and a negative size gives the same grid as zero.
// For example, 800 gives 895 / 4 = 223.75, which rounds up to 224, and 1 gives 96 / 4 = 24.
TEST(MaterialTexelsTest, GridSizeForAWindow) {
    struct Case {
        float width;
        float height;
        std::uint64_t texel_width;
        std::uint64_t texel_height;
    };
    // 1366 is 2 past a multiple of 4: a grid of (1366 + 96) / 4 = 365 texels would end one
    // pixel short of the window from the lowest offset.
    for (const Case& c : {Case{800, 600, 224, 174}, Case{1366, 768, 366, 216},
                          Case{1, 1, 24, 24}, Case{-5, 0, 24, 24}}) {
        MaterialTexels texels;
        texels.resize(c.width, c.height);
        EXPECT_EQ(texels.texel_width(), c.texel_width) << c.width;
        EXPECT_EQ(texels.texel_height(), c.texel_height) << c.height;
    }
}

// The first assertion requires the grid to reach the window's edge from offset -95; the second
// forbids a spare column. For 1366, 366 texels end at 1369 and 365 texels would end at 1365.
TEST(MaterialTexelsTest, QuadFromTheLowestOffsetCoversEveryWindowSizeWithNoSpareColumn) {
    constexpr std::int64_t LOWEST_OFFSET = -95;
    for (std::int64_t size = 0; size <= 8000; ++size) {
        MaterialTexels texels;
        texels.resize(static_cast<float>(size), 0.0f);
        const auto width = static_cast<std::int64_t>(texels.texel_width());
        ASSERT_GE(LOWEST_OFFSET + 4 * width, size) << size;
        ASSERT_LT(LOWEST_OFFSET + 4 * (width - 1), size) << size;
    }
}

// Fills every cell of a chunk with one material.
void fill_chunk(MaterialChunk& chunk, Material material) {
    std::ranges::fill(chunk.cells, MaterialCell::of(material, UpdateState::NotUpdatedYet));
}

TEST(MaterialTexelsTest, WindowWithTheLowestPixelOffsetIsCoveredToItsLastPixel) {
    auto materials = chunks_at<MaterialChunk>(engine::material_chunk_key, {{0, 0}});
    fill_chunk(*materials.lookup({0, 0}), Material{MaterialTag::Sand2});
    MaterialTexels texels;
    texels.resize(1366, 768);
    std::vector<std::uint32_t> buffer(texels.texel_width() * texels.texel_height());
    // A camera 31.5 pixels into its tile after the margin gives the lowest offset.
    const RenderView view = testing::window_view(95.5, 95.5, 1366, 768);
    // Both assertions pin the lowest offset, so the last texel column is the one that must still
    // cover the window.
    ASSERT_EQ(view.pixel_offset.x, -95);
    ASSERT_EQ(view.pixel_offset.y, -95);
    texels.fill(view, materials, buffer);

    EXPECT_EQ(texels.pixel_offset().x, -95);
    EXPECT_EQ(texels.pixel_offset().y, -95);
    // The window's last pixel lies in the last texel column and row.
    EXPECT_EQ(std::uint64_t{(1365 + 95) / 4}, texels.texel_width() - 1);
    EXPECT_EQ(std::uint64_t{(767 + 95) / 4}, texels.texel_height() - 1);
    const std::uint32_t sand = material_color({Material{MaterialTag::Sand2}});
    EXPECT_TRUE(std::ranges::all_of(buffer, [sand](std::uint32_t word) { return word == sand; }));
}

// Tile 127 starts at cell 1016 (eight cells per tile), so a 24-texel row covers cells 1016 to 1039
// and runs past chunk 0's last cell, 1023.
TEST(MaterialTexelsTest, EmptyCellsAndMissingChunksGiveZeroOverAnEarlierFrame) {
    auto materials = chunks_at<MaterialChunk>(engine::material_chunk_key, {{0, 0}});
    MaterialChunk& chunk = *materials.lookup({0, 0});
    chunk.cells[1023 + 1024 * 5] = MaterialCell::of({MaterialTag::Stone}, UpdateState::NotUpdatedYet);
    chunk.cells[1016] = MaterialCell::of(Material::water({}), UpdateState::AlreadyUpdated);
    MaterialTexels texels;
    texels.resize(1, 1);
    // The buffer is filled with all-ones words beforehand, so any texel that fill does not write
    // shows up as a mismatch.
    std::vector<std::uint32_t> buffer(texels.texel_width() * texels.texel_height(), 0xFFFF'FFFF);
    // The first column is cell 1016 of chunk 0; from cell 1024 on, chunk 1 is missing.
    texels.fill(view_from({127, 0}, {-40, -70}), materials, buffer);

    // The origin is 127 × 8; the pixel offset passes through unchanged.
    EXPECT_EQ(texels.cell_origin(), (engine::WorldMaterialPosition{1016, 0}));
    EXPECT_EQ(texels.pixel_offset().x, -40);
    EXPECT_EQ(texels.pixel_offset().y, -70);
    const std::size_t width = texels.texel_width();
    for (std::size_t row = 0; row < texels.texel_height(); ++row) {
        for (std::size_t column = 0; column < width; ++column) {
            std::uint32_t expected = 0;
            // Cell (1023, 5) lies 1023 - 1016 = 7 columns from the origin, in row 5.
            if (column == 7 && row == 5) {
                expected = material_color({Material{MaterialTag::Stone}});
            } else if (column == 0 && row == 0) {
                expected = material_color({Material::water({})});
            }
            ASSERT_EQ(buffer[column + row * width], expected) << column << ", " << row;
        }
    }
}

// The buffer holds 10 words against the grid's 224 × 174 = 38976.
TEST(MaterialTexelsDeathTest, BufferOfAnotherSizeStops) {
    auto materials = chunks_at<MaterialChunk>(engine::material_chunk_key, {{0, 0}});
    MaterialTexels texels;
    texels.resize(800, 600);
    std::vector<std::uint32_t> buffer(10);
    EXPECT_DEATH(texels.fill(view_from({0, 0}), materials, buffer),
                 "Material texel buffer of 10 words for a grid of 224 x 174 texels");
}

// The colour word of one world cell by the plain rule: its chunk found through the map's
// key function, its cell through the chunk's origin.
std::uint32_t expected_texel(const ChunkMap<MaterialChunk>& materials, std::int64_t x,
                             std::int64_t y) {
    // Each case without a cell (a missing chunk, an index past a short array, an empty cell)
    // counts as 0.
    const MaterialChunk* chunk = materials.get(x, y);
    if (chunk == nullptr) {
        return 0;
    }
    const auto local = engine::world_to_chunk_material_position({x, y}, chunk->origin);
    const std::uint64_t index = local.x + engine::MATERIAL_CHUNK_SIZE * local.y;
    if (index >= chunk->cells.size() || chunk->cells[index].is_empty()) {
        return 0;
    }
    return material_color(*chunk->cells[index].record());
}

TEST(MaterialTexelsTest, EveryWindowSizeMatchesTheCellByCellRuleOnOneWorkerAndOnAll) {
    auto materials =
        chunks_at<MaterialChunk>(engine::material_chunk_key, testing::CHUNKS_WITH_A_HOLE);
    // The fixed seed gives the same world on every run.
    std::mt19937 random(3);
    const Material kinds[] = {{MaterialTag::Sand3},       Material::water({}),
                              Material::fire({35, 40}),   Material::fire_spark({}, 7),
                              Material::smoke({}, 77),    {MaterialTag::MaskKeep}};
    for (auto [key, chunk] : materials) {
        for (MaterialCell& cell : chunk.cells) {
            const std::uint32_t bits = random();
            // About one cell in four gets a material, and the bits above the low byte pick which
            // one of the six.
            if (bits % 4 == 0) {
                cell = MaterialCell::of(kinds[(bits >> 8) % 6], UpdateState::NotUpdatedYet);
            }
        }
    }
    for (const testing::WindowView& window : testing::window_views()) {
        SCOPED_TRACE(window.name);
        MaterialTexels texels;
        texels.resize(static_cast<float>(window.width), static_cast<float>(window.height));
        const std::size_t width = texels.texel_width();
        std::vector<std::uint32_t> all(width * texels.texel_height(), 0xFFFF'FFFF);
        // Both buffers start at all-ones, so a word that either fill skips cannot match the
        // reference rule.
        std::vector<std::uint32_t> one(all.size(), 0xFFFF'FFFF);
        texels.fill(window.view, materials, all);
        // The same fill, run with a single worker, must give word-for-word the same buffer as the
        // parallel one.
        testing::on_one_worker([&] { texels.fill(window.view, materials, one); });
        ASSERT_EQ(all, one);
        const engine::WorldMaterialPosition origin = texels.cell_origin();
        for (std::size_t row = 0; row < texels.texel_height(); ++row) {
            for (std::size_t column = 0; column < width; ++column) {
                // Texel (column, row) stands for world cell cell_origin + (column, row).
                ASSERT_EQ(all[column + row * width],
                          expected_texel(materials, origin.x + std::int64_t(column),
                                         origin.y + std::int64_t(row)))
                    << column << ", " << row;
            }
        }
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
