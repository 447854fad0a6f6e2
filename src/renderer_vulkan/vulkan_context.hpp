#pragma once

#include "renderer_vulkan/frame_backend.hpp"
#include "renderer_vulkan/layer_context.hpp"

#include <array>
#include <memory>
#include <utility>
#include <vector>

struct SDL_Window;

namespace quarnelis::renderer_vulkan {

class RenderLayers;

// What the main pass clears to, where nothing is drawn: dark grey.
inline constexpr std::array<float, 4> MAIN_PASS_CLEAR{0.1f, 0.1f, 0.1f, 1.0f};
// What the mask pass clears to: no material.
inline constexpr std::array<float, 4> MASK_PASS_CLEAR{0.0f, 0.0f, 0.0f, 0.0f};

namespace gpu {
class CommandBuffer;
class CommandBufferAllocator;
class DescriptorSetAllocator;
class Device;
class Framebuffer;
class GpuFuture;
class Image;
class Instance;
class MemoryAllocator;
class RenderPass;
class Semaphore;
class Surface;
class Swapchain;
}  // namespace gpu

// SDL's start-up and shut-down, as guards that the context holds first and drops last.
class SdlSubsystem {
public:
    // flags 0 starts SDL itself. Stops the program on failure.
    explicit SdlSubsystem(unsigned flags);
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;
    ~SdlSubsystem();

private:
    unsigned flags;
};

// The window and everything Vulkan that the frame uses: instance, surface, device and queue,
// swapchain, render passes, framebuffers, allocators, the material-mask target, the layers
// and one command buffer per swapchain image.
class VulkanContext final : public FrameBackend {
public:
    // Opens the window, sets Vulkan up and builds the layers with `quality` (0 to 2); every
    // failure stops the program.
    explicit VulkanContext(std::uint8_t quality);
    VulkanContext(const VulkanContext&) = delete;
    VulkanContext& operator=(const VulkanContext&) = delete;
    // Waits until the device is idle before anything is released.
    ~VulkanContext() override;

    SDL_Window* window() const override { return window_.get(); }
    WindowSize window_size() const override;
    Recreation recreate_swapchain(WindowSize size) override;
    void record_all_command_buffers(float width, float height) override;
    std::vector<bool> image_layouts_initialised() const override;
    Acquisition acquire_next_image() override;
    void prepare(const RenderView& view, const WorldMaps& world, float player_x,
                 float player_y) override;
    void run_mask_pass(float width, float height) override;
    void record_main_pass(std::uint32_t image_index, float width, float height) override;
    Submission submit_and_present(std::uint32_t image_index) override;

    // For building or resizing layers at the given window size.
    LayerContext layer_context(WindowSize size);
    // The window's size when the context was built.
    WindowSize built_size() const { return built_size_; }
    RenderLayers& layers() override { return *layers_; }

    const std::shared_ptr<gpu::Device>& device() const { return device_; }
    const std::shared_ptr<gpu::RenderPass>& render_pass() const { return render_pass_; }
    const std::shared_ptr<gpu::RenderPass>& mask_render_pass() const { return mask_render_pass_; }
    const std::shared_ptr<gpu::Image>& mask_image() const { return mask_image_; }

private:
    std::shared_ptr<gpu::CommandBuffer> record_main_pass(
        const std::shared_ptr<gpu::Framebuffer>& framebuffer, float width, float height);
    void drop_finished_frames();

    struct WindowDeleter {
        void operator()(SDL_Window* window) const;
    };

    // Released in reverse: the Vulkan objects, then the window, then SDL.
    SdlSubsystem sdl;
    SdlSubsystem events;
    SdlSubsystem video;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;

    std::shared_ptr<gpu::Instance> instance;
    std::shared_ptr<gpu::Surface> surface;
    std::shared_ptr<gpu::Device> device_;
    std::shared_ptr<gpu::Swapchain> swapchain;
    std::unique_ptr<gpu::MemoryAllocator> memory_allocator;
    std::unique_ptr<gpu::CommandBufferAllocator> command_buffer_allocator;
    std::unique_ptr<gpu::DescriptorSetAllocator> descriptor_set_allocator;
    std::shared_ptr<gpu::RenderPass> render_pass_;
    std::shared_ptr<gpu::RenderPass> mask_render_pass_;
    std::shared_ptr<gpu::Image> mask_image_;
    std::shared_ptr<gpu::Framebuffer> mask_framebuffer;
    std::vector<std::shared_ptr<gpu::Framebuffer>> framebuffers;
    std::vector<std::shared_ptr<gpu::CommandBuffer>> command_buffers;
    WindowSize built_size_;
    std::unique_ptr<RenderLayers> layers_;

    // The semaphore that the last acquired image signals.
    std::shared_ptr<gpu::Semaphore> acquire_semaphore;
    // Frames whose present failed: the loop never sees them, so they are kept here until
    // their fences signal.
    std::vector<std::unique_ptr<gpu::GpuFuture>> unreturned_frames;
};

// Framebuffer i draws into image i through a view of the whole image.
std::vector<std::shared_ptr<gpu::Framebuffer>> create_framebuffers(
    const std::vector<std::shared_ptr<gpu::Image>>& images,
    const std::shared_ptr<gpu::RenderPass>& render_pass);

// The material-mask target: an image of the window's size in the render pass's format
// (sampled and drawn into), and a framebuffer on `render_pass` with a view of it.
std::pair<std::shared_ptr<gpu::Image>, std::shared_ptr<gpu::Framebuffer>> create_mask_target(
    gpu::MemoryAllocator& allocator, WindowSize size,
    const std::shared_ptr<gpu::RenderPass>& render_pass);

}  // namespace quarnelis::renderer_vulkan
