/*
 * Creates a Vulkan sampler from SamplerInfo through the RAII wrapper; a creation failure ends the
 * program with the driver's message.
 */
#include "renderer_vulkan/gpu/sampler.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

namespace quarnelis::renderer_vulkan::gpu {

Sampler::Sampler(std::shared_ptr<Device> device, const SamplerInfo& info)
    : device(std::move(device)) {
    const auto filter = vk::Filter(info.filter);
    const auto address = vk::SamplerAddressMode(info.address_mode);
    // One filter serves both magnification and minification, mip levels are chosen nearest, and
    // the single address mode covers u, v and w alike.
    const vk::SamplerCreateInfo create_info({}, filter, filter, vk::SamplerMipmapMode::eNearest,
                                            address, address, address);
    try {
        sampler = std::make_unique<vk::raii::Sampler>(this->device->raii(), create_info);
    } catch (const vk::SystemError& error) {
        fatal("Could not create a sampler: {}", error.what());
    }
}

Sampler::~Sampler() = default;

VkSampler Sampler::handle() const { return static_cast<VkSampler>(**sampler); }

}  // namespace quarnelis::renderer_vulkan::gpu
