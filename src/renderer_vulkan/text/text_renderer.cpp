/*
 * Builds the GPU state for drawing text in one font and records text draws. The constructor
 * creates a set layout with a sampler and a sampled image. It then builds a point-list pipeline
 * over GlyphVertex, and a descriptor set holding a nearest-filter sampler and the uploaded atlas.
 * shape_text turns a string into glyph vertices and, when there are any, one vertex buffer that
 * can be reused across frames. draw_text binds the pipeline, that buffer and the set, pushes the
 * pixel-to-clip projection with the atlas layer size, and draws one point per glyph.
 */
#include "renderer_vulkan/text/text_renderer.hpp"

#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/sampler.hpp"
#include "renderer_vulkan_shaders.hpp"

#include <array>
#include <cstddef>
#include <span>

namespace quarnelis::renderer_vulkan::text {

namespace {

// Set 0 of text.frag: `samp` and the atlas `tex`.
constexpr std::uint32_t SAMPLER_BINDING = 0;
constexpr std::uint32_t ATLAS_BINDING = 1;

// text.geom's push constants.
struct PushConstantData {
    Mat4 projection;
    std::array<float, 2> layer_size;
};
// Mat4 takes 64 bytes and the two floats add 8. The assert stops the struct drifting from the
// push-constant size the pipeline declares.
static_assert(sizeof(PushConstantData) == 72);

// Uploads the atlas as a 2D array image with one layer per atlas layer, in B8G8R8A8 sRGB, and
// returns an array view for the sampled-image binding. The pixel bytes must cover layer_width x
// layer_height x layer_count texels of 4 bytes each.
std::shared_ptr<gpu::ImageView> upload_atlas(const LayerContext& context,
                                             const GlyphAtlas& atlas) {
    return std::make_shared<gpu::ImageView>(
        gpu::Image::upload(context.memory_allocator, context.command_buffer_allocator,
                           gpu::ImageInfo{.extent = {atlas.layer_width, atlas.layer_height},
                                          .format = VK_FORMAT_B8G8R8A8_SRGB,
                                          .array_layers = atlas.layer_count},
                           std::as_bytes(std::span(atlas.pixels))),
        gpu::ViewDimension::Array);
}

}  // namespace

// font_ is moved in before the body runs, so font_.atlas is ready for the upload at the end.
TextRenderer::TextRenderer(const LayerContext& context, Font font) : font_(std::move(font)) {
    auto set_layout = std::make_shared<gpu::DescriptorSetLayout>(
        context.device,
        std::vector{gpu::DescriptorBinding{.binding = SAMPLER_BINDING,
                                           .type = VK_DESCRIPTOR_TYPE_SAMPLER},
                    gpu::DescriptorBinding{.binding = ATLAS_BINDING,
                                           .type = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}});
    // The attribute offsets come from offsetof on GlyphVertex, so reordering its fields needs no
    // change here. Changing a field's type does: glyph_index is read as one 32-bit uint, and
    // dimensions and offset as float pairs.
    pipeline = std::make_shared<gpu::GraphicsPipeline>(
        context.render_pass,
        gpu::GraphicsPipelineInfo{
            .vertex_shader = std::make_shared<gpu::ShaderModule>(context.device, shaders::text_vert),
            .geometry_shader =
                std::make_shared<gpu::ShaderModule>(context.device, shaders::text_geom),
            .fragment_shader =
                std::make_shared<gpu::ShaderModule>(context.device, shaders::text_frag),
            .vertex_stride = sizeof(GlyphVertex),
            .vertex_attributes = {{.location = 0,
                                   .format = VK_FORMAT_R32_UINT,
                                   .offset = offsetof(GlyphVertex, glyph_index)},
                                  {.location = 1,
                                   .format = VK_FORMAT_R32G32_SFLOAT,
                                   .offset = offsetof(GlyphVertex, dimensions)},
                                  {.location = 2,
                                   .format = VK_FORMAT_R32G32_SFLOAT,
                                   .offset = offsetof(GlyphVertex, offset)}},
            .topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST,
            .blend = gpu::Blend::Text,
            .push_constant_size = sizeof(PushConstantData),
            .set_layouts = {set_layout}});
    // The set is written once and never rewritten. Element 0 of the atlas binding gets the array
    // view, and the sampler filters with nearest and repeats outside the atlas.
    descriptor_set = context.descriptor_set_allocator.allocate(set_layout);
    descriptor_set->write_sampler(
        SAMPLER_BINDING,
        std::make_shared<gpu::Sampler>(
            context.device, gpu::SamplerInfo{.filter = VK_FILTER_NEAREST,
                                             .address_mode = VK_SAMPLER_ADDRESS_MODE_REPEAT}));
    descriptor_set->write_sampled_image(ATLAS_BINDING, 0, upload_atlas(context, font_.atlas));
}

TextRenderer::~TextRenderer() = default;

// Text that shapes to no glyphs, such as an empty string, keeps vertices null, which draw_text
// reads as nothing to draw.
ShapedText TextRenderer::shape_text(gpu::MemoryAllocator& memory, std::string_view text) const {
    ShapedText shaped{text::shape_text(font_, text), nullptr};
    if (!shaped.glyphs.empty()) {
        shaped.vertices = gpu::Buffer::from_data<GlyphVertex>(
            memory, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, shaped.glyphs);
    }
    return shaped;
}

void TextRenderer::draw_text(const DrawContext& draw, const ShapedText& text, float x,
                             float y) const {
    // Without a buffer there is nothing bound to draw from, so no commands are recorded at all.
    if (!text.vertices) {
        return;
    }
    // Clip units per pixel; glyph space is pixels from (x, y).
    const float per_pixel_x = 2.0f / draw.width;
    const float per_pixel_y = 2.0f / draw.height;
    // The projection scales pixels to clip units and moves the origin to (x, y). On an 800 x 600
    // window with x = 400 and y = 150, per_pixel is 0.0025 and 1/300 and the translation is (0,
    // -0.5). Glyph point (0, 0) then lands at clip (0, -0.5), a quarter of the way down from the
    // top.
    const PushConstantData push{
        mat4_mul(mat4_translation(x * per_pixel_x - 1.0f, y * per_pixel_y - 1.0f),
                 mat4_scale(per_pixel_x, per_pixel_y)),
        {static_cast<float>(font_.atlas.layer_width),
         static_cast<float>(font_.atlas.layer_height)}};

    // The viewport spans the whole draw area, matching the draw.width and draw.height the
    // projection was built from.
    draw.builder.set_viewport(0.0f, 0.0f, draw.width, draw.height);
    draw.builder.bind_pipeline(pipeline);
    draw.builder.bind_vertex_buffer(text.vertices);
    // Set 0 is the single layout the pipeline was created with.
    draw.builder.bind_descriptor_set(0, descriptor_set);
    draw.builder.push_constants(std::as_bytes(std::span(&push, 1)));
    // Each glyph is one point in the list, so the vertex count is the glyph count.
    draw.builder.draw(static_cast<std::uint32_t>(text.glyphs.size()));
}

}  // namespace quarnelis::renderer_vulkan::text
