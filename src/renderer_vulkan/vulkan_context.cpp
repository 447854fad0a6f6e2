/*
 * Creates the SDL window and the Vulkan instance, surface, device, swapchain and render targets,
 * and carries out each frame's acquire, record, submit and present for the main loop. The
 * constructor goes in a fixed order: SDL, window, instance with SDL's extensions, surface, device
 * choice, swapchain, allocators, the two render passes, the mask target, the render layers, then
 * framebuffers and one recorded main-pass command buffer per swapchain image. A frame calls
 * acquire_next_image, which stores the acquire semaphore, then submit_and_present, which consumes
 * it. recreate_swapchain rebuilds the window-sized parts. Futures of frames not handed back are
 * held until their GPU work signals.
 */
#include "renderer_vulkan/vulkan_context.hpp"

#include "engine/fatal.hpp"
#include "engine/print_line.hpp"
#include "renderer_vulkan/device_selection.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/gpu_future.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/instance.hpp"
#include "renderer_vulkan/gpu/memory_allocator.hpp"
#include "renderer_vulkan/gpu/raii.hpp"
#include "renderer_vulkan/gpu/render_pass.hpp"
#include "renderer_vulkan/gpu/swapchain.hpp"
#include "renderer_vulkan/layers/render_layers.hpp"
#include "renderer_vulkan/swapchain_settings.hpp"

#include <SDL.h>
#include <SDL_vulkan.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>

namespace quarnelis::renderer_vulkan {

namespace {

// The future handed to the main loop.
class FrameWork final : public FrameFuture::Work {
public:
    // Forwards the main loop's polling and cleanup to the GPU future it owns.
    explicit FrameWork(std::unique_ptr<gpu::GpuFuture> future) : future(std::move(future)) {}
    bool is_signalled() override { return future->is_signalled(); }
    void cleanup_finished() override { future->cleanup_finished(); }

private:
    std::unique_ptr<gpu::GpuFuture> future;
};

// The doubled braces are fmt escapes that print literal braces.
std::string describe(const vk::SurfaceCapabilitiesKHR& c) {
    return fmt::format(
        "SurfaceCapabilities {{ min_image_count: {}, max_image_count: {}, current_extent: [{}, "
        "{}], min_image_extent: [{}, {}], max_image_extent: [{}, {}], max_image_array_layers: "
        "{}, supported_transforms: {}, current_transform: {}, supported_composite_alpha: {}, "
        "supported_usage_flags: {} }}",
        c.minImageCount, c.maxImageCount, c.currentExtent.width, c.currentExtent.height,
        c.minImageExtent.width, c.minImageExtent.height, c.maxImageExtent.width,
        c.maxImageExtent.height, c.maxImageArrayLayers, vk::to_string(c.supportedTransforms),
        vk::to_string(c.currentTransform), vk::to_string(c.supportedCompositeAlpha),
        vk::to_string(c.supportedUsageFlags));
}

// The first entry gets no separator, so two formats print as "[(A, B), (C, D)]".
std::string describe(const std::vector<vk::SurfaceFormatKHR>& formats) {
    std::string text = "[";
    for (std::size_t i = 0; i < formats.size(); ++i) {
        text += fmt::format("{}({}, {})", i == 0 ? "" : ", ", vk::to_string(formats[i].format),
                            vk::to_string(formats[i].colorSpace));
    }
    return text + "]";
}

// Gathers what select_physical_device chooses from: the device type, geometry-shader support, the
// swapchain extension, and per queue family its graphics and present support. Entry i of
// queue_families is family i.
DeviceCandidate describe_candidate(const vk::raii::PhysicalDevice& device, VkSurfaceKHR surface) {
    DeviceCandidate candidate;
    candidate.type = static_cast<VkPhysicalDeviceType>(device.getProperties().deviceType);
    candidate.geometry_shader = device.getFeatures().geometryShader == VK_TRUE;
    for (const auto& extension : device.enumerateDeviceExtensionProperties()) {
        if (std::string_view(extension.extensionName.data()) == VK_KHR_SWAPCHAIN_EXTENSION_NAME) {
            candidate.has_swapchain = true;
        }
    }
    const auto families = device.getQueueFamilyProperties();
    for (std::uint32_t i = 0; i < families.size(); ++i) {
        QueueFamilySupport support;
        support.graphics = static_cast<bool>(families[i].queueFlags & vk::QueueFlagBits::eGraphics);
        // A failed present query marks that family as unable to present instead of stopping the
        // program.
        try {
            support.present = device.getSurfaceSupportKHR(i, surface) == VK_TRUE;
        } catch (const vk::SystemError&) {
            support.present = false;
        }
        candidate.queue_families.push_back(support);
    }
    return candidate;
}

}  // namespace

// Flags 0 starts SDL itself; any other value starts just those subsystems. The destructor undoes
// whichever call was made.
SdlSubsystem::SdlSubsystem(unsigned flags) : flags(flags) {
    const int result = flags == 0 ? SDL_Init(0) : SDL_InitSubSystem(flags);
    if (result != 0) {
        // {:#x} prints the flags in hex with a 0x prefix.
        fatal("Could not start SDL ({:#x}): {}", flags, SDL_GetError());
    }
}

SdlSubsystem::~SdlSubsystem() {
    if (flags == 0) {
        SDL_Quit();
    } else {
        SDL_QuitSubSystem(flags);
    }
}

void VulkanContext::WindowDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}

