/*
 * Creates the logical device with one queue from the chosen family. It requires geometry shaders
 * and enables dynamic indexing of sampled-image arrays only where the physical device offers it.
 * wait_idle blocks until the device is idle.
 */
#include "renderer_vulkan/gpu/device.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/instance.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

namespace quarnelis::renderer_vulkan::gpu {

// The physical device is copy-constructed into a unique_ptr owned here, so physical_device() stays
// valid for the Device's lifetime.
Device::Device(std::shared_ptr<Instance> instance, const vk::raii::PhysicalDevice& physical_device,
               const DeviceInfo& info)
    : instance_(std::move(instance)),
      physical_device_(std::make_unique<vk::raii::PhysicalDevice>(physical_device)),
      queue_family_(info.queue_family) {
    // Requests one queue at the given priority. The pointer into `info` only needs to stay valid
    // until the device is created below.
    const vk::DeviceQueueCreateInfo queue_info({}, info.queue_family, 1, &info.queue_priority);
    // The c_str pointers point into info.extensions and stay valid while `info` is unchanged
    // during this constructor.
    std::vector<const char*> extensions;
    for (const auto& name : info.extensions) {
        extensions.push_back(name.c_str());
    }

    // The world layers and the text draw with geometry stages (device selection keeps only
    // devices that have them); a fragment stage may index an array of images where the
    // device allows it.
    const vk::PhysicalDeviceFeatures offered = physical_device_->getFeatures();
    if (offered.geometryShader != VK_TRUE) {
        fatal("failed to create device: it does not support the geometryShader feature");
    }
    vk::PhysicalDeviceFeatures features;
    features.geometryShader = VK_TRUE;
    // Copied from what the device offers, so this feature is turned on when available and is never
    // requested where it is missing.
    features.shaderSampledImageArrayDynamicIndexing =
        offered.shaderSampledImageArrayDynamicIndexing;

    const vk::DeviceCreateInfo create_info({}, queue_info, {}, extensions, &features);
    try {
        device_ = std::make_unique<vk::raii::Device>(*physical_device_, create_info);
        // Queue index 0 is the single queue requested above.
        queue_ = std::make_unique<vk::raii::Queue>(*device_, info.queue_family, 0);
    } catch (const vk::SystemError&) {
        fatal("failed to create device");
    }
}

Device::~Device() = default;

void Device::wait_idle() const {
    try {
        device_->waitIdle();
    } catch (const vk::SystemError& error) {
        fatal("Could not wait for the device: {}", error.what());
    }
}

}  // namespace quarnelis::renderer_vulkan::gpu
