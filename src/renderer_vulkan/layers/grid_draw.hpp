#pragma once

// What the tile and wall layers share in drawing their grids: every cell of a grid is one
// point, placed by its index in the grid, which a geometry stage grows into a quad that shows
// one column of a strip texture. The strips of a layer lie in the layers of one array texture
// (a per-primitive index into separate textures would be undefined), padded to the widest and
// tallest.

#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quarnelis::renderer_vulkan {

// Where the grid shaders find the strip texture and its sampler in set 0.
inline constexpr std::uint32_t GRID_SAMPLER_BINDING = 0;
inline constexpr std::uint32_t GRID_TEXTURES_BINDING = 1;

// One column of a strip, as a fraction of the array layer it lies in (a vec2 to the shaders).
struct ColumnSize {
    float width = 0.0f;
    float height = 0.0f;
};

// A strip of `columns` equally wide columns, `strip` pixels large, in a layer of `layer`
// pixels.
ColumnSize column_size(VkExtent2D strip, VkExtent2D layer, std::uint32_t columns);

// The members that every grid shader's push-constant block starts with.
struct GridPushConstants {
    std::int32_t map_size[2] = {0, 0};  // the grid's width and height in cells
    std::uint32_t gap[2] = {0, 0};
    // Grid units to clip space: one unit is one tile, and cell (0, 0)'s top-left corner lies
    // at the grid's pixel offset.
    Mat4 projection{};
};
static_assert(offsetof(GridPushConstants, projection) == 16);

// For a grid of width x height cells whose cell (0, 0) lies at `pixel_offset` on a window of
// window_width x window_height pixels.
GridPushConstants grid_push_constants(std::uint32_t width, std::uint32_t height,
                                      RenderView::Offset pixel_offset, float window_width,
                                      float window_height);

// Set 0 of a grid pipeline: the sampler, the strip textures as one array image, and any
// further bindings of the fragment stage.
std::shared_ptr<gpu::DescriptorSetLayout> grid_set_layout(
    const std::shared_ptr<gpu::Device>& device, std::vector<gpu::DescriptorBinding> more = {});

// A pipeline that draws a grid's cells as points through a geometry stage, blending by alpha.
gpu::GraphicsPipelineInfo grid_pipeline(std::shared_ptr<gpu::ShaderModule> vertex_shader,
                                        std::shared_ptr<gpu::ShaderModule> geometry_shader,
                                        std::shared_ptr<gpu::ShaderModule> fragment_shader,
                                        std::shared_ptr<gpu::DescriptorSetLayout> set_layout,
                                        std::uint32_t cell_size,
                                        std::vector<gpu::VertexAttribute> cell_attributes,
                                        std::uint32_t push_constant_size);

// Records one point per cell, in the cells' order, over the whole window; the cells are
// copied into a vertex buffer that the recorded command buffer keeps.
void draw_grid_cells(const DrawContext& draw, std::shared_ptr<gpu::GraphicsPipeline> pipeline,
                     std::shared_ptr<gpu::DescriptorSet> descriptor_set,
                     std::span<const std::byte> cells, std::uint32_t cell_count,
                     std::span<const std::byte> push_constants);

template <typename Cell, typename PushConstants>
void draw_grid(const DrawContext& draw, std::shared_ptr<gpu::GraphicsPipeline> pipeline,
               std::shared_ptr<gpu::DescriptorSet> descriptor_set, std::span<const Cell> cells,
               const PushConstants& push_constants) {
    draw_grid_cells(draw, std::move(pipeline), std::move(descriptor_set), std::as_bytes(cells),
                    static_cast<std::uint32_t>(cells.size()),
                    std::as_bytes(std::span(&push_constants, 1)));
}

}  // namespace quarnelis::renderer_vulkan
