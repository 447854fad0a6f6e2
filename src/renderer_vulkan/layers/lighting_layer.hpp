#pragma once

#include "engine/chunk_map.hpp"
#include "engine/fullness.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/wall_chunk.hpp"
#include "engine/world_tile_position.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"
#include "renderer_vulkan/lightmap_screen.hpp"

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

// Darkens and tints everything drawn before it with the light map: each frame the map is
// computed for the view and its inner area (the view grid, without the margins) uploaded
// as an image of one texel per light cell; the draw stretches that image over the view
// grid with a linear filter and multiplies the framebuffer's colour by it.
class LightingLayer {
public:
    // Builds the pipeline, the light map for the context's window at `quality` (0, 1 or 2)
    // and its image, black until the first prepare.
    LightingLayer(const LayerContext& context, std::uint8_t quality);
    LightingLayer(const LightingLayer&) = delete;
    LightingLayer& operator=(const LightingLayer&) = delete;
    ~LightingLayer();

    // For the context's new window size: a new light map and a new image, black with alpha
    // 255 until the next prepare.
    void resize(const LayerContext& context);

    // Computes the light map for the view, its origin 10 tiles up and left of the view's
    // first tile, and uploads its inner area, waiting for the copy. No frame that samples
    // the image may still run.
    void prepare(const RenderView& view, const engine::ChunkMap<engine::TileChunk>& tiles,
                 const engine::ChunkMap<engine::WallChunk>& walls,
                 const engine::FullnessMap& fullness);

    // The light quad over the view grid of the last prepare.
    void draw(const DrawContext& draw) const;

    const LightmapScreen& lightmap() const { return lightmap_; }
    // Of the last prepare: the screen position and the world tile of the view grid's first
    // tile, where the image's first texel lies.
    RenderView::Offset pixel_offset() const { return pixel_offset_; }
    engine::WorldTilePosition tile_origin() const { return tile_origin_; }

private:
    // Copies the map's inner area into the upload buffer and uploads it, waiting.
    void upload_light();

    LightmapScreen lightmap_;
    RenderView::Offset pixel_offset_;
    engine::WorldTilePosition tile_origin_;
    std::shared_ptr<gpu::GraphicsPipeline> pipeline;
    std::shared_ptr<gpu::Sampler> sampler;
    std::shared_ptr<gpu::Buffer> square;
    std::unique_ptr<gpu::ReusableUpload> image;
    // The image with the sampler.
    std::shared_ptr<gpu::DescriptorSet> descriptor_set;
};

}  // namespace quarnelis::renderer_vulkan
