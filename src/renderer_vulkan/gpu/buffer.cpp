/*
 * Creates a Vulkan buffer, binds it to memory taken from the MemoryAllocator, and gives
 * mutex-guarded access to the mapped bytes. Any creation failure or misuse stops the program
 * through fatal.
 */
#include "renderer_vulkan/gpu/buffer.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <cstring>

namespace quarnelis::renderer_vulkan::gpu {

Buffer::Buffer(MemoryAllocator& allocator, const BufferInfo& info)
    : device_(allocator.device()), size_(info.size) {
    // Checked before creation, since Vulkan rejects zero-sized buffers; an empty span given to
    // from_bytes also ends here.
    if (info.size == 0) {
        fatal("Buffers cannot be empty");
    }
    try {
        buffer = std::make_unique<vk::raii::Buffer>(
            device_->raii(), vk::BufferCreateInfo({}, info.size, vk::BufferUsageFlags(info.usage),
                                                  vk::SharingMode::eExclusive));
        allocation = allocator.allocate(
            static_cast<VkMemoryRequirements>(buffer->getMemoryRequirements()), info.memory, true);
        buffer->bindMemory(allocation.memory(), allocation.offset());
    } catch (const vk::SystemError& error) {
        fatal("Could not create a buffer of {} bytes: {}", info.size, error.what());
    }
}

Buffer::~Buffer() = default;

std::shared_ptr<Buffer> Buffer::from_bytes(MemoryAllocator& allocator, VkBufferUsageFlags usage,
                                           std::span<const std::byte> bytes) {
    auto buffer = std::make_shared<Buffer>(
        allocator, BufferInfo{.size = bytes.size(), .usage = usage, .memory = MemoryUse::Upload});
    // The Mapping returned by write() holds the mutex until the end of this statement, so the copy
    // runs locked.
    std::memcpy(buffer->write().bytes().data(), bytes.data(), bytes.size());
    return buffer;
}

Buffer::Mapping Buffer::write() {
    if (allocation.mapped() == nullptr) {
        fatal("The buffer is not host-visible");
    }
    // The span covers the size the buffer was created with, not the size of its allocation.
    return Mapping(mutex, std::span(allocation.mapped(), size_));
}

VkBuffer Buffer::handle() const { return static_cast<VkBuffer>(**buffer); }

}  // namespace quarnelis::renderer_vulkan::gpu
