#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

class Buffer;
class CommandPool;
class DescriptorSet;
class Device;
class Framebuffer;
class GraphicsPipeline;
class Image;

// A recorded primary command buffer. It holds everything its commands use, and goes back
// to its pool when dropped (which its owner does only once the GPU has finished with it).
class CommandBuffer {
public:
    CommandBuffer(std::shared_ptr<CommandPool> pool,
                  std::unique_ptr<vk::raii::CommandBuffer> buffer,
                  std::vector<std::shared_ptr<const void>> resources);
    CommandBuffer(const CommandBuffer&) = delete;
    CommandBuffer& operator=(const CommandBuffer&) = delete;
    ~CommandBuffer();

    VkCommandBuffer handle() const;
    const std::shared_ptr<Device>& device() const;

private:
    std::shared_ptr<CommandPool> pool;
    std::unique_ptr<vk::raii::CommandBuffer> buffer;
    std::vector<std::shared_ptr<const void>> resources;
};

// Primary command buffers for the device's queue family, allocated BATCH at a time and
// reused once dropped. Main thread only.
class CommandBufferAllocator {
public:
    static constexpr std::uint32_t BATCH = 256;

    // Stops the program when the pool cannot be created.
    explicit CommandBufferAllocator(std::shared_ptr<Device> device);
    CommandBufferAllocator(const CommandBufferAllocator&) = delete;
    CommandBufferAllocator& operator=(const CommandBufferAllocator&) = delete;
    ~CommandBufferAllocator();

    // A command buffer ready to be begun (allocates a batch when none is free).
    std::unique_ptr<vk::raii::CommandBuffer> take();

    const std::shared_ptr<CommandPool>& pool() const { return pool_; }
    // Command buffers allocated from Vulkan so far.
    std::size_t allocated() const;

private:
    std::shared_ptr<CommandPool> pool_;
};

// How often a recorded command buffer is submitted.
enum class Submissions {
    Once,
    Repeated,  // again after each submission has finished, as recorded once
};

// Records one primary command buffer. Every object that a command uses is kept by the built
// command buffer. A failure while recording stops the program.
class CommandBufferBuilder {
public:
    explicit CommandBufferBuilder(CommandBufferAllocator& allocator,
                                  Submissions submissions = Submissions::Once);
    CommandBufferBuilder(const CommandBufferBuilder&) = delete;
    CommandBufferBuilder& operator=(const CommandBufferBuilder&) = delete;
    ~CommandBufferBuilder();

    // Inline contents over the framebuffer's whole extent, attachment 0 cleared to `clear`;
    // viewport and scissor are set to the whole framebuffer.
    void begin_render_pass(std::shared_ptr<Framebuffer> framebuffer, std::array<float, 4> clear);
    void end_render_pass();

    void set_viewport(float x, float y, float width, float height);
    void bind_pipeline(std::shared_ptr<GraphicsPipeline> pipeline);
    // Binds `set` as set `index` of the bound pipeline's layout.
    void bind_descriptor_set(std::uint32_t index, std::shared_ptr<DescriptorSet> set);
    // At offset 0 of the bound pipeline's push-constant block.
    void push_constants(std::span<const std::byte> bytes);
    void bind_vertex_buffer(std::shared_ptr<Buffer> buffer);
    void draw(std::uint32_t vertex_count, std::uint32_t instance_count = 1);

    // Outside a render pass: copies the whole buffer (texels of every layer, rows tightly
    // packed) into the whole image, discarding what it held, and leaves it in
    // SHADER_READ_ONLY_OPTIMAL for fragment shaders. The copy waits for fragment shaders
    // that read the image earlier on the queue.
    void copy_buffer_to_image(std::shared_ptr<Buffer> source, std::shared_ptr<Image> image);

    // Keeps an object alive for as long as the command buffer.
    void keep_alive(std::shared_ptr<const void> resource);
    // For commands the builder does not wrap.
    vk::raii::CommandBuffer& raii() { return *buffer; }

    std::shared_ptr<CommandBuffer> build();

private:
    std::shared_ptr<CommandPool> pool;
    std::unique_ptr<vk::raii::CommandBuffer> buffer;
    std::vector<std::shared_ptr<const void>> resources;
    std::shared_ptr<GraphicsPipeline> pipeline;
};

}  // namespace quarnelis::renderer_vulkan::gpu
