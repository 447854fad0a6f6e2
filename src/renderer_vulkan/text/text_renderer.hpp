#pragma once

#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"
#include "renderer_vulkan/text/font.hpp"
#include "renderer_vulkan/text/glyph_layout.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {
class Buffer;
class DescriptorSet;
class GraphicsPipeline;
}  // namespace quarnelis::renderer_vulkan::gpu

namespace quarnelis::renderer_vulkan::text {

// A text shaped by a renderer, ready to be drawn in frame after frame: its glyphs, and a
// vertex buffer holding them that never changes (none for a text without glyphs). Command
// buffers that draw the text keep the buffer, so dropping the text is safe at any time.
struct ShapedText {
    std::vector<GlyphVertex> glyphs;
    std::shared_ptr<gpu::Buffer> vertices;
};

// Draws text of one font in white: the font's glyph atlas as a texture array, a pipeline
// whose geometry stage turns each glyph's point into its quad, and the text blend, which
// lays each channel's coverage over what was drawn before. Shared by the texts drawn with
// the font; main thread only.
class TextRenderer {
public:
    // Uploads the font's atlas and builds the pipeline; every failure stops the program.
    TextRenderer(const LayerContext& context, Font font);
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;
    ~TextRenderer();

    // Shapes UTF-8 text with the font. A character outside the font's text characters stops
    // the program with "<glyph id> is missing as a glyph".
    ShapedText shape_text(gpu::MemoryAllocator& memory, std::string_view text) const;

    // Records the text's draw with its baseline starting at (x, y), in pixels from the
    // window's top-left corner.
    void draw_text(const DrawContext& draw, const ShapedText& text, float x, float y) const;

    const Font& font() const { return font_; }

private:
    Font font_;
    std::shared_ptr<gpu::GraphicsPipeline> pipeline;
    // Holds the sampler and the atlas.
    std::shared_ptr<gpu::DescriptorSet> descriptor_set;
};

}  // namespace quarnelis::renderer_vulkan::text
