#pragma once

#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"

#include <array>
#include <memory>

namespace quarnelis::renderer_vulkan {

namespace gpu {
class Buffer;
class CommandBufferBuilder;
class DescriptorSetLayout;
class MemoryAllocator;
}  // namespace gpu

// A corner of the quad that the background, the sprites, the material cells and the light
// map are drawn as: the unit square, whose corners are also the texture coordinates, placed
// on the window by each draw's projection.
struct UnitSquareVertex {
    float x;
    float y;
};

// The corners as a triangle strip.
inline constexpr std::array<UnitSquareVertex, 4> UNIT_SQUARE{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};

// A vertex buffer holding UNIT_SQUARE. It never changes, so one serves every draw of its
// owner.
std::shared_ptr<gpu::Buffer> make_unit_square(gpu::MemoryAllocator& memory);

// A pipeline that draws the unit square as a triangle strip from its vertex buffer, with
// `projection` (64 bytes, column-major) as its only push constant.
gpu::GraphicsPipelineInfo unit_square_pipeline(std::shared_ptr<gpu::ShaderModule> vertex_shader,
                                               std::shared_ptr<gpu::ShaderModule> fragment_shader,
                                               std::shared_ptr<gpu::DescriptorSetLayout> set_layout,
                                               gpu::Blend blend);

// The projection that grows the unit square to a rectangle of width_px x height_px window
// pixels whose top-left corner lies `offset` pixels from the window's, then maps from pixels
// to clip space.
Mat4 pixel_rect_projection(RenderView::Offset offset, float width_px, float height_px,
                           float window_width, float window_height);

// Records the square's draw: the vertex buffer, the projection, four vertices. The caller has
// bound a unit-square pipeline and its descriptor set.
void draw_unit_square(gpu::CommandBufferBuilder& builder, std::shared_ptr<gpu::Buffer> square,
                      const Mat4& projection);

}  // namespace quarnelis::renderer_vulkan