VulkanContext::VulkanContext(std::uint8_t quality)
    : sdl(0), events(SDL_INIT_EVENTS), video(SDL_INIT_VIDEO) {
    // The window is fullscreen at the desktop's resolution, so 800 x 600 applies only outside
    // fullscreen. Input grabbing keeps the mouse inside the window.
    window_.reset(SDL_CreateWindow("Quarnelis", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   800, 600,
                                   SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_INPUT_GRABBED |
                                       SDL_WINDOW_VULKAN | SDL_WINDOW_RESIZABLE));
    if (!window_) {
        fatal("Could not create the window: {}", SDL_GetError());
    }

    // The first call only reports the count; the second fills a vector of that size.
    unsigned extension_count = 0;
    if (SDL_Vulkan_GetInstanceExtensions(window_.get(), &extension_count, nullptr) != SDL_TRUE) {
        fatal("Could not get the Vulkan instance extensions: {}", SDL_GetError());
    }
    std::vector<const char*> extension_names(extension_count);
    if (SDL_Vulkan_GetInstanceExtensions(window_.get(), &extension_count, extension_names.data()) !=
        SDL_TRUE) {
        fatal("Could not get the Vulkan instance extensions: {}", SDL_GetError());
    }
    // The instance is created with the extensions SDL needs for a window surface, so the surface
    // creation below can succeed.
    instance = std::make_shared<gpu::Instance>(gpu::InstanceInfo{
        .application_name = "test",
        .extensions = std::vector<std::string>(extension_names.begin(), extension_names.end())});
    spdlog::info("Layers available:");
    for (const auto& layer : instance->available_layers()) {
        spdlog::info(" - {}", layer);
    }

    // The raw handle is kept for the device and surface queries below, and the wrapper is what the
    // swapchain gets.
    VkSurfaceKHR raw_surface = VK_NULL_HANDLE;
    if (SDL_Vulkan_CreateSurface(window_.get(), static_cast<VkInstance>(*instance->raii()),
                                 &raw_surface) != SDL_TRUE) {
        fatal("Could not create the window surface: {}", SDL_GetError());
    }
    surface = std::make_shared<gpu::Surface>(instance, raw_surface);

    // physical_devices and candidates are filled in the same order, so choice.index picks the same
    // device in both.
    std::vector<vk::raii::PhysicalDevice> physical_devices;
    std::vector<DeviceCandidate> candidates;
    try {
        physical_devices = instance->raii().enumeratePhysicalDevices();
        for (const auto& physical : physical_devices) {
            candidates.push_back(describe_candidate(physical, raw_surface));
        }
    } catch (const vk::SystemError& error) {
        fatal("Could not enumerate the physical devices: {}", error.what());
    }
    const DeviceChoice choice = select_physical_device(candidates);
    const auto& physical = physical_devices[choice.index];
    spdlog::info("Using device: {} (type: {})", physical.getProperties().deviceName.data(),
                 device_type_name(candidates[choice.index].type));

    // The device enables the swapchain extension, which each candidate's has_swapchain recorded.
    device_ = std::make_shared<gpu::Device>(
        instance, physical,
        gpu::DeviceInfo{.queue_family = choice.queue_family,
                        .queue_priority = 0.5f,
                        .extensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME}});

    vk::SurfaceCapabilitiesKHR capabilities;
    try {
        capabilities = physical.getSurfaceCapabilitiesKHR(raw_surface);
    } catch (const vk::SystemError& error) {
        fatal("Could not get the surface capabilities: {}", error.what());
    }
    spdlog::info("Surface Capabilities: {}", describe(capabilities));
    std::vector<vk::SurfaceFormatKHR> formats;
    try {
        formats = physical.getSurfaceFormatsKHR(raw_surface);
    } catch (const vk::SystemError&) {
        fatal("Could not get surface formats");
    }
    spdlog::info("Supported Formats: {}", describe(formats));

    // swapchain_settings takes the plain C types, so the formats are converted first.
    std::vector<VkSurfaceFormatKHR> raw_formats(formats.begin(), formats.end());
    swapchain = gpu::Swapchain::create(
        device_, surface,
        swapchain_settings(static_cast<VkSurfaceCapabilitiesKHR>(capabilities), raw_formats));

    memory_allocator = std::make_unique<gpu::MemoryAllocator>(device_);
    // The size the mask target, the layers and the first recording are built for, read from the
    // window rather than the swapchain.
    built_size_ = window_size();
    command_buffer_allocator = std::make_unique<gpu::CommandBufferAllocator>(device_);
    descriptor_set_allocator = std::make_unique<gpu::DescriptorSetAllocator>(device_);

    // The presented pass starts from nothing and ends ready for the present; the mask pass,
    // compatible with it, ends ready to be sampled.
    const VkFormat format = swapchain->info().format;
    render_pass_ = std::make_shared<gpu::RenderPass>(
        device_, gpu::RenderPassInfo{.format = format,
                                     .load_op = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                     .initial_layout = VK_IMAGE_LAYOUT_UNDEFINED,
                                     .final_layout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR});
    mask_render_pass_ = std::make_shared<gpu::RenderPass>(
        device_, gpu::RenderPassInfo{.format = format,
                                     .load_op = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                     .initial_layout = VK_IMAGE_LAYOUT_UNDEFINED,
                                     .final_layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL});
    // The mask image serves both as the mask pass's attachment and, through a view, as an input
    // the layers read.
    std::tie(mask_image_, mask_framebuffer) =
        create_mask_target(*memory_allocator, built_size_, mask_render_pass_);
    layers_ = std::make_unique<RenderLayers>(layer_context(built_size_), quality,
                                             std::make_shared<gpu::ImageView>(mask_image_));

    // Recording asks the layers to draw, so it comes after them. Each swapchain image gets one
    // command buffer, stored at its index.
    framebuffers = create_framebuffers(swapchain->images(), render_pass_);
    record_all_command_buffers(static_cast<float>(built_size_.width),
                               static_cast<float>(built_size_.height));
    const auto initialised = image_layouts_initialised();
    for (std::size_t i = 0; i < initialised.size(); ++i) {
        print_line("[{}]: {}", i, initialised[i]);
    }
}

