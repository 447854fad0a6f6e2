#pragma once

#include "engine/chunk_map.hpp"
#include "engine/tile_chunk.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"
#include "renderer_vulkan/layers/grid_draw.hpp"
#include "renderer_vulkan/layers/tile_grid.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quarnelis::renderer_vulkan {

namespace gpu {
class DescriptorSet;
class GraphicsPipeline;
class ImageView;
class Sampler;
}  // namespace gpu

// The tiles of the view, each a 32 x 32 pixel quad showing column `style` of its kind's
// texture strip. Torches are drawn behind the player and the material cells (draw_back),
// every other tile in front of them (draw). A masked tile shows only on the pixels where
// the material mask holds its mask cells, opaque pure blue, so it crumbles cell by cell as
// they go.
class TileLayer {
public:
    // Tile kinds with a texture: ids 1 (Dirt) to 5 (Torch).
    static constexpr std::size_t KINDS = 5;
    // Tile id n's strip and its number of columns at n - 1.
    static constexpr std::array<const char*, KINDS> TEXTURE_FILES{
        "sprites/dirt-1.png", "sprites/grass-1.png", "sprites/wood-1.png",
        "sprites/stone-1.png", "sprites/torch-1.png"};
    static constexpr std::array<std::uint32_t, KINDS> FRAMES{20, 22, 20, 20, 3};

    using TextureFiles = std::array<std::string, KINDS>;
    static TextureFiles default_texture_files();

    // Loads the strips and builds the pipeline and the grids for the context's window;
    // `mask_view` is the material-mask target. A file that cannot be loaded stops the
    // program with "Could not load texture file " and its path.
    TileLayer(const LayerContext& context, std::shared_ptr<gpu::ImageView> mask_view,
              const TextureFiles& texture_files = default_texture_files());
    TileLayer(const TileLayer&) = delete;
    TileLayer& operator=(const TileLayer&) = delete;
    ~TileLayer();

    // For the context's new window size and the new mask target; the grids are empty until
    // the next scan pass.
    void resize(const LayerContext& context, std::shared_ptr<gpu::ImageView> mask_view);

    // Copies the tiles under the view into the grids.
    void scan_pass(const RenderView& view, const engine::ChunkMap<engine::TileChunk>& tiles);

    // The torches.
    void draw_back(const DrawContext& draw) const;
    // Every other tile.
    void draw(const DrawContext& draw) const;

    const TileGrid& grid() const { return grid_; }

private:
    // The shaders' block: the grid's, then each kind's column in its array layer.
    struct PushConstantData {
        GridPushConstants grid;
        std::array<ColumnSize, KINDS> column_size;
    };
    static_assert(offsetof(PushConstantData, column_size) == 80);
    static_assert(sizeof(PushConstantData) == 120);

    void draw_cells(const DrawContext& draw, std::span<const TileVertex> cells) const;
    void write_descriptor_set(const LayerContext& context,
                              std::shared_ptr<gpu::ImageView> mask_view);

    TileGrid grid_;
    std::shared_ptr<gpu::GraphicsPipeline> pipeline;
    std::shared_ptr<gpu::Sampler> sampler;
    std::shared_ptr<gpu::ImageView> textures;
    std::array<ColumnSize, KINDS> column_sizes;
    // The sampler, the strips and the mask.
    std::shared_ptr<gpu::DescriptorSet> descriptor_set;
};

}  // namespace quarnelis::renderer_vulkan
