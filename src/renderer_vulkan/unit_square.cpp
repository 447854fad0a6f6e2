/*
 * Provides the pieces shared by everything drawn as a unit square: its vertex buffer, a pipeline
 * description, a projection from a pixel rectangle to clip space, and the draw call. A user builds
 * a pipeline from unit_square_pipeline and binds it and its descriptor set. For each rectangle it
 * then calls draw_unit_square with a matrix from pixel_rect_projection.
 */
#include "renderer_vulkan/unit_square.hpp"

#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"

#include <span>

namespace quarnelis::renderer_vulkan {

std::shared_ptr<gpu::Buffer> make_unit_square(gpu::MemoryAllocator& memory) {
    return gpu::Buffer::from_data<UnitSquareVertex>(memory, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT,
                                                    UNIT_SQUARE);
}

gpu::GraphicsPipelineInfo unit_square_pipeline(std::shared_ptr<gpu::ShaderModule> vertex_shader,
                                               std::shared_ptr<gpu::ShaderModule> fragment_shader,
                                               std::shared_ptr<gpu::DescriptorSetLayout> set_layout,
                                               gpu::Blend blend) {
    // There is a single attribute: location 0 reads the corner's x and y as a float pair at offset
    // 0.
    return gpu::GraphicsPipelineInfo{
        .vertex_shader = std::move(vertex_shader),
        .fragment_shader = std::move(fragment_shader),
        .vertex_stride = sizeof(UnitSquareVertex),
        .vertex_attributes = {{.location = 0, .format = VK_FORMAT_R32G32_SFLOAT, .offset = 0}},
        .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP,
        .blend = blend,
        .push_constant_size = sizeof(Mat4),
        .set_layouts = {std::move(set_layout)}};
}

// Scales the square to the rectangle's share of the window, shifts it by the offset's share, then
// maps 0..1 to -1..1. On an 800 x 600 window, offset (200, 150) and 400 x 300 px, corner (1, 1)
// goes to 0.5, then 0.75, then 1.5, then 0.5. Corner (0, 0) goes to -0.5, so the rectangle sits
// centred.
Mat4 pixel_rect_projection(RenderView::Offset offset, float width_px, float height_px,
                           float window_width, float window_height) {
    const float per_width = 1.0f / window_width;
    const float per_height = 1.0f / window_height;
    return mat4_mul(
        mat4_mul(mat4_mul(mat4_translation(-1.0f, -1.0f), mat4_scale(2.0f, 2.0f)),
                 mat4_translation(static_cast<float>(offset.x) * per_width,
                                  static_cast<float>(offset.y) * per_height)),
        mat4_scale(width_px * per_width, height_px * per_height));
}

void draw_unit_square(gpu::CommandBufferBuilder& builder, std::shared_ptr<gpu::Buffer> square,
                      const Mat4& projection) {
    builder.bind_vertex_buffer(std::move(square));
    builder.push_constants(std::as_bytes(std::span(projection)));
    // Four strip vertices make the square's two triangles.
    builder.draw(static_cast<std::uint32_t>(UNIT_SQUARE.size()));
}

}  // namespace quarnelis::renderer_vulkan
