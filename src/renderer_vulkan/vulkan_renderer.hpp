#pragma once

#include "engine/world_material_position.hpp"
#include "engine/perf.hpp"

#include <cstdint>
#include <memory>
#include <optional>

struct SDL_Window;

namespace quarnelis::renderer_vulkan {

class FrameBackend;
class RenderLayers;
struct WorldMaps;

// The GPU work of one submitted frame. It keeps everything that frame uses alive until
// the frame's fence has signalled; the main loop asks it before it asks for the next frame.
class FrameFuture {
public:
    // What the future waits on: a fence in the real renderer, a stand-in in tests.
    class Work {
    public:
        virtual ~Work() = default;
        virtual bool is_signalled() = 0;
        virtual void cleanup_finished() = 0;
    };

    explicit FrameFuture(std::unique_ptr<Work> work);
    FrameFuture(FrameFuture&&) noexcept;
    FrameFuture& operator=(FrameFuture&&) noexcept;
    ~FrameFuture();

    // Queries the fence; a failed query stops the program.
    bool is_signalled();
    // Releases what the GPU has finished with.
    void cleanup_finished();

private:
    std::unique_ptr<Work> work;
};

// Owns SDL's window and the whole Vulkan context, and draws one frame per render call.
class VulkanRenderer {
public:
    // Opens the window, sets up Vulkan and builds the layers; every failure stops the
    // program. `quality` (0 to 2) sets the light map's resolution; another value stops the
    // program before anything is opened.
    explicit VulkanRenderer(std::uint8_t quality);
    // A renderer over another back end (tests drive the frame logic with a fake).
    explicit VulkanRenderer(std::unique_ptr<FrameBackend> backend);
    VulkanRenderer(const VulkanRenderer&) = delete;
    VulkanRenderer& operator=(const VulkanRenderer&) = delete;
    ~VulkanRenderer();

    SDL_Window* window() const;
    // The layers of the picture, for the state that changes between frames.
    RenderLayers& layers();

    // Draws one frame of the world's maps, which stay borrowed for the call. Empty when no
    // frame was submitted (size-0 window, swapchain being recreated, failed submission). The
    // player position is its body's top-left corner in window pixels; the camera is the world
    // position in pixels of the window's top-left corner.
    std::optional<FrameFuture> render(const WorldMaps& world, float player_x, float player_y,
                                      engine::WorldPosition camera);

    // Set by the main loop when the window changed size.
    bool window_resized = false;
    // Set by a frame that found the swapchain out of date or suboptimal.
    bool recreate_swapchain = false;

    engine::PerfCounter obtain_image_counter{"Obtain Image"};
    engine::PerfCounter update_framebuffer_counter{"Update Framebuffer"};
    engine::PerfCounter buffer_execution_counter{"Buffer Execution"};

private:
    std::unique_ptr<FrameBackend> backend;
};

}  // namespace quarnelis::renderer_vulkan
