#pragma once

#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace quarnelis::renderer_vulkan {

namespace gpu {
class Buffer;
class DescriptorSet;
class GraphicsPipeline;
}  // namespace gpu

// One PNG icon drawn at a pixel position and a scale of its size. Its owner (the editor
// panel) places it before drawing it.
class Sprite {
public:
    struct Scale {
        float x = 1.0f;
        float y = 1.0f;
    };

    // Loads the icon; a file that cannot be loaded stops the program with "Could not load
    // texture file " and its path. At (0, 0) with scale 1.
    Sprite(const LayerContext& context, const std::string& path);

    // Inside a main pass over a window of draw.width x draw.height.
    void draw(const DrawContext& draw) const;

    std::uint32_t texture_width;
    std::uint32_t texture_height;
    // The left edge in pixels from the window's left edge; a negative value counts from the
    // right edge (the left edge is then at width + x). Likewise y from the top or bottom.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Covers scale.x x texture_width by scale.y x texture_height pixels.
    Scale scale;

private:
    std::shared_ptr<gpu::GraphicsPipeline> pipeline;
    // Holds the texture with its sampler.
    std::shared_ptr<gpu::DescriptorSet> descriptor_set;
    std::shared_ptr<gpu::Buffer> square;
};

}  // namespace quarnelis::renderer_vulkan
