#pragma once

#include "renderer_vulkan/gpu/memory_allocator.hpp"
#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>

namespace quarnelis::renderer_vulkan::gpu {

class Device;

struct BufferInfo {
    // Vulkan has no empty buffers: a size of 0 stops the program.
    VkDeviceSize size = 0;
    VkBufferUsageFlags usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    MemoryUse memory = MemoryUse::Upload;
};

// A buffer with its own range of device memory.
class Buffer {
public:
    Buffer(MemoryAllocator& allocator, const BufferInfo& info);
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer();

    // A host-visible buffer holding a copy of `bytes` (which must not be empty).
    static std::shared_ptr<Buffer> from_bytes(MemoryAllocator& allocator, VkBufferUsageFlags usage,
                                              std::span<const std::byte> bytes);

    template <typename T>
    static std::shared_ptr<Buffer> from_data(MemoryAllocator& allocator, VkBufferUsageFlags usage,
                                             std::span<const T> data) {
        return from_bytes(allocator, usage, std::as_bytes(data));
    }

    // The mapped contents of a host-visible buffer, locked against other writers and readers
    // for as long as the guard lives.
    class Mapping {
    public:
        std::span<std::byte> bytes() const { return data; }

    private:
        friend class Buffer;
        Mapping(std::mutex& mutex, std::span<std::byte> data) : lock(mutex), data(data) {}
        std::unique_lock<std::mutex> lock;
        std::span<std::byte> data;
    };
    // Stops the program for a buffer that is not host-visible.
    Mapping write();
    Mapping read() { return write(); }

    VkBuffer handle() const;
    VkDeviceSize size() const { return size_; }
    const std::shared_ptr<Device>& device() const { return device_; }

private:
    std::shared_ptr<Device> device_;
    std::unique_ptr<vk::raii::Buffer> buffer;
    Allocation allocation;
    VkDeviceSize size_;
    std::mutex mutex;
};

}  // namespace quarnelis::renderer_vulkan::gpu
