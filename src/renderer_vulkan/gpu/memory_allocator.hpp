#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

class Device;
class MemoryBlock;

// How the host reaches the memory.
enum class MemoryUse {
    DeviceOnly,  // never mapped; preferably device-local
    Upload,      // mapped and coherent, written by the host in sequence, not cached
    Download,    // mapped and coherent, preferably cached for host reads
};

// A range of one memory block; returns the range to its block when dropped.
class Allocation {
public:
    Allocation() = default;
    Allocation(std::shared_ptr<MemoryBlock> block, VkDeviceSize offset, VkDeviceSize size);
    Allocation(Allocation&& other) noexcept;
    Allocation& operator=(Allocation&& other) noexcept;
    Allocation(const Allocation&) = delete;
    Allocation& operator=(const Allocation&) = delete;
    ~Allocation();

    VkDeviceMemory memory() const;
    VkDeviceSize offset() const { return offset_; }
    VkDeviceSize size() const { return size_; }
    // The start of the range in host memory; null for memory that is not mapped.
    std::byte* mapped() const;

private:
    void release();

    std::shared_ptr<MemoryBlock> block;
    VkDeviceSize offset_ = 0;
    VkDeviceSize size_ = 0;
};

struct MemoryAllocatorInfo {
    // Requests larger than a block get a block of their own.
    VkDeviceSize block_size = VkDeviceSize{32} << 20;
};

// Device memory in large blocks, handed out in aligned ranges. Buffers and images live in
// separate blocks so that no buffer-image granularity has to be kept between neighbours.
class MemoryAllocator {
public:
    explicit MemoryAllocator(std::shared_ptr<Device> device, const MemoryAllocatorInfo& info = {});
    MemoryAllocator(const MemoryAllocator&) = delete;
    MemoryAllocator& operator=(const MemoryAllocator&) = delete;
    ~MemoryAllocator();

    // `linear` is true for buffers and linear images. Stops the program when no memory
    // type fits or the device is out of memory.
    Allocation allocate(const VkMemoryRequirements& requirements, MemoryUse use, bool linear);

    // Blocks kept for sub-allocation (blocks of single large requests not counted).
    std::size_t block_count() const;

    const std::shared_ptr<Device>& device() const { return device_; }

private:
    std::shared_ptr<MemoryBlock> new_block(std::uint32_t memory_type, VkDeviceSize size,
                                           bool linear);

    std::shared_ptr<Device> device_;
    MemoryAllocatorInfo info;
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<MemoryBlock>> blocks;
};

}  // namespace quarnelis::renderer_vulkan::gpu
