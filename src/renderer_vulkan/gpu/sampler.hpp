/*
 * Declares the sampler wrapper and its settings, which default to nearest filtering clamped to the
 * edge. The device is declared before the sampler, and members are destroyed in reverse order, so
 * the device outlives the sampler.
 */
#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <memory>

namespace quarnelis::renderer_vulkan::gpu {

class Device;

struct SamplerInfo {
    VkFilter filter = VK_FILTER_NEAREST;
    VkSamplerAddressMode address_mode = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
};

class Sampler {
public:
    // Stops the program when the sampler cannot be created.
    explicit Sampler(std::shared_ptr<Device> device, const SamplerInfo& info = {});
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;
    ~Sampler();

    VkSampler handle() const;

private:
    std::shared_ptr<Device> device;
    std::unique_ptr<vk::raii::Sampler> sampler;
};

}  // namespace quarnelis::renderer_vulkan::gpu
