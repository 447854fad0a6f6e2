#pragma once

#include "engine/player.hpp"
#include "renderer_vulkan/editor.hpp"
#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"
#include "renderer_vulkan/layers/player_animation.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace quarnelis::renderer_vulkan {

namespace gpu {
class DescriptorSet;
class GraphicsPipeline;
}  // namespace gpu

// The one vertex of the player's draw: the sheet column and row of the frame to show.
struct PlayerVertex {
    std::uint32_t x_frame;
    std::uint32_t y_frame;
};
static_assert(sizeof(PlayerVertex) == 8);

// The player as one sprite cut from a sheet of equal frames that face right, mirrored when
// the player faces left, in the frame that its animation shows. The sprite is drawn at one
// window pixel per sheet pixel of the program's sheet, so that its body lies over the body
// of the player in the world.
class PlayerLayer {
public:
    static constexpr const char* SHEET_FILE = "sprites/player-alt1.png";
    static constexpr std::uint32_t SHEET_COLUMNS = 10;
    static constexpr std::uint32_t SHEET_ROWS = 6;
    // A frame's side on the window, in pixels.
    static constexpr float FRAME_PIXELS = 128.0f;
    // Where the body's top-left corner lies in a frame, in pixels.
    static constexpr float BODY_LEFT = 40.0f;
    static constexpr float BODY_TOP = 34.0f;

    // Loads the sheet and builds the pipeline; the viewport is the context's window size. A
    // sheet that cannot be loaded stops the program with "Could not load texture file " and
    // its path. A sheet of another size than the program's is cut into the same 10 x 6
    // frames and each frame is still drawn 128 pixels wide and high.
    explicit PlayerLayer(const LayerContext& context, const std::string& sheet_file = SHEET_FILE);

    // Once per tick, after the body's step: picks the animation and advances it.
    void update_animation(const engine::Player& player);

    // Records the sprite with the body's top-left corner at screen_position.
    void draw(const DrawContext& draw) const;

    // The window's size; the renderer sets it anew after every swapchain recreation.
    Viewport viewport;
    // The top-left corner of the player's body in window pixels, set for every frame.
    ScreenPosition screen_position;
    PlayerAnimation animation;

private:
    std::shared_ptr<gpu::GraphicsPipeline> pipeline;
    // Holds the sampler and the sheet.
    std::shared_ptr<gpu::DescriptorSet> descriptor_set;
};

}  // namespace quarnelis::renderer_vulkan
