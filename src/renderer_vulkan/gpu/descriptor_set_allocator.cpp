/*
 * Allocates Vulkan descriptor sets from growable pools and fills them, keeping alive what each set
 * refers to. DescriptorSetAllocator::allocate first checks that every binding type of the layout
 * is a pooled type. It then takes the first DescriptorPool whose own counters show room for the
 * layout, or creates a new pool when none has room. Each DescriptorSet holds its pool and layout
 * shared; its destructor frees the Vulkan set and then adds the layout's counts back to the pool,
 * so the counters track live sets. Writes check the binding against the layout and hold the
 * written objects per binding and element until they are overwritten or the set is dropped.
 */
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/raii.hpp"
#include "renderer_vulkan/gpu/sampler.hpp"

#include <algorithm>
#include <array>

namespace quarnelis::renderer_vulkan::gpu {

namespace {

// Every pool reserves the same number of descriptors for each of these types. allocate refuses any
// layout with a type outside this list, so fits and count only meet types that are present in
// `left`.
const std::array POOL_TYPES{vk::DescriptorType::eCombinedImageSampler,
                            vk::DescriptorType::eSampledImage, vk::DescriptorType::eSampler,
                            vk::DescriptorType::eUniformBuffer, vk::DescriptorType::eStorageBuffer};

}  // namespace

// A pool that counts what it has left, so that an allocation is only tried where it fits
// (a failed allocation would be reported by the validation layer).
class DescriptorPool {
public:
    // The Vulkan pool and the counters start from the same numbers: SETS_PER_POOL sets and
    // descriptors_per_type descriptors of each pooled type.
    DescriptorPool(std::shared_ptr<Device> device, std::uint32_t descriptors_per_type)
        : device(std::move(device)), sets_left(DescriptorSetAllocator::SETS_PER_POOL) {
        std::vector<vk::DescriptorPoolSize> sizes;
        for (const auto type : POOL_TYPES) {
            sizes.emplace_back(type, descriptors_per_type);
            left[static_cast<VkDescriptorType>(type)] = descriptors_per_type;
        }
        // eFreeDescriptorSet lets single sets be freed back to this pool, which DescriptorSet's
        // destructor relies on when it resets its raii set.
        pool = vk::raii::DescriptorPool(
            this->device->raii(),
            vk::DescriptorPoolCreateInfo(vk::DescriptorPoolCreateFlagBits::eFreeDescriptorSet,
                                         DescriptorSetAllocator::SETS_PER_POOL, sizes));
    }

    bool fits(const DescriptorSetLayout& layout) const {
        if (sets_left == 0) {
            return false;
        }
        // Counts are summed per type because several bindings may share a type. For example,
        // combined-image-sampler bindings of 2 and 3 elements need 5 free descriptors of that
        // type.
        std::map<VkDescriptorType, std::uint32_t> wanted;
        for (const auto& binding : layout.bindings()) {
            wanted[binding.type] += binding.count;
        }
        for (const auto& [type, count] : wanted) {
            const auto it = left.find(type);
            if (it == left.end() || it->second < count) {
                return false;
            }
        }
        return true;
    }

    // Called with taken = true after a successful allocation and with false from DescriptorSet's
    // destructor, so each set's counts are removed once and added back once.
    void count(const DescriptorSetLayout& layout, bool taken) {
        sets_left = taken ? sets_left - 1 : sets_left + 1;
        for (const auto& binding : layout.bindings()) {
            auto& value = left[binding.type];
            value = taken ? value - binding.count : value + binding.count;
        }
    }