// Waits for the GPU so no queued work still uses resources the members free on destruction.
VulkanContext::~VulkanContext() {
    if (device_) {
        device_->wait_idle();
    }
}

// Width and height come from the given size, not from the window's current size.
LayerContext VulkanContext::layer_context(WindowSize size) {
    return LayerContext{.device = device_,
                        .memory_allocator = *memory_allocator,
                        .command_buffer_allocator = *command_buffer_allocator,
                        .descriptor_set_allocator = *descriptor_set_allocator,
                        .render_pass = render_pass_,
                        .width = static_cast<float>(size.width),
                        .height = static_cast<float>(size.height)};
}

// SDL reports ints; a negative value is clamped to 0 before the unsigned cast, so it cannot wrap
// to a huge size.
WindowSize VulkanContext::window_size() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    return {static_cast<std::uint32_t>(std::max(width, 0)),
            static_cast<std::uint32_t>(std::max(height, 0))};
}

// A refused extent or a failure returns before any assignment, leaving the current swapchain,
// framebuffers and mask in place. On success, command_buffers is only resized to the new image
// count: new slots are empty and old ones still target old framebuffers. Each image's main pass
// must be recorded again before it is submitted.
FrameBackend::Recreation VulkanContext::recreate_swapchain(WindowSize size) {
    auto recreated = swapchain->recreate({size.width, size.height});
    if (recreated.extent_refused) {
        return {.status = Recreation::Status::ExtentRefused, .error = {}};
    }
    if (!recreated.swapchain) {
        return {.status = Recreation::Status::Failed, .error = recreated.error};
    }
    // The old swapchain, its framebuffers and the old mask stay alive for as long as a
    // command buffer or an unfinished frame holds them.
    swapchain = std::move(recreated.swapchain);
    framebuffers = create_framebuffers(swapchain->images(), render_pass_);
    std::tie(mask_image_, mask_framebuffer) =
        create_mask_target(*memory_allocator, size, mask_render_pass_);
    layers_->resize(layer_context(size), std::make_shared<gpu::ImageView>(mask_image_));
    command_buffers.resize(framebuffers.size());
    return {.status = Recreation::Status::Done, .error = {}};
}

