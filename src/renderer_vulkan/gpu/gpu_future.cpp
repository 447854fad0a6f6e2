/*
 * Submits recorded command buffers to the device's queue and tracks completion with one fence per
 * submission. submit gathers the wait and signal semaphore handles and moves the semaphores and
 * the command buffer into a list of held objects. It returns a GpuFuture that owns a new
 * unsignalled fence. cleanup_finished releases the held objects once the fence reports done;
 * otherwise they stay until the destructor has waited.
 */
#include "renderer_vulkan/gpu/gpu_future.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <cstdint>
#include <limits>

namespace quarnelis::renderer_vulkan::gpu {

Semaphore::Semaphore(std::shared_ptr<Device> device) : device(std::move(device)) {
    try {
        semaphore =
            std::make_unique<vk::raii::Semaphore>(this->device->raii(), vk::SemaphoreCreateInfo());
    } catch (const vk::SystemError& error) {
        fatal("Could not create a semaphore: {}", error.what());
    }
}

Semaphore::~Semaphore() = default;

VkSemaphore Semaphore::handle() const { return static_cast<VkSemaphore>(**semaphore); }

GpuFuture::GpuFuture(std::shared_ptr<Device> device, std::unique_ptr<vk::raii::Fence> fence,
                     std::vector<std::shared_ptr<const void>> resources)
    : device(std::move(device)), fence(std::move(fence)), resources(std::move(resources)) {}

std::unique_ptr<GpuFuture> GpuFuture::submit(std::shared_ptr<CommandBuffer> commands,
                                             std::vector<SemaphoreWait> waits,
                                             std::vector<std::shared_ptr<Semaphore>> signals) {
    // The device is read here because the command buffer is moved into the held list below.
    auto device = commands->device();
    std::vector<vk::Semaphore> wait_handles;
    std::vector<vk::PipelineStageFlags> wait_stages;
    std::vector<vk::Semaphore> signal_handles;
    std::vector<std::shared_ptr<const void>> resources;
    // Each wait pairs its semaphore with the stage that waits on it, index for index.
    for (auto& wait : waits) {
        wait_handles.emplace_back(wait.semaphore->handle());
        wait_stages.emplace_back(wait.stage);
        resources.push_back(std::move(wait.semaphore));
    }
    for (auto& signal : signals) {
        signal_handles.emplace_back(signal->handle());
        resources.push_back(std::move(signal));
    }
    // The handle is taken first because `commands` is moved on the next line.
    const vk::CommandBuffer handle(commands->handle());
    resources.push_back(std::move(commands));

    try {
        // The fence is created unsignalled, so it signals only when this submission completes.
        auto fence = std::make_unique<vk::raii::Fence>(device->raii(), vk::FenceCreateInfo());
        device->queue().submit(vk::SubmitInfo(wait_handles, wait_stages, handle, signal_handles),
                               **fence);
        return std::unique_ptr<GpuFuture>(
            new GpuFuture(std::move(device), std::move(fence), std::move(resources)));
    } catch (const vk::SystemError& error) {
        fatal("Could not submit a command buffer: {}", error.what());
    }
}

GpuFuture::~GpuFuture() {
    // After cleanup_finished has released everything, no wait is needed. Otherwise the held
    // objects may still be used by the GPU, so the destructor waits first.
    if (!resources.empty()) {
        wait();
    }
}

bool GpuFuture::is_signalled() {
    // Once true, the answer is cached, since the fence is never reset here.
    if (!signalled) {
        try {
            // Any result but eSuccess, such as not ready, counts as not yet signalled.
            signalled = fence->getStatus() == vk::Result::eSuccess;
        } catch (const vk::SystemError& error) {
            fatal("Could not query a fence: {}", error.what());
        }
    }
    return signalled;
}

void GpuFuture::wait() {
    if (signalled) {
        return;
    }
    try {
        const auto result = device->raii().waitForFences(**fence, VK_TRUE,
                                                         std::numeric_limits<std::uint64_t>::max());
        signalled = result == vk::Result::eSuccess;
    } catch (const vk::SystemError& error) {
        fatal("Could not wait for a fence: {}", error.what());
    }
    if (!signalled) {
        fatal("A fence wait without time-out timed out");
    }
}

void GpuFuture::cleanup_finished() {
    if (is_signalled()) {
        resources.clear();
    }
}

void GpuFuture::keep_alive(std::shared_ptr<const void> resource) {
    resources.push_back(std::move(resource));
}

}  // namespace quarnelis::renderer_vulkan::gpu
