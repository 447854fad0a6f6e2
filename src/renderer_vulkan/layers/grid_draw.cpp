/*
 * Holds the drawing steps that the tile and wall grid layers share. A grid layer first builds its
 * descriptor-set layout, with the sampler and strip array fixed at bindings 0 and 1 and its own
 * bindings after them. It then builds a point-list pipeline on that layout, whose vertex stride is
 * the size of one cell record. Each frame it fills the push constants from the view and the window
 * size, and records the cells through draw_grid_cells, which copies them into a new vertex buffer.
 */
#include "renderer_vulkan/layers/grid_draw.hpp"

#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"

namespace quarnelis::renderer_vulkan {

namespace {

// Pixels per grid unit.
constexpr float TILE_PX = 32.0f;

}  // namespace

// For example, a strip of 256 x 32 pixels with 8 columns, in a layer of 512 x 64, gives 256 / 8 /
// 512 = 0.0625 wide and 32 / 64 = 0.5 high.
ColumnSize column_size(VkExtent2D strip, VkExtent2D layer, std::uint32_t columns) {
    return {static_cast<float>(strip.width) / static_cast<float>(columns) /
                static_cast<float>(layer.width),
            static_cast<float>(strip.height) / static_cast<float>(layer.height)};
}

GridPushConstants grid_push_constants(std::uint32_t width, std::uint32_t height,
                                      RenderView::Offset pixel_offset, float window_width,
                                      float window_height) {
    // Clip units per pixel.
    const float per_pixel_x = 2.0f / window_width;
    const float per_pixel_y = 2.0f / window_height;
    // gap keeps its default of zero.
    GridPushConstants push;
    push.map_size[0] = static_cast<std::int32_t>(width);
    push.map_size[1] = static_cast<std::int32_t>(height);
    // The translation subtracts 1 because clip space starts at -1 on the window's edge. A pixel
    // offset of -40 on an 800-wide window gives -40 * 0.0025 - 1 = -1.1, a little past the left
    // edge.
    push.projection =
        mat4_mul(mat4_translation(static_cast<float>(pixel_offset.x) * per_pixel_x - 1.0f,
                                  static_cast<float>(pixel_offset.y) * per_pixel_y - 1.0f),
                 mat4_scale(per_pixel_x * TILE_PX, per_pixel_y * TILE_PX));
    return push;
}

std::shared_ptr<gpu::DescriptorSetLayout> grid_set_layout(
    const std::shared_ptr<gpu::Device>& device, std::vector<gpu::DescriptorBinding> more) {
    // The two fixed bindings come first, and the caller's bindings are appended after them. Vulkan
    // needs binding numbers that are unique in a set, so `more` must not reuse 0 or 1.
    std::vector<gpu::DescriptorBinding> bindings{
        {.binding = GRID_SAMPLER_BINDING, .type = VK_DESCRIPTOR_TYPE_SAMPLER},
        {.binding = GRID_TEXTURES_BINDING, .type = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}};
    bindings.insert(bindings.end(), more.begin(), more.end());
    return std::make_shared<gpu::DescriptorSetLayout>(device, std::move(bindings));
}

gpu::GraphicsPipelineInfo grid_pipeline(std::shared_ptr<gpu::ShaderModule> vertex_shader,
                                        std::shared_ptr<gpu::ShaderModule> geometry_shader,
                                        std::shared_ptr<gpu::ShaderModule> fragment_shader,
                                        std::shared_ptr<gpu::DescriptorSetLayout> set_layout,
                                        std::uint32_t cell_size,
                                        std::vector<gpu::VertexAttribute> cell_attributes,
                                        std::uint32_t push_constant_size) {
    // Each vertex is one whole cell record, so the stride is the cell's size. With point-list
    // topology, each cell reaches the geometry stage alone. The pipeline has only the one set
    // layout, set 0.
    return gpu::GraphicsPipelineInfo{.vertex_shader = std::move(vertex_shader),
                                     .geometry_shader = std::move(geometry_shader),
                                     .fragment_shader = std::move(fragment_shader),
                                     .vertex_stride = cell_size,
                                     .vertex_attributes = std::move(cell_attributes),
                                     .topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST,
                                     .blend = gpu::Blend::Alpha,
                                     .push_constant_size = push_constant_size,
                                     .set_layouts = {std::move(set_layout)}};
}

void draw_grid_cells(const DrawContext& draw, std::shared_ptr<gpu::GraphicsPipeline> pipeline,
                     std::shared_ptr<gpu::DescriptorSet> descriptor_set,
                     std::span<const std::byte> cells, std::uint32_t cell_count,
                     std::span<const std::byte> push_constants) {
    // The viewport always covers the whole window. Grid placement comes only from the
    // push-constant projection.
    draw.builder.set_viewport(0.0f, 0.0f, draw.width, draw.height);
    draw.builder.bind_pipeline(std::move(pipeline));
    draw.builder.bind_descriptor_set(0, std::move(descriptor_set));
    draw.builder.push_constants(push_constants);
    // A new buffer is made on every call from the cell bytes. It is not reused across frames.
    draw.builder.bind_vertex_buffer(
        gpu::Buffer::from_bytes(draw.memory_allocator, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, cells));
    // The count is passed apart from the byte span, and it must equal the number of cell records
    // in it. draw_grid takes it from cells.size().
    draw.builder.draw(cell_count);
}

}  // namespace quarnelis::renderer_vulkan
