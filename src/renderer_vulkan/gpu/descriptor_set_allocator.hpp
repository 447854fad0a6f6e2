#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

class Buffer;
class DescriptorPool;
class Device;
class ImageView;
class Sampler;

struct DescriptorBinding {
    std::uint32_t binding = 0;
    VkDescriptorType type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    std::uint32_t count = 1;
    VkShaderStageFlags stages = VK_SHADER_STAGE_FRAGMENT_BIT;
};

class DescriptorSetLayout {
public:
    // Stops the program when the layout cannot be created.
    DescriptorSetLayout(std::shared_ptr<Device> device, std::vector<DescriptorBinding> bindings);
    DescriptorSetLayout(const DescriptorSetLayout&) = delete;
    DescriptorSetLayout& operator=(const DescriptorSetLayout&) = delete;
    ~DescriptorSetLayout();

    VkDescriptorSetLayout handle() const;
    const std::vector<DescriptorBinding>& bindings() const { return bindings_; }
    const std::shared_ptr<Device>& device() const { return device_; }

private:
    std::shared_ptr<Device> device_;
    std::vector<DescriptorBinding> bindings_;
    std::unique_ptr<vk::raii::DescriptorSetLayout> layout;
};

// A descriptor set from a pool of the allocator; it keeps what was written into it alive
// and returns itself to its pool when dropped.
class DescriptorSet {
public:
    DescriptorSet(std::shared_ptr<DescriptorPool> pool, std::shared_ptr<DescriptorSetLayout> layout,
                  std::unique_ptr<vk::raii::DescriptorSet> set);
    DescriptorSet(const DescriptorSet&) = delete;
    DescriptorSet& operator=(const DescriptorSet&) = delete;
    ~DescriptorSet();

    // Image and sampler at element `element` of a combined-image-sampler binding; the image
    // is read in SHADER_READ_ONLY_OPTIMAL.
    void write_image(std::uint32_t binding, std::uint32_t element, std::shared_ptr<ImageView> view,
                     std::shared_ptr<Sampler> sampler);
    // A sampler binding of its own, for shaders that pair it with separate images.
    void write_sampler(std::uint32_t binding, std::shared_ptr<Sampler> sampler);
    // An image at element `element` of a sampled-image binding, read in
    // SHADER_READ_ONLY_OPTIMAL.
    void write_sampled_image(std::uint32_t binding, std::uint32_t element,
                             std::shared_ptr<ImageView> view);
    // The whole buffer at a uniform- or storage-buffer binding.
    void write_buffer(std::uint32_t binding, std::shared_ptr<Buffer> buffer);

    VkDescriptorSet handle() const;
    const std::shared_ptr<DescriptorSetLayout>& layout() const { return layout_; }

private:
    // Stops the program when the layout has no such binding.
    const DescriptorBinding& binding_info(std::uint32_t binding) const;
    // Stops the program when the binding holds another type.
    void write(std::uint32_t binding, std::uint32_t element, VkDescriptorType type,
               const VkDescriptorImageInfo& image_info,
               std::vector<std::shared_ptr<const void>> kept);

    std::shared_ptr<DescriptorPool> pool;
    std::shared_ptr<DescriptorSetLayout> layout_;
    std::unique_ptr<vk::raii::DescriptorSet> set;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::shared_ptr<const void>>>
        written;
};

// Hands out descriptor sets from pools of SETS_PER_POOL sets; a new pool is made when the
// current ones are full, and freed sets go back to their pool.
class DescriptorSetAllocator {
public:
    static constexpr std::uint32_t SETS_PER_POOL = 32;

    explicit DescriptorSetAllocator(std::shared_ptr<Device> device);
    DescriptorSetAllocator(const DescriptorSetAllocator&) = delete;
    DescriptorSetAllocator& operator=(const DescriptorSetAllocator&) = delete;
    ~DescriptorSetAllocator();

    std::shared_ptr<DescriptorSet> allocate(std::shared_ptr<DescriptorSetLayout> layout);

    std::size_t pool_count() const { return pools.size(); }

private:
    std::shared_ptr<Device> device;
    std::vector<std::shared_ptr<DescriptorPool>> pools;
};

}  // namespace quarnelis::renderer_vulkan::gpu
