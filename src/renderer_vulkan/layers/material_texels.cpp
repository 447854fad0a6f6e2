#include "renderer_vulkan/layers/material_texels.hpp"

#include "engine/fatal.hpp"
#include "engine/material_tile_rules.hpp"
#include "engine/saturating_cast.hpp"
#include "engine/worker_pool.hpp"
#include "renderer_vulkan/layers/grid_rows.hpp"

#include <algorithm>
#include <array>

namespace quarnelis::renderer_vulkan {

namespace {

using engine::MaterialTag;

// Pixels per cell side.
constexpr std::uint64_t CELL_PX = 4;
// The view's first tile starts at most this many pixels before the window's edge (its
// lowest pixel offset is -95).
constexpr std::uint64_t MAX_LEAD_PX = 95;

constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                             std::uint32_t a = 255) {
    return r | g << 8 | b << 16 | a << 24;
}

constexpr std::uint32_t MASK_BLUE = rgba(0, 0, 255);

// Fire by life_left, in bands of life that end at the given value.
constexpr std::uint32_t fire_color(std::uint8_t life_left) {
    constexpr std::uint32_t RED = rgba(252, 44, 3);
    constexpr std::uint32_t ORANGE = rgba(252, 140, 3);
    constexpr std::uint32_t AMBER = rgba(250, 111, 30);
    constexpr std::uint32_t YELLOW = rgba(255, 217, 28);
    constexpr struct {
        std::uint8_t last_life;
        std::uint32_t color;
    } BANDS[] = {{20, RED},    {30, ORANGE}, {40, AMBER}, {50, RED},    {60, ORANGE},
                 {70, YELLOW}, {80, RED},    {90, ORANGE}, {255, YELLOW}};
    for (const auto& band : BANDS) {
        if (life_left <= band.last_life) {
            return band.color;
        }
    }
    return YELLOW;  // the last band ends at 255
}

constexpr std::uint32_t fire_spark_color(std::uint8_t life) {
    const std::uint32_t green = life % 3 == 0 ? 150 : life % 2 == 1 ? 255 : 50;
    return rgba(255, green, 0);
}

// Grey 1.8 x density and alpha 2.55 x density, truncated and capped at 255. The integer
// forms equal the single-precision products truncated, for every density.
constexpr std::uint32_t smoke_color(std::uint8_t density) {
    const std::uint32_t grey = std::min(255u, 18u * density / 10u);
    return rgba(grey, grey, grey, std::min(255u, 255u * density / 100u));
}

constexpr std::uint32_t color_of(engine::Material material) {
    switch (material.tag) {
        case MaterialTag::Sand1:
            return rgba(221, 213, 128);
        case MaterialTag::Sand2:
            return rgba(224, 216, 139);
        case MaterialTag::Sand3:
            return rgba(219, 211, 123);
        case MaterialTag::Dirt1:
            return rgba(122, 72, 65);
        case MaterialTag::Dirt2:
            return rgba(143, 86, 78);
        case MaterialTag::Dirt3:
            return rgba(77, 43, 50);
        case MaterialTag::Water:
            return rgba(11, 107, 135, 200);
        case MaterialTag::Stone:
            return rgba(86, 101, 113);
        case MaterialTag::Methane:
            return rgba(102, 200, 153, 80);
        case MaterialTag::Acid:
            return rgba(102, 200, 103);
        case MaterialTag::Fire:
            return fire_color(material.as_fire().life_left);
        case MaterialTag::FireSpark:
            return fire_spark_color(material.payload2);
        case MaterialTag::MaskKeep:
        case MaterialTag::FlammableMaskKeep:
            return MASK_BLUE;
        case MaterialTag::Smoke:
            return smoke_color(material.payload2);
    }
    return 0;  // no cell holds another tag
}

// Every colour, at the tag (the low four bits of its byte) times 256 plus the payload byte
// that picks among the tag's colours: Fire's first, every other tag's second. A table keeps
// the fill free of branches on cells of mixed materials.
constexpr std::array<std::uint32_t, 16 * 256> COLORS = [] {
    std::array<std::uint32_t, 16 * 256> colors{};
    for (unsigned tag = 0; tag <= static_cast<unsigned>(MaterialTag::Smoke); ++tag) {
        for (unsigned payload = 0; payload < 256; ++payload) {
            const auto byte = static_cast<std::uint8_t>(payload);
            colors[tag << 8 | payload] = color_of({static_cast<MaterialTag>(tag), byte, byte});
        }
    }
    return colors;
}();

// The colour word of a cell, 0 when it is empty.
std::uint32_t texel_of(engine::MaterialCell cell) {
    const unsigned tag = static_cast<unsigned>(cell.mat.tag) & 15;
    const unsigned payload =
        tag == static_cast<unsigned>(MaterialTag::Fire) ? cell.mat.payload1 : cell.mat.payload2;
    const std::uint32_t color = COLORS[tag << 8 | payload];
    return cell.is_empty() ? 0 : color;
}

std::uint64_t texels_across(float window_px) {
    const auto px = saturating_cast<std::uint64_t>(window_px);
    // ceil((px + MAX_LEAD_PX) / CELL_PX), without overflow at the top of the range.
    return px / CELL_PX + (px % CELL_PX + MAX_LEAD_PX + CELL_PX - 1) / CELL_PX;
}

}  // namespace

std::uint32_t material_color(const engine::MaterialRecord& record) {
    return texel_of(engine::MaterialCell::of(record));
}

void MaterialTexels::resize(float window_width, float window_height) {
    texel_width_ = texels_across(window_width);
    texel_height_ = texels_across(window_height);
}

void MaterialTexels::fill(const RenderView& view,
                          const engine::ChunkMap<engine::MaterialChunk>& materials,
                          std::span<std::uint32_t> texels) {
    if (texels.size() != texel_width_ * texel_height_) {
        fatal("Material texel buffer of {} words for a grid of {} x {} texels", texels.size(),
              texel_width_, texel_height_);
    }
    constexpr auto CELLS_PER_TILE =
        static_cast<std::uint64_t>(engine::material_tile_rules::CELLS_PER_TILE);
    // Wraps like step_from for views saturated at the edge of the range.
    cell_origin_ = {
        static_cast<std::int64_t>(static_cast<std::uint64_t>(view.tile_origin.x) * CELLS_PER_TILE),
        static_cast<std::int64_t>(static_cast<std::uint64_t>(view.tile_origin.y) * CELLS_PER_TILE)};
    pixel_offset_ = view.pixel_offset;
    // Each row job writes only its own texel_width words of texels, and the material map
    // is only read: no tick runs while the main thread waits for the rows.
    engine::for_each_parallel(texel_height_, [this, &materials, texels](std::size_t row) {
        fill_material_row(row, materials, texels);
    });
}

void MaterialTexels::fill_material_row(std::size_t row,
                                       const engine::ChunkMap<engine::MaterialChunk>& materials,
                                       std::span<std::uint32_t> texels) const {
    std::uint32_t* const out = texels.data() + row * texel_width_;
    const auto segment = [out](std::size_t offset, std::size_t length,
                               std::span<const engine::MaterialCell> cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out[offset + i] = texel_of(cells[i]);
        }
        std::fill(out + offset + cells.size(), out + offset + length, 0u);
    };
    for_each_row_segment(materials, &engine::MaterialChunk::cells, engine::MATERIAL_CHUNK_SIZE,
                         cell_origin_.x, step_from(cell_origin_.y, row), texel_width_, segment);
}

}  // namespace quarnelis::renderer_vulkan
