#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <memory>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

class CommandBuffer;
class Device;

class Semaphore {
public:
    // Stops the program when the semaphore cannot be created.
    explicit Semaphore(std::shared_ptr<Device> device);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    ~Semaphore();

    VkSemaphore handle() const;

private:
    std::shared_ptr<Device> device;
    std::unique_ptr<vk::raii::Semaphore> semaphore;
};

struct SemaphoreWait {
    std::shared_ptr<Semaphore> semaphore;
    VkPipelineStageFlags stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
};

// Work submitted to the device's queue, with the fence that signals when it is done. It
// holds every object the work uses until the fence has signalled; dropping it earlier
// waits for the fence.
class GpuFuture {
public:
    // Submits `commands` after `waits`, signalling `signals` and a new fence. Stops the
    // program when the submission fails.
    static std::unique_ptr<GpuFuture> submit(std::shared_ptr<CommandBuffer> commands,
                                             std::vector<SemaphoreWait> waits = {},
                                             std::vector<std::shared_ptr<Semaphore>> signals = {});
    GpuFuture(const GpuFuture&) = delete;
    GpuFuture& operator=(const GpuFuture&) = delete;
    ~GpuFuture();

    // Asks the fence; a failed query stops the program.
    bool is_signalled();
    // Waits for the fence without time-out; a failed wait stops the program.
    void wait();
    // Releases the held objects if the fence has signalled.
    void cleanup_finished();
    // Holds one more object until the fence has signalled.
    void keep_alive(std::shared_ptr<const void> resource);

private:
    GpuFuture(std::shared_ptr<Device> device, std::unique_ptr<vk::raii::Fence> fence,
              std::vector<std::shared_ptr<const void>> resources);

    std::shared_ptr<Device> device;
    std::unique_ptr<vk::raii::Fence> fence;
    std::vector<std::shared_ptr<const void>> resources;
    bool signalled = false;
};

}  // namespace quarnelis::renderer_vulkan::gpu
