#pragma once

#include "engine/chunk_map.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_record.hpp"
#include "engine/world_material_position.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace quarnelis::renderer_vulkan {

// The colour of an occupied cell as one word whose bytes in memory are R, G, B, A (red in
// the low byte): the texel layout of the R8G8B8A8 material image. The word 0, transparent
// black, stands for an empty cell or a missing chunk.
std::uint32_t material_color(const engine::MaterialRecord& record);

// The material cells under the view as a grid of colour words, one texel per cell, row by
// row: texel (c, r) is world cell cell_origin + (c, r) and covers the 4 x 4 screen pixels
// from pixel_offset + 4 (c, r).
class MaterialTexels {
public:
    // The grid for a window of this size in pixels (negative sizes count as 0): wide and
    // tall enough that its quad covers the whole window from the lowest pixel offset.
    void resize(float window_width, float window_height);

    // Writes the view's colour words into texels, which holds texel_width x texel_height
    // words (the layer's mapped upload buffer), rows in parallel on the worker pool. Stops
    // the program when texels has another size.
    void fill(const RenderView& view, const engine::ChunkMap<engine::MaterialChunk>& materials,
              std::span<std::uint32_t> texels);

    std::uint64_t texel_width() const { return texel_width_; }
    std::uint64_t texel_height() const { return texel_height_; }
    // Screen position of texel (0, 0) at the last fill.
    RenderView::Offset pixel_offset() const { return pixel_offset_; }
    // World cell of texel (0, 0) at the last fill: the view's first tile times 8.
    engine::WorldMaterialPosition cell_origin() const { return cell_origin_; }

private:
    void fill_material_row(std::size_t row,
                           const engine::ChunkMap<engine::MaterialChunk>& materials,
                           std::span<std::uint32_t> texels) const;

    std::uint64_t texel_width_ = 0;
    std::uint64_t texel_height_ = 0;
    RenderView::Offset pixel_offset_;
    engine::WorldMaterialPosition cell_origin_;
};

}  // namespace quarnelis::renderer_vulkan
