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
class DescriptorSetLayout;
class GraphicsPipeline;
class ImageView;
class ShaderModule;
}  // namespace gpu

// The background's fragment stage, which the player's sprite shares: the texture sampled as
// it is, through a nearest, repeating sampler, with a descriptor set that holds both.
struct TextureStage {
    std::shared_ptr<gpu::ShaderModule> fragment_shader;
    std::shared_ptr<gpu::DescriptorSetLayout> set_layout;  // set 0 of the fragment shader
    std::shared_ptr<gpu::DescriptorSet> descriptor_set;
};

TextureStage texture_stage(const LayerContext& context, std::shared_ptr<gpu::ImageView> texture);

// The picture behind the world: one texture drawn at five window pixels per texel with its
// top-left corner at the window's, fixed on the screen wherever the camera goes. Where it
// does not reach, the main pass's clear colour shows.
class BackgroundLayer {
public:
    static constexpr const char* TEXTURE_FILE = "sprites/mountain-bg-1.png";
    static constexpr float PIXELS_PER_TEXEL = 5.0f;

    // Loads the texture and builds the pipeline; the viewport is the context's window size.
    // A texture file that cannot be loaded stops the program with "Could not load texture
    // file " and its path.
    explicit BackgroundLayer(const LayerContext& context,
                             const std::string& texture_file = TEXTURE_FILE);

    void draw(const DrawContext& draw) const;

    // The window's size; the renderer sets it anew after every swapchain recreation.
    Viewport viewport;
    std::uint32_t texture_width;
    std::uint32_t texture_height;

private:
    std::shared_ptr<gpu::GraphicsPipeline> pipeline;
    // Holds the sampler and the texture.
    std::shared_ptr<gpu::DescriptorSet> descriptor_set;
    std::shared_ptr<gpu::Buffer> square;
};

}  // namespace quarnelis::renderer_vulkan
