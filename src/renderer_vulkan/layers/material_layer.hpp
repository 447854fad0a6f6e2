#pragma once

#include "engine/chunk_map.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"
#include "renderer_vulkan/layers/material_texels.hpp"

#include <cstdint>
#include <memory>

namespace quarnelis::renderer_vulkan {

namespace gpu {
class Buffer;
class DescriptorSet;
class GraphicsPipeline;
class ReusableUpload;
class Sampler;
}  // namespace gpu

// The material cells of the view: one texel per cell in an image that is filled and uploaded
// anew for every frame, drawn as one quad on which each texel covers its cell's 4 x 4
// pixels. It is drawn twice a frame: into the material mask, where the mask materials stay
// opaque pure blue for the tile layer, and on screen, where that blue is invisible.
class MaterialLayer {
public:
    enum class Pass {
        Mask,  // the material-mask target
        Main,  // the screen
    };

    // Builds the pipeline and the image for the context's window.
    explicit MaterialLayer(const LayerContext& context);
    MaterialLayer(const MaterialLayer&) = delete;
    MaterialLayer& operator=(const MaterialLayer&) = delete;
    ~MaterialLayer();

    // For the context's new window size; the image shows nothing until the next prepare.
    void resize(const LayerContext& context);

    // Fills the image with the view's cells (rows in parallel on the worker pool) and
    // uploads it, waiting for the copy. No frame that samples the image may still run.
    void prepare(const RenderView& view, const engine::ChunkMap<engine::MaterialChunk>& materials);

    void draw(const DrawContext& draw, Pass pass) const;

    const MaterialTexels& texels() const { return texels_; }

private:
    MaterialTexels texels_;
    std::shared_ptr<gpu::GraphicsPipeline> pipeline;
    std::shared_ptr<gpu::Sampler> sampler;
    std::shared_ptr<gpu::Buffer> square;
    std::unique_ptr<gpu::ReusableUpload> image;
    // The image with the sampler.
    std::shared_ptr<gpu::DescriptorSet> descriptor_set;
};

}  // namespace quarnelis::renderer_vulkan