    std::shared_ptr<Device> device;
    vk::raii::DescriptorPool pool{nullptr};
    std::uint32_t sets_left;
    std::map<VkDescriptorType, std::uint32_t> left;
};

DescriptorSetLayout::DescriptorSetLayout(std::shared_ptr<Device> device,
                                         std::vector<DescriptorBinding> bindings)
    : device_(std::move(device)), bindings_(std::move(bindings)) {
    std::vector<vk::DescriptorSetLayoutBinding> vk_bindings;
    for (const auto& binding : bindings_) {
        vk_bindings.emplace_back(binding.binding, vk::DescriptorType(binding.type), binding.count,
                                 vk::ShaderStageFlags(binding.stages));
    }
    try {
        layout = std::make_unique<vk::raii::DescriptorSetLayout>(
            device_->raii(), vk::DescriptorSetLayoutCreateInfo({}, vk_bindings));
    } catch (const vk::SystemError& error) {
        fatal("Could not create a descriptor set layout: {}", error.what());
    }
}

DescriptorSetLayout::~DescriptorSetLayout() = default;

VkDescriptorSetLayout DescriptorSetLayout::handle() const {
    return static_cast<VkDescriptorSetLayout>(**layout);
}

DescriptorSet::DescriptorSet(std::shared_ptr<DescriptorPool> pool,
                             std::shared_ptr<DescriptorSetLayout> layout,
                             std::unique_ptr<vk::raii::DescriptorSet> set)
    : pool(std::move(pool)), layout_(std::move(layout)), set(std::move(set)) {}

// The set goes back to its pool before the pool can go.
DescriptorSet::~DescriptorSet() {
    set.reset();
    // Adds back one set and every binding's count, undoing the count made in allocate.
    pool->count(*layout_, false);
}

// Linear search over the layout's bindings by binding number; the first match is returned.
const DescriptorBinding& DescriptorSet::binding_info(std::uint32_t binding) const {
    for (const auto& info : layout_->bindings()) {
        if (info.binding == binding) {
            return info;
        }
    }
    fatal("The descriptor set has no binding {}", binding);
}

void DescriptorSet::write(std::uint32_t binding, std::uint32_t element, VkDescriptorType type,
                          const VkDescriptorImageInfo& image_info,
                          std::vector<std::shared_ptr<const void>> kept) {
    // Only the image writers pass through here, each with its own fixed type. A binding declared
    // with a different type stops the program instead of being written.
    if (const auto held = binding_info(binding).type; held != type) {
        fatal("Descriptor binding {} holds type {}, not {}", binding, static_cast<int>(held),
              static_cast<int>(type));
    }
    const vk::DescriptorImageInfo info(image_info);
    // Writes one descriptor at `element` of the binding. Depending on the caller, the image info
    // carries the sampler, the view, or both.
    const vk::WriteDescriptorSet write(**set, binding, element, 1, vk::DescriptorType(type), &info);
    layout_->device()->raii().updateDescriptorSets(write, nullptr);
    // Replaces whatever was held for this binding and element, so an overwritten view or sampler
    // is no longer kept alive by the set.
    written[{binding, element}] = std::move(kept);
}

void DescriptorSet::write_image(std::uint32_t binding, std::uint32_t element,
                                std::shared_ptr<ImageView> view, std::shared_ptr<Sampler> sampler) {
    const VkDescriptorImageInfo image_info{sampler->handle(), view->handle(),
                                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    write(binding, element, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, image_info,
          {std::move(view), std::move(sampler)});
}

void DescriptorSet::write_sampler(std::uint32_t binding, std::shared_ptr<Sampler> sampler) {
    // A sampler descriptor reads only the sampler, so the view is null and the layout is not used.
    const VkDescriptorImageInfo image_info{sampler->handle(), VK_NULL_HANDLE,
                                           VK_IMAGE_LAYOUT_UNDEFINED};
    write(binding, 0, VK_DESCRIPTOR_TYPE_SAMPLER, image_info, {std::move(sampler)});
}

void DescriptorSet::write_sampled_image(std::uint32_t binding, std::uint32_t element,
                                        std::shared_ptr<ImageView> view) {
    const VkDescriptorImageInfo image_info{VK_NULL_HANDLE, view->handle(),
                                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    write(binding, element, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, image_info, {std::move(view)});
}

void DescriptorSet::write_buffer(std::uint32_t binding, std::shared_ptr<Buffer> buffer) {
    const auto& info = binding_info(binding);
    // Offset 0 with VK_WHOLE_SIZE binds the buffer from its start to its end.
    const vk::DescriptorBufferInfo buffer_info(buffer->handle(), 0, VK_WHOLE_SIZE);
    // The descriptor type is taken from the layout's binding, so the same call serves both uniform
    // and storage bindings.
    const vk::WriteDescriptorSet write(**set, binding, 0, 1, vk::DescriptorType(info.type), nullptr,
                                       &buffer_info);
    layout_->device()->raii().updateDescriptorSets(write, nullptr);
    written[{binding, 0}] = {std::move(buffer)};
}

VkDescriptorSet DescriptorSet::handle() const { return static_cast<VkDescriptorSet>(**set); }

DescriptorSetAllocator::DescriptorSetAllocator(std::shared_ptr<Device> device)
    : device(std::move(device)) {}

DescriptorSetAllocator::~DescriptorSetAllocator() = default;

std::shared_ptr<DescriptorSet> DescriptorSetAllocator::allocate(
    std::shared_ptr<DescriptorSetLayout> layout) {
    // A binding type outside POOL_TYPES stops the program, since no pool would ever reserve
    // descriptors for it.
    for (const auto& binding : layout->bindings()) {
        if (std::find(POOL_TYPES.begin(), POOL_TYPES.end(), vk::DescriptorType(binding.type)) ==
            POOL_TYPES.end()) {
            fatal("Descriptor type {} is not pooled", static_cast<int>(binding.type));
        }
    }
    // First fit: pools are tried in creation order, and a pool whose sets have been dropped
    // becomes a candidate again.
    auto pool_it = std::find_if(pools.begin(), pools.end(),
                                [&](const auto& pool) { return pool->fits(*layout); });
    if (pool_it == pools.end()) {
        // Room for SETS_PER_POOL sets of 8 descriptors of each type, or for this one set.
        std::uint32_t per_type = DescriptorSetAllocator::SETS_PER_POOL * 8;
        for (const auto& binding : layout->bindings()) {
            per_type = std::max(per_type, binding.count);
        }
        try {
            pools.push_back(std::make_shared<DescriptorPool>(device, per_type));
        } catch (const vk::SystemError& error) {
            fatal("Could not create a descriptor pool: {}", error.what());
        }
        // The new pool was just appended, so it is the last element.
        pool_it = std::prev(pools.end());
    }
    const auto& pool = *pool_it;
    const vk::DescriptorSetLayout handle = layout->handle();
    try {
        // Allocates one set with this layout from the chosen pool. The counters change only after
        // Vulkan has succeeded.
        vk::raii::DescriptorSets sets(device->raii(),
                                      vk::DescriptorSetAllocateInfo(*pool->pool, handle));
        pool->count(*layout, true);
        // The set holds both the pool and the layout shared, so neither is destroyed while the set
        // exists.
        return std::make_shared<DescriptorSet>(
            pool, layout, std::make_unique<vk::raii::DescriptorSet>(std::move(sets.front())));
    } catch (const vk::SystemError& error) {
        fatal("Could not allocate a descriptor set: {}", error.what());
    }
}

}  // namespace quarnelis::renderer_vulkan::gpu