void VulkanContext::record_all_command_buffers(float width, float height) {
    command_buffers.clear();
    for (const auto& framebuffer : framebuffers) {
        command_buffers.push_back(record_main_pass(framebuffer, width, height));
    }
}

std::vector<bool> VulkanContext::image_layouts_initialised() const {
    std::vector<bool> initialised;
    for (std::uint32_t i = 0; i < swapchain->images().size(); ++i) {
        initialised.push_back(swapchain->image_initialised(i));
    }
    return initialised;
}

void VulkanContext::drop_finished_frames() {
    // Dropping a signalled frame releases the last references to what that frame kept alive.
    std::erase_if(unreturned_frames, [](const auto& frame) { return frame->is_signalled(); });
}

// Each acquire creates a new semaphore, stored only when an image was acquired. On OutOfDate or
// Failed the new one is discarded and acquire_semaphore is left unchanged. Suboptimal still
// returns a usable image.
FrameBackend::Acquisition VulkanContext::acquire_next_image() {
    drop_finished_frames();
    auto semaphore = std::make_shared<gpu::Semaphore>(device_);
    const auto acquired = swapchain->acquire_next_image(*semaphore);
    switch (acquired.status) {
    case gpu::Swapchain::Status::Success:
        acquire_semaphore = std::move(semaphore);
        return {.status = Acquisition::Status::Success,
                .image_index = acquired.image_index,
                .error = {}};
    case gpu::Swapchain::Status::Suboptimal:
        acquire_semaphore = std::move(semaphore);
        return {.status = Acquisition::Status::Suboptimal,
                .image_index = acquired.image_index,
                .error = {}};
    case gpu::Swapchain::Status::OutOfDate:
        return {.status = Acquisition::Status::OutOfDate, .image_index = 0, .error = {}};
    case gpu::Swapchain::Status::Failed:
        break;
    }
    return {.status = Acquisition::Status::Failed, .image_index = 0, .error = acquired.error};
}

void VulkanContext::prepare(const RenderView& view, const WorldMaps& world, float player_x,
                            float player_y) {
    layers_->prepare(view, world, {player_x, player_y});
}

// Records and submits the mask pass, then blocks until the GPU finishes, so the mask is complete
// before anything samples it. Unlike the main pass, it is recorded anew on every call.
void VulkanContext::run_mask_pass(float width, float height) {
    gpu::CommandBufferBuilder builder(*command_buffer_allocator);
    builder.begin_render_pass(mask_framebuffer, MASK_PASS_CLEAR);
    layers_->draw_mask(DrawContext{*memory_allocator, width, height, builder});
    builder.end_render_pass();
    gpu::GpuFuture::submit(builder.build())->wait();
}

