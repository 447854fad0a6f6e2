#pragma once

#include "engine/chunk_map.hpp"
#include "engine/wall_chunk.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"
#include "renderer_vulkan/layers/grid_draw.hpp"
#include "renderer_vulkan/layers/wall_grid.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quarnelis::renderer_vulkan {

namespace gpu {
class DescriptorSet;
class GraphicsPipeline;
}  // namespace gpu

// The walls of the view, behind everything but the background: each wall a 64 x 64 pixel
// quad centred on its 32 x 32 pixel tile, showing column `style` of the wall strip, so that
// the fringes of neighbouring walls overlap (later cells, in row-major order, over earlier
// ones). A cell without a wall draws nothing.
class WallLayer {
public:
    static constexpr const char* TEXTURE_FILE = "sprites/dirt-wall-1.png";
    // Columns of the strip.
    static constexpr std::uint32_t FRAMES = 20;

    // Loads the strip and builds the pipeline and the grid for the context's window. A file
    // that cannot be loaded stops the program with "Could not load texture file " and its
    // path.
    explicit WallLayer(const LayerContext& context,
                       const std::string& texture_file = TEXTURE_FILE);
    WallLayer(const WallLayer&) = delete;
    WallLayer& operator=(const WallLayer&) = delete;
    ~WallLayer();

    // For the context's new window size; the grid is empty until the next scan pass.
    void resize(const LayerContext& context);

    // Copies the walls under the view into the grid.
    void scan_pass(const RenderView& view, const engine::ChunkMap<engine::WallChunk>& walls);

    void draw(const DrawContext& draw) const;

    const WallGrid& grid() const { return grid_; }

private:
    // The shaders' block: the grid's, the column of a wall in the array layer, and how far
    // a quad reaches past its tile on each side, in clip units.
    struct PushConstantData {
        GridPushConstants grid;
        ColumnSize column_size;
        std::array<float, 2> padding;
    };
    static_assert(offsetof(PushConstantData, column_size) == 80);
    static_assert(sizeof(PushConstantData) == 96);

    WallGrid grid_;
    std::shared_ptr<gpu::GraphicsPipeline> pipeline;
    // The sampler and the strip.
    std::shared_ptr<gpu::DescriptorSet> descriptor_set;
    ColumnSize column;
};

}  // namespace quarnelis::renderer_vulkan
