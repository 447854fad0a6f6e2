/*
 * Sub-allocates Vulkan device memory. For each request, MemoryAllocator picks a memory type, then
 * looks for a block of that type with the same linear flag and free room; if there is none, it
 * creates a new block of block_size bytes. Each MemoryBlock is one device memory allocation, and
 * its free space is tracked by FreeRanges under the block's own mutex. An Allocation holds a
 * shared pointer to its block and gives its range back when it is destroyed or move-assigned. So a
 * block lives as long as the allocator or any of its allocations does.
 */
#include "renderer_vulkan/gpu/memory_allocator.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/free_ranges.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <optional>

namespace quarnelis::renderer_vulkan::gpu {

class MemoryBlock {
public:
    MemoryBlock(std::shared_ptr<Device> device, std::uint32_t memory_type, VkDeviceSize size,
                bool host_visible, bool linear)
        : device(std::move(device)),
          memory(this->device->raii(), vk::MemoryAllocateInfo(size, memory_type)),
          memory_type(memory_type),
          size(size),
          linear(linear),
          free_ranges(size) {
        if (host_visible) {
            // Host-visible blocks are mapped once, whole, for the block's entire life.
            // Allocation::mapped adds its own offset to this pointer.
            mapped = static_cast<std::byte*>(memory.mapMemory(0, VK_WHOLE_SIZE));
        }
    }

    std::optional<VkDeviceSize> take(VkDeviceSize wanted, VkDeviceSize alignment) {
        // This mutex is separate from the allocator's, so an Allocation can give its range back
        // without taking the allocator's lock.
        std::lock_guard lock(mutex);
        return free_ranges.take(wanted, alignment);
    }

    void give_back(VkDeviceSize offset, VkDeviceSize length) {
        std::lock_guard lock(mutex);
        free_ranges.give_back(offset, length);
    }

    std::shared_ptr<Device> device;
    vk::raii::DeviceMemory memory;
    std::uint32_t memory_type;
    VkDeviceSize size;
    bool linear;
    std::byte* mapped = nullptr;

private:
    std::mutex mutex;
    FreeRanges free_ranges;
};

Allocation::Allocation(std::shared_ptr<MemoryBlock> block, VkDeviceSize offset, VkDeviceSize size)
    : block(std::move(block)), offset_(offset), size_(size) {}

Allocation::Allocation(Allocation&& other) noexcept
    : block(std::move(other.block)), offset_(other.offset_), size_(other.size_) {}

Allocation& Allocation::operator=(Allocation&& other) noexcept {
    // Without this check, self-assignment would release the range and then take the block back
    // from itself after it had been reset, leaving this Allocation empty.
    if (this != &other) {
        release();
        block = std::move(other.block);
        offset_ = other.offset_;
        size_ = other.size_;
    }
    return *this;
}

Allocation::~Allocation() { release(); }

// Resetting block makes any later call do nothing. A moved-from Allocation has a null block, so it
// gives nothing back.
void Allocation::release() {
    if (block) {
        block->give_back(offset_, size_);
        block.reset();
    }
}

VkDeviceMemory Allocation::memory() const {
    return block ? static_cast<VkDeviceMemory>(*block->memory) : VK_NULL_HANDLE;
}

std::byte* Allocation::mapped() const {
    return block && block->mapped ? block->mapped + offset_ : nullptr;
}

namespace {

// Returns the lowest-indexed allowed type that has every required flag and the highest score, or
// nothing when no type qualifies. A type scores 2 when it has every preferred flag, and 1 more
// when it has no avoided flag. For DeviceOnly, a device-local, host-visible type scores 2, while a
// device-local type without host visibility scores 3 and wins.
std::optional<std::uint32_t> choose_memory_type(const vk::PhysicalDeviceMemoryProperties& memory,
                                                std::uint32_t allowed, MemoryUse use) {
    using F = vk::MemoryPropertyFlagBits;
    vk::MemoryPropertyFlags required;
    vk::MemoryPropertyFlags preferred;
    vk::MemoryPropertyFlags avoided;
    switch (use) {
    case MemoryUse::DeviceOnly:
        preferred = F::eDeviceLocal;
        avoided = F::eHostVisible;
        break;
    case MemoryUse::Upload:
        required = F::eHostVisible | F::eHostCoherent;
        preferred = F::eDeviceLocal;
        avoided = F::eHostCached;
        break;
    case MemoryUse::Download:
        required = F::eHostVisible | F::eHostCoherent;
        preferred = F::eHostCached;
        break;
    }
    std::optional<std::uint32_t> best;
    int best_score = -1;
    for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        const auto flags = memory.memoryTypes[i].propertyFlags;
        // Bit i of allowed is set when the resource may use memory type i.
        if ((allowed & (1u << i)) == 0 || (flags & required) != required) {
            continue;
        }
        const int score = ((flags & preferred) == preferred ? 2 : 0) + (flags & avoided ? 0 : 1);
        // The comparison is strictly greater, so on a tie the earlier type is kept.
        if (score > best_score) {
            best = i;
            best_score = score;
        }
    }
    return best;
}

}  // namespace