std::shared_ptr<gpu::CommandBuffer> VulkanContext::record_main_pass(
    const std::shared_ptr<gpu::Framebuffer>& framebuffer, float width, float height) {
    gpu::CommandBufferBuilder builder(*command_buffer_allocator);
    builder.begin_render_pass(framebuffer, MAIN_PASS_CLEAR);
    layers_->draw_main(DrawContext{*memory_allocator, width, height, builder});
    builder.end_render_pass();
    return builder.build();
}

// Replaces one image's buffer and drops this context's reference to the previous one.
void VulkanContext::record_main_pass(std::uint32_t image_index, float width, float height) {
    command_buffers[image_index] = record_main_pass(framebuffers[image_index], width, height);
}

// The submission waits on the acquire semaphore only at colour-attachment output, so earlier
// stages can run before the image is ready. Moving the semaphore out leaves acquire_semaphore
// empty until the next successful acquire.
FrameBackend::Submission VulkanContext::submit_and_present(std::uint32_t image_index) {
    const auto& render_finished = swapchain->render_finished(image_index);
    auto future = gpu::GpuFuture::submit(
        command_buffers[image_index],
        {gpu::SemaphoreWait{.semaphore = std::move(acquire_semaphore),
                            .stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT}},
        {render_finished});
    swapchain->mark_initialised(image_index);
    // Keeps this swapchain alive until the frame's work finishes, even if recreate_swapchain
    // replaces it meanwhile.
    future->keep_alive(swapchain);

    const auto presented = swapchain->present(image_index, *render_finished);
    // Success and Suboptimal hand the future to the main loop. Any other outcome keeps it in
    // unreturned_frames, so the frame's resources outlive its GPU work.
    switch (presented.status) {
    case gpu::Swapchain::Status::Success:
    case gpu::Swapchain::Status::Suboptimal:
        return Submission{.status = Submission::Status::Flushed,
                          .future = FrameFuture(std::make_unique<FrameWork>(std::move(future))),
                          .error = {}};
    case gpu::Swapchain::Status::OutOfDate:
        unreturned_frames.push_back(std::move(future));
        return Submission{.status = Submission::Status::OutOfDate, .future = {}, .error = {}};
    case gpu::Swapchain::Status::Failed:
        break;
    }
    unreturned_frames.push_back(std::move(future));
    return Submission{.status = Submission::Status::Failed, .future = {}, .error = presented.error};
}

std::vector<std::shared_ptr<gpu::Framebuffer>> create_framebuffers(
    const std::vector<std::shared_ptr<gpu::Image>>& images,
    const std::shared_ptr<gpu::RenderPass>& render_pass) {
    // Framebuffers follow the image order, so an acquired image index selects its framebuffer.
    std::vector<std::shared_ptr<gpu::Framebuffer>> framebuffers;
    for (const auto& image : images) {
        framebuffers.push_back(std::make_shared<gpu::Framebuffer>(
            render_pass, std::make_shared<gpu::ImageView>(image)));
    }
    return framebuffers;
}

std::pair<std::shared_ptr<gpu::Image>, std::shared_ptr<gpu::Framebuffer>> create_mask_target(
    gpu::MemoryAllocator& allocator, WindowSize size,
    const std::shared_ptr<gpu::RenderPass>& render_pass) {
    // The image takes the render pass's format, so the framebuffer matches the pass it is used
    // with.
    auto image = std::make_shared<gpu::Image>(
        allocator,
        gpu::ImageInfo{.extent = {size.width, size.height},
                       .format = render_pass->info().format,
                       // Copied from by read-back tests.
                       .usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                                VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                       .mip_levels = 1,
                       .array_layers = 1});
    auto framebuffer =
        std::make_shared<gpu::Framebuffer>(render_pass, std::make_shared<gpu::ImageView>(image));
    return {std::move(image), std::move(framebuffer)};
}

std::unique_ptr<FrameBackend> make_vulkan_backend(std::uint8_t quality) {
    return std::make_unique<VulkanContext>(quality);
}

}  // namespace quarnelis::renderer_vulkan
