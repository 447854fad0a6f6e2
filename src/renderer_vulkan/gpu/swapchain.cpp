/*
 * Wraps the window surface and the swapchain, turning Vulkan results and exceptions into a Status
 * and an error name. The swapchain handle sits in a shared core that every swapchain Image also
 * holds, so the handle stays alive while any image is still referenced. A constructed swapchain
 * has one Image, one render-finished semaphore and one false "initialised" flag per swapchain
 * image. recreate() checks the extent against the surface's current limits, then builds a new
 * swapchain that passes the current handle as the old one.
 */
#include "renderer_vulkan/gpu/swapchain.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/gpu_future.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/instance.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <limits>

namespace quarnelis::renderer_vulkan::gpu {

Surface::Surface(std::shared_ptr<Instance> instance, VkSurfaceKHR surface)
    : instance(std::move(instance)),
      surface(std::make_unique<vk::raii::SurfaceKHR>(this->instance->raii(), surface)) {}

Surface::~Surface() = default;

VkSurfaceKHR Surface::handle() const { return static_cast<VkSurfaceKHR>(**surface); }

// The swapchain handle, kept by the swapchain and by each of its images.
class SwapchainCore {
public:
    // Device and surface are declared before the handle, so the handle is destroyed before the
    // objects it was created from.
    SwapchainCore(std::shared_ptr<Device> device, std::shared_ptr<Surface> surface,
                  const vk::SwapchainCreateInfoKHR& create_info)
        : device(std::move(device)),
          surface(std::move(surface)),
          swapchain(this->device->raii(), create_info) {}

    std::shared_ptr<Device> device;
    std::shared_ptr<Surface> surface;
    vk::raii::SwapchainKHR swapchain;
};

Swapchain::Swapchain(std::shared_ptr<Device> device, std::shared_ptr<Surface> surface,
                     const SwapchainInfo& info, const Swapchain* old)
    : info_(info) {
    // One array layer and exclusive sharing with no queue family list; a non-null old handle is
    // retired by this creation.
    const vk::SwapchainCreateInfoKHR create_info(
        {}, surface->handle(), info.min_image_count, vk::Format(info.format),
        vk::ColorSpaceKHR(info.color_space), vk::Extent2D(info.extent.width, info.extent.height), 1,
        vk::ImageUsageFlags(info.usage), vk::SharingMode::eExclusive, {},
        vk::SurfaceTransformFlagBitsKHR(info.pre_transform),
        vk::CompositeAlphaFlagBitsKHR(info.composite_alpha), vk::PresentModeKHR(info.present_mode),
        info.clipped ? VK_TRUE : VK_FALSE, old ? *old->core->swapchain : vk::SwapchainKHR());
    core = std::make_shared<SwapchainCore>(device, std::move(surface), create_info);

    const ImageInfo image_info{.extent = info.extent,
                               .format = info.format,
                               .usage = info.usage,
                               .mip_levels = 1,
                               .array_layers = 1};
    // Each Image receives the core, so the swapchain handle lives on for as long as any image
    // does.
    for (const auto image : core->swapchain.getImages()) {
        images_.push_back(
            std::make_shared<Image>(device, static_cast<VkImage>(image), image_info, core));
        render_finished_.push_back(std::make_shared<Semaphore>(device));
    }
    // An image's layout is undefined until a frame has been submitted for it.
    initialised.assign(images_.size(), false);
}

Swapchain::~Swapchain() = default;

std::shared_ptr<Swapchain> Swapchain::create(std::shared_ptr<Device> device,
                                             std::shared_ptr<Surface> surface,
                                             const SwapchainInfo& info) {
    try {
        return std::shared_ptr<Swapchain>(
            new Swapchain(std::move(device), std::move(surface), info, nullptr));
    } catch (const vk::SystemError&) {
        fatal("Could not create swapchain");
    }
}

Swapchain::Recreated Swapchain::recreate(VkExtent2D extent) const {
    const auto& device = core->device;
    try {
        const auto capabilities =
            device->physical_device().getSurfaceCapabilitiesKHR(core->surface->handle());
        const auto& min = capabilities.minImageExtent;
        const auto& max = capabilities.maxImageExtent;
        // The limits are queried now because they can change; for example, an extent of 0 × 600
        // against a minimum of 1 × 1 is refused without creating anything.
        if (extent.width < min.width || extent.height < min.height || extent.width > max.width ||
            extent.height > max.height) {
            return {.swapchain = nullptr, .extent_refused = true, .error = {}};
        }
        // Same settings and a new extent; this object stays usable, and the new one names it as
        // the old swapchain.
        auto info = info_;
        info.extent = extent;
        return {.swapchain =
                    std::shared_ptr<Swapchain>(new Swapchain(device, core->surface, info, this)),
                .extent_refused = false,
                .error = {}};
    } catch (const vk::SystemError& error) {
        return {.swapchain = nullptr,
                .extent_refused = false,
                .error = result_name(static_cast<vk::Result>(error.code().value()))};
    }
}

Swapchain::Acquired Swapchain::acquire_next_image(const Semaphore& signal) {
    try {
        // The maximum timeout means waiting without a time-out; a suboptimal image is still
        // returned with its index.
        const auto [result, index] = core->swapchain.acquireNextImage(
            std::numeric_limits<std::uint64_t>::max(), signal.handle());
        switch (result) {
        case vk::Result::eSuccess:
            return {.status = Status::Success, .image_index = index, .error = {}};
        case vk::Result::eSuboptimalKHR:
            return {.status = Status::Suboptimal, .image_index = index, .error = {}};
        default:
            // Results that do not throw, such as a time-out or not-ready, count as Failed.
            return {.status = Status::Failed, .image_index = 0, .error = result_name(result)};
        }
    } catch (const vk::OutOfDateKHRError&) {
        return {.status = Status::OutOfDate, .image_index = 0, .error = {}};
    } catch (const vk::SystemError& error) {
        return {.status = Status::Failed,
                .image_index = 0,
                .error = result_name(static_cast<vk::Result>(error.code().value()))};
    }
}

Swapchain::Presented Swapchain::present(std::uint32_t index, const Semaphore& wait) {
    const vk::Semaphore wait_handle(wait.handle());
    const vk::SwapchainKHR swapchain(*core->swapchain);
    try {
        // A suboptimal present has still been queued; any other result that does not throw counts
        // as Success.
        const auto result =
            core->device->queue().presentKHR(vk::PresentInfoKHR(wait_handle, swapchain, index));
        return {
            .status = result == vk::Result::eSuboptimalKHR ? Status::Suboptimal : Status::Success,
            .error = {}};
    } catch (const vk::OutOfDateKHRError&) {
        return {.status = Status::OutOfDate, .error = {}};
    } catch (const vk::SystemError& error) {
        return {.status = Status::Failed,
                .error = result_name(static_cast<vk::Result>(error.code().value()))};
    }
}

}  // namespace quarnelis::renderer_vulkan::gpu
