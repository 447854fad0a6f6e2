#pragma once

#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/layers/world_maps.hpp"
#include "renderer_vulkan/vulkan_renderer.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace quarnelis::renderer_vulkan {

class RenderLayers;

struct WindowSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The Vulkan work of a frame, apart from its control flow (VulkanRenderer::render), so
// that the flow can be driven by a fake in tests. The failures that the frame names are
// reported back; every other failure stops the program inside the back end.
class FrameBackend {
public:
    struct Recreation {
        enum class Status { Done, ExtentRefused, Failed };
        Status status = Status::Done;
        std::string error;  // the failure's name when Failed
    };
    struct Acquisition {
        enum class Status { Success, Suboptimal, OutOfDate, Failed };
        Status status = Status::Success;
        std::uint32_t image_index = 0;
        std::string error;  // the failure's name when Failed
    };
    struct Submission {
        enum class Status { Flushed, OutOfDate, Failed };
        Status status = Status::Flushed;
        std::optional<FrameFuture> future;  // set when Flushed
        std::string error;                  // the failure's name when Failed
    };

    virtual ~FrameBackend() = default;

    virtual SDL_Window* window() const = 0;
    virtual WindowSize window_size() const = 0;
    // The layers of the picture, for the state that changes between frames (the player's
    // animation, the editor panel's selection).
    virtual RenderLayers& layers() = 0;

    // A new swapchain of that extent with its framebuffers and mask target, and the layers
    // resized to it; refused when the surface does not support the extent. The per-image
    // command buffers follow the new image count.
    virtual Recreation recreate_swapchain(WindowSize size) = 0;
    // Records the main pass anew for every image of the swapchain.
    virtual void record_all_command_buffers(float width, float height) = 0;
    // Per image of the current swapchain, whether its layout has been initialised.
    virtual std::vector<bool> image_layouts_initialised() const = 0;

    // Waits without time-out for the next swapchain image.
    virtual Acquisition acquire_next_image() = 0;
    // The layers' data for the frame's view; the player's top-left corner in window pixels.
    virtual void prepare(const RenderView& view, const WorldMaps& world, float player_x,
                         float player_y) = 0;
    // Draws the material mask and waits for it.
    virtual void run_mask_pass(float width, float height) = 0;
    // Records the main pass for one image, replacing that image's command buffer.
    virtual void record_main_pass(std::uint32_t image_index, float width, float height) = 0;
    // Executes that command buffer, presents the image, and signals a fence after both.
    virtual Submission submit_and_present(std::uint32_t image_index) = 0;
};

// The back end on the real window and GPU (vulkan_context.cpp); `quality` (0 to 2) sets the
// light map's resolution.
std::unique_ptr<FrameBackend> make_vulkan_backend(std::uint8_t quality);

}  // namespace quarnelis::renderer_vulkan
