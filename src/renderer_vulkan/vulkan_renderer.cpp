/*
 * Drives one frame through a FrameBackend, either the Vulkan context or a test fake, and wraps the
 * frame's GPU work in a FrameFuture. render keeps a fixed order: skip a window with no area,
 * recreate the swapchain when a flag asks for it, acquire an image, prepare the layers for the
 * view, run the mask pass, record the main pass into the acquired image, then submit and present.
 * The recreate_swapchain and window_resized flags carry state between calls, so a frame that finds
 * the swapchain stale returns nothing and leaves the repair to the next call.
 */
#include "renderer_vulkan/vulkan_renderer.hpp"

#include "engine/fatal.hpp"
#include "engine/print_line.hpp"
#include "renderer_vulkan/chunk_render_utils.hpp"
#include "renderer_vulkan/frame_backend.hpp"
#include "renderer_vulkan/layers/grid_rows.hpp"

#include <spdlog/spdlog.h>

namespace quarnelis::renderer_vulkan {

FrameFuture::FrameFuture(std::unique_ptr<Work> work) : work(std::move(work)) {}
FrameFuture::FrameFuture(FrameFuture&&) noexcept = default;
FrameFuture& FrameFuture::operator=(FrameFuture&&) noexcept = default;
FrameFuture::~FrameFuture() = default;

bool FrameFuture::is_signalled() { return work->is_signalled(); }

void FrameFuture::cleanup_finished() { work->cleanup_finished(); }

namespace {

constexpr std::uint8_t HIGHEST_QUALITY = 2;
// The view reaches this many tiles past each edge of the window.
constexpr std::uint64_t VIEW_MARGIN_TILES = 2;

// Runs before make_vulkan_backend, so a quality of 3 or more stops the program before any window
// or Vulkan object exists.
std::uint8_t checked_quality(std::uint8_t quality) {
    if (quality > HIGHEST_QUALITY) {
        fatal("quality is 0, 1 or 2, not {}", quality);
    }
    return quality;
}

}  // namespace

VulkanRenderer::VulkanRenderer(std::uint8_t quality)
    : VulkanRenderer(make_vulkan_backend(checked_quality(quality))) {}

VulkanRenderer::VulkanRenderer(std::unique_ptr<FrameBackend> backend)
    : backend(std::move(backend)) {}

VulkanRenderer::~VulkanRenderer() = default;

SDL_Window* VulkanRenderer::window() const { return backend->window(); }

RenderLayers& VulkanRenderer::layers() { return backend->layers(); }

std::optional<FrameFuture> VulkanRenderer::render(const WorldMaps& world, float player_x,
                                                  float player_y, engine::WorldPosition camera) {
    // A window with zero area returns here before either flag is touched, so a pending recreation
    // waits until the window has area again.
    const WindowSize size = backend->window_size();
    if (size.width == 0 || size.height == 0) {
        return std::nullopt;
    }
    const float width = static_cast<float>(size.width);
    const float height = static_cast<float>(size.height);

    // recreate_swapchain is cleared before the attempt, but window_resized is cleared only once
    // recreation is Done, so a refused extent keeps a resize pending.
    if (recreate_swapchain || window_resized) {
        recreate_swapchain = false;
        const WindowSize new_size = backend->window_size();
        const auto recreation = backend->recreate_swapchain(new_size);
        switch (recreation.status) {
        case FrameBackend::Recreation::Status::Done:
            break;
        case FrameBackend::Recreation::Status::ExtentRefused:
            // A pending resize is tried again by the next frame.
            return std::nullopt;
        case FrameBackend::Recreation::Status::Failed:
            fatal("Failed to recreate swapchain: {}", recreation.error);
        }
        spdlog::info("Resolution is now: [{}, {}]", new_size.width, new_size.height);
        const std::uint32_t tiles_x = tiles_across(static_cast<float>(new_size.width));
        const std::uint32_t tiles_y = tiles_across(static_cast<float>(new_size.height));
        print_line("{}, {}", tiles_x, tiles_y);
        // Only a resize re-records every command buffer at the new size; a recreation caused by an
        // out-of-date or suboptimal swapchain leaves them as they are.
        if (window_resized) {
            window_resized = false;
            backend->record_all_command_buffers(static_cast<float>(new_size.width),
                                                static_cast<float>(new_size.height));
            print_line("Resized to: {}, {}", tiles_x, tiles_y);
        }
        const auto initialised = backend->image_layouts_initialised();
        for (std::size_t i = 0; i < initialised.size(); ++i) {
            print_line("[{}]: {}", i, initialised[i]);
        }
    }

    obtain_image_counter.start();
    const auto acquired = backend->acquire_next_image();
    switch (acquired.status) {
    case FrameBackend::Acquisition::Status::Success:
    case FrameBackend::Acquisition::Status::Suboptimal:
        break;
    // Nothing is drawn or submitted for this frame; the next call recreates the swapchain before
    // it acquires again.
    case FrameBackend::Acquisition::Status::OutOfDate:
        recreate_swapchain = true;
        return std::nullopt;
    case FrameBackend::Acquisition::Status::Failed:
        fatal("Failed to acquire next image: {}", acquired.error);
    }
    obtain_image_counter.stop();

    const WindowSize view_size = backend->window_size();
    const RenderView view = split_into_chunk_rects(camera.x, camera.y, view_size.width,
                                                   view_size.height, VIEW_MARGIN_TILES);
    backend->prepare(view, world, player_x, player_y);

    backend->run_mask_pass(width, height);

    update_framebuffer_counter.start();
    backend->record_main_pass(acquired.image_index, width, height);
    update_framebuffer_counter.stop();
    // A suboptimal image is still drawn and presented this frame; the swapchain is only rebuilt on
    // the next call.
    if (acquired.status == FrameBackend::Acquisition::Status::Suboptimal) {
        recreate_swapchain = true;
    }

    buffer_execution_counter.start();
    auto submission = backend->submit_and_present(acquired.image_index);
    buffer_execution_counter.stop();
    // Only Flushed hands back a future, which the caller keeps until it signals; a failed flush is
    // printed, not fatal, and the frame is dropped.
    switch (submission.status) {
    case FrameBackend::Submission::Status::Flushed:
        return std::move(submission.future);
    case FrameBackend::Submission::Status::OutOfDate:
        recreate_swapchain = true;
        return std::nullopt;
    case FrameBackend::Submission::Status::Failed:
        print_line("Failed to flush future: {}", submission.error);
        return std::nullopt;
    }
    // Reached only if the status holds a value outside its enumerators.
    fatal("Unknown submission status");
}

}  // namespace quarnelis::renderer_vulkan
