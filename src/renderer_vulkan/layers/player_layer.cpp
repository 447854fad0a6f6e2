/*
 * Draws the player as one textured sprite. The constructor loads the sheet and builds a point-list
 * pipeline whose geometry shader turns one vertex into the frame's quad. draw records that point
 * with push constants that place and scale it, reading the animation state and the screen_position
 * set for the frame.
 */
#include "renderer_vulkan/layers/player_layer.hpp"

#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"
#include "renderer_vulkan/gpu/texture_loader.hpp"
#include "renderer_vulkan/layers/background_layer.hpp"
#include "renderer_vulkan_shaders.hpp"

#include <cstddef>
#include <span>

namespace quarnelis::renderer_vulkan {

namespace {

// player.geom's push constants.
struct PushConstantData {
    Mat4 projection;  // the unit square to the sprite's rectangle on the window
    float x_frames;
    float y_frames;
    float flipped;
};
// The size handed to the pipeline: a 64-byte matrix plus three floats must stay 76 bytes.
static_assert(sizeof(PushConstantData) == 76);

}  // namespace

PlayerLayer::PlayerLayer(const LayerContext& context, const std::string& sheet_file)
    : viewport{.x = 0.0f, .y = 0.0f, .width = context.width, .height = context.height} {
    auto vertex = std::make_shared<gpu::ShaderModule>(context.device, shaders::player_vert);
    auto geometry = std::make_shared<gpu::ShaderModule>(context.device, shaders::player_geom);
    TextureStage stage = texture_stage(
        context, gpu::load_texture(context.memory_allocator, context.command_buffer_allocator,
                                   sheet_file));
    // Point topology: the vertex carries only the frame's column and row as unsigned integers, and
    // the geometry shader builds the quad. Alpha blending lets the sheet's transparent pixels show
    // the layers behind.
    pipeline = std::make_shared<gpu::GraphicsPipeline>(
        context.render_pass,
        gpu::GraphicsPipelineInfo{
            .vertex_shader = std::move(vertex),
            .geometry_shader = std::move(geometry),
            .fragment_shader = std::move(stage.fragment_shader),
            .vertex_stride = sizeof(PlayerVertex),
            .vertex_attributes = {{.location = 0,
                                   .format = VK_FORMAT_R32_UINT,
                                   .offset = offsetof(PlayerVertex, x_frame)},
                                  {.location = 1,
                                   .format = VK_FORMAT_R32_UINT,
                                   .offset = offsetof(PlayerVertex, y_frame)}},
            .topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST,
            .blend = gpu::Blend::Alpha,
            .push_constant_size = sizeof(PushConstantData),
            .set_layouts = {std::move(stage.set_layout)}});
    descriptor_set = std::move(stage.descriptor_set);
}

void PlayerLayer::update_animation(const engine::Player& player) {
    // Qualified so the call reaches the free function; unqualified, the member of the same name
    // would hide it.
    renderer_vulkan::update_animation(animation, player);
}

void PlayerLayer::draw(const DrawContext& draw) const {
    const PlayerVertex vertex{animation.sheet_column(), animation.sheet_row()};
    // The sprite's top-left corner, in window pixels and then in clip units; the unit square
    // grows to the frame's 128 pixels.
    const float x = screen_position.x - BODY_LEFT;
    // A body corner at (500, 300) puts the sprite's corner at (460, 266). In a 1280-pixel-wide
    // window that x becomes 460 x 2 / 1280 - 1 = -0.28125, and the frame's width 256 / 1280 = 0.2
    // clip units.
    const float y = screen_position.y - BODY_TOP;
    const PushConstantData push{
        mat4_mul(mat4_translation(x * 2.0f / draw.width - 1.0f, y * 2.0f / draw.height - 1.0f),
                 mat4_scale(FRAME_PIXELS * 2.0f / draw.width, FRAME_PIXELS * 2.0f / draw.height)),
        static_cast<float>(SHEET_COLUMNS), static_cast<float>(SHEET_ROWS), animation.flipped()};

    draw.builder.set_viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    draw.builder.bind_pipeline(pipeline);
    draw.builder.bind_descriptor_set(0, descriptor_set);
    draw.builder.push_constants(std::as_bytes(std::span(&push, 1)));
    // A new one-vertex buffer is built for every draw, and draw(1) emits that single point.
    draw.builder.bind_vertex_buffer(gpu::Buffer::from_data<PlayerVertex>(
        draw.memory_allocator, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, std::span(&vertex, 1)));
    draw.builder.draw(1);
}

}  // namespace quarnelis::renderer_vulkan
