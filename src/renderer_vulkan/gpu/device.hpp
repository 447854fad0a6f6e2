#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

class Instance;

struct DeviceInfo {
    std::uint32_t queue_family = 0;
    float queue_priority = 0.5f;
    std::vector<std::string> extensions;
};

// A logical device with its one queue (graphics and present). Every object created on
// the device holds it shared, so the device is destroyed last.
class Device {
public:
    // Stops the program with "failed to create device" when creation fails, and when the
    // device lacks geometry shaders.
    Device(std::shared_ptr<Instance> instance, const vk::raii::PhysicalDevice& physical_device,
           const DeviceInfo& info);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device();

    void wait_idle() const;

    const std::shared_ptr<Instance>& instance() const { return instance_; }
    vk::raii::PhysicalDevice& physical_device() const { return *physical_device_; }
    vk::raii::Device& raii() const { return *device_; }
    vk::raii::Queue& queue() const { return *queue_; }
    std::uint32_t queue_family() const { return queue_family_; }

private:
    std::shared_ptr<Instance> instance_;
    std::unique_ptr<vk::raii::PhysicalDevice> physical_device_;
    std::unique_ptr<vk::raii::Device> device_;
    std::unique_ptr<vk::raii::Queue> queue_;
    std::uint32_t queue_family_;
};

}  // namespace quarnelis::renderer_vulkan::gpu