MemoryAllocator::MemoryAllocator(std::shared_ptr<Device> device, const MemoryAllocatorInfo& info)
    : device_(std::move(device)), info(info) {}

MemoryAllocator::~MemoryAllocator() = default;

std::shared_ptr<MemoryBlock> MemoryAllocator::new_block(std::uint32_t memory_type,
                                                        VkDeviceSize size, bool linear) {
    const auto properties = device_->physical_device().getMemoryProperties();
    const bool host_visible = static_cast<bool>(properties.memoryTypes[memory_type].propertyFlags &
                                                vk::MemoryPropertyFlagBits::eHostVisible);
    try {
        return std::make_shared<MemoryBlock>(device_, memory_type, size, host_visible, linear);
    } catch (const vk::SystemError& error) {
        fatal("Could not allocate {} bytes of device memory: {}", size, error.what());
    }
}

Allocation MemoryAllocator::allocate(const VkMemoryRequirements& requirements, MemoryUse use,
                                     bool linear) {
    const auto properties = device_->physical_device().getMemoryProperties();
    const auto memory_type = choose_memory_type(properties, requirements.memoryTypeBits, use);
    if (!memory_type) {
        fatal("No memory type fits the type bits {:#x}", requirements.memoryTypeBits);
    }
    // A zero alignment is passed on as 1.
    const VkDeviceSize alignment = requirements.alignment == 0 ? 1 : requirements.alignment;

    // A request larger than block_size gets a block of its own, which is not added to blocks. That
    // block is freed once its only Allocation is dropped. With the default 32 MiB block size, a 40
    // MiB request gets its own 40 MiB block.
    if (requirements.size > info.block_size) {
        return Allocation(new_block(*memory_type, requirements.size, linear), 0, requirements.size);
    }
    // The lock covers both the scan and the push, so blocks does not change while it is being
    // walked.
    std::lock_guard lock(mutex);
    for (const auto& block : blocks) {
        // Buffers and optimally tiled images never share a block.
        if (block->memory_type != *memory_type || block->linear != linear) {
            continue;
        }
        if (const auto offset = block->take(requirements.size, alignment)) {
            return Allocation(block, *offset, requirements.size);
        }
    }
    auto block = new_block(*memory_type, info.block_size, linear);
    blocks.push_back(block);
    // The new block is empty and at least as large as the request.
    const auto offset = block->take(requirements.size, alignment);
    return Allocation(block, *offset, requirements.size);
}

std::size_t MemoryAllocator::block_count() const {
    std::lock_guard lock(mutex);
    return blocks.size();
}

}  // namespace quarnelis::renderer_vulkan::gpu
