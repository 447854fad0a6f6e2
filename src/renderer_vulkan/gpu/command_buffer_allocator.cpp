/*
 * Records primary command buffers and ties each recording to the resources it uses. A
 * CommandBufferBuilder takes a buffer from the allocator's shared pool and begins it. Its methods
 * record commands and keep shared pointers to the framebuffers, pipelines, descriptor sets and
 * buffers they use, and build ends the recording into a CommandBuffer. Destroying that
 * CommandBuffer drops the resources and hands the Vulkan buffer back to the pool's free list. The
 * pool is held by shared pointer from the allocator, the builders and the built buffers, so it
 * lasts as long as any of them.
 */
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/raii.hpp"
#include "renderer_vulkan/gpu/render_pass.hpp"

namespace quarnelis::renderer_vulkan::gpu {

// Holds one pool created with the reset-command-buffer flag, so each buffer can be begun again on
// its own, which resets it. Buffers are recycled through free rather than freed.
class CommandPool {
public:
    explicit CommandPool(std::shared_ptr<Device> device)
        : device(std::move(device)),
          pool(this->device->raii(),
               vk::CommandPoolCreateInfo(vk::CommandPoolCreateFlagBits::eResetCommandBuffer,
                                         this->device->queue_family())) {}

    // Allocates BATCH primary buffers at once when none is free, then hands out the last free one.
    std::unique_ptr<vk::raii::CommandBuffer> take() {
        if (free.empty()) {
            vk::raii::CommandBuffers batch(
                device->raii(),
                vk::CommandBufferAllocateInfo(*pool, vk::CommandBufferLevel::ePrimary,
                                              CommandBufferAllocator::BATCH));
            for (auto& buffer : batch) {
                free.push_back(std::make_unique<vk::raii::CommandBuffer>(std::move(buffer)));
            }
            // Counts every buffer ever allocated, including those waiting in free.
            allocated += CommandBufferAllocator::BATCH;
        }
        auto buffer = std::move(free.back());
        free.pop_back();
        return buffer;
    }

    // No reset happens here; the next begin does it.
    void give_back(std::unique_ptr<vk::raii::CommandBuffer> buffer) {
        free.push_back(std::move(buffer));
    }

    std::shared_ptr<Device> device;
    vk::raii::CommandPool pool;
    std::vector<std::unique_ptr<vk::raii::CommandBuffer>> free;
    std::size_t allocated = 0;

    // The buffers go back to the pool before the pool is destroyed.
    ~CommandPool() { free.clear(); }
};

CommandBuffer::CommandBuffer(std::shared_ptr<CommandPool> pool,
                             std::unique_ptr<vk::raii::CommandBuffer> buffer,
                             std::vector<std::shared_ptr<const void>> resources)
    : pool(std::move(pool)), buffer(std::move(buffer)), resources(std::move(resources)) {}

// The used resources are released first. The Vulkan buffer then returns to the free list for
// another builder instead of being freed.
CommandBuffer::~CommandBuffer() {
    resources.clear();
    pool->give_back(std::move(buffer));
}

VkCommandBuffer CommandBuffer::handle() const { return static_cast<VkCommandBuffer>(**buffer); }

const std::shared_ptr<Device>& CommandBuffer::device() const { return pool->device; }

CommandBufferAllocator::CommandBufferAllocator(std::shared_ptr<Device> device) {
    try {
        pool_ = std::make_shared<CommandPool>(std::move(device));
    } catch (const vk::SystemError& error) {
        fatal("Could not create a command pool: {}", error.what());
    }
}

CommandBufferAllocator::~CommandBufferAllocator() = default;

// Only allocating a new batch can throw, and that failure stops the program.
std::unique_ptr<vk::raii::CommandBuffer> CommandBufferAllocator::take() {
    try {
        return pool_->take();
    } catch (const vk::SystemError& error) {
        fatal("Could not allocate command buffers: {}", error.what());
    }
}

std::size_t CommandBufferAllocator::allocated() const { return pool_->allocated; }

CommandBufferBuilder::CommandBufferBuilder(CommandBufferAllocator& allocator,
                                           Submissions submissions)
    : pool(allocator.pool()), buffer(allocator.take()) {
    // Once marks the buffer for one-time submission; otherwise it may be submitted repeatedly.
    const vk::CommandBufferUsageFlags usage = submissions == Submissions::Once
                                                  ? vk::CommandBufferUsageFlagBits::eOneTimeSubmit
                                                  : vk::CommandBufferUsageFlags{};
    try {
        buffer->begin(vk::CommandBufferBeginInfo(usage));
    } catch (const vk::SystemError& error) {
        fatal("Could not begin a command buffer: {}", error.what());
    }
}

CommandBufferBuilder::~CommandBufferBuilder() {
    // build leaves the pointer empty, so only a builder that was never built returns its buffer
    // here.
    if (buffer) {
        // Never built: the buffer may be left in the recording state; begin resets it.
        pool->give_back(std::move(buffer));
    }
}

// Viewport and scissor are set to the whole framebuffer. For example, an extent of 1280 by 720
// gives a viewport of 0, 0, 1280, 720 with depths 0 to 1. The framebuffer stays alive as long as
// the built buffer.
void CommandBufferBuilder::begin_render_pass(std::shared_ptr<Framebuffer> framebuffer,
                                             std::array<float, 4> clear) {
    const auto extent = framebuffer->extent();
    const vk::ClearValue clear_value{vk::ClearColorValue(clear)};
    const vk::Rect2D area({0, 0}, {extent.width, extent.height});
    buffer->beginRenderPass(vk::RenderPassBeginInfo(framebuffer->render_pass()->handle(),
                                                    framebuffer->handle(), area, clear_value),
                            vk::SubpassContents::eInline);
    set_viewport(0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height));
    buffer->setScissor(0, area);
    resources.push_back(std::move(framebuffer));
}

void CommandBufferBuilder::end_render_pass() { buffer->endRenderPass(); }

void CommandBufferBuilder::set_viewport(float x, float y, float width, float height) {
    buffer->setViewport(0, vk::Viewport(x, y, width, height, 0.0f, 1.0f));
}

// The pipeline is remembered because descriptor sets and push constants take its layout; a later
// bind replaces it.
void CommandBufferBuilder::bind_pipeline(std::shared_ptr<GraphicsPipeline> pipeline) {
    buffer->bindPipeline(vk::PipelineBindPoint::eGraphics, pipeline->handle());
    this->pipeline = pipeline;
    resources.push_back(std::move(pipeline));
}

void CommandBufferBuilder::bind_descriptor_set(std::uint32_t index,
                                               std::shared_ptr<DescriptorSet> set) {
    if (!pipeline) {
        fatal("A descriptor set is bound before a pipeline");
    }
    buffer->bindDescriptorSets(vk::PipelineBindPoint::eGraphics, pipeline->layout(), index,
                               vk::DescriptorSet(set->handle()), nullptr);
    resources.push_back(std::move(set));
}

void CommandBufferBuilder::push_constants(std::span<const std::byte> bytes) {
    if (!pipeline) {
        fatal("Push constants are given before a pipeline");
    }
    // Push constants are written from offset 0 for the stages the pipeline declares.
    buffer->pushConstants<std::byte>(
        pipeline->layout(), vk::ShaderStageFlags(pipeline->push_constant_stages()), 0, bytes);
}

void CommandBufferBuilder::bind_vertex_buffer(std::shared_ptr<Buffer> vertices) {
    // Binds to binding 0 from the buffer's start.
    buffer->bindVertexBuffers(0, vk::Buffer(vertices->handle()), vk::DeviceSize{0});
    resources.push_back(std::move(vertices));
}

void CommandBufferBuilder::draw(std::uint32_t vertex_count, std::uint32_t instance_count) {
    buffer->draw(vertex_count, instance_count, 0, 0);
}

// The first barrier waits for fragment-shader work and moves the image from an undefined layout,
// which discards its old contents, to a transfer destination. The copy reads tightly packed data
// from offset 0 into mip level 0 of every array layer. The second barrier makes the result
// readable by fragment shaders.
void CommandBufferBuilder::copy_buffer_to_image(std::shared_ptr<Buffer> source,
                                                std::shared_ptr<Image> image) {
    const auto& info = image->info();
    const vk::ImageSubresourceRange range(vk::ImageAspectFlagBits::eColor, 0, 1, 0,
                                          info.array_layers);
    const auto barrier = [&](vk::AccessFlags from_access, vk::AccessFlags to_access,
                             vk::ImageLayout from, vk::ImageLayout to) {
        return vk::ImageMemoryBarrier(from_access, to_access, from, to, VK_QUEUE_FAMILY_IGNORED,
                                      VK_QUEUE_FAMILY_IGNORED, image->handle(), range);
    };
    buffer->pipelineBarrier(vk::PipelineStageFlagBits::eFragmentShader,
                            vk::PipelineStageFlagBits::eTransfer, {}, nullptr, nullptr,
                            barrier({}, vk::AccessFlagBits::eTransferWrite,
                                    vk::ImageLayout::eUndefined,
                                    vk::ImageLayout::eTransferDstOptimal));
    buffer->copyBufferToImage(
        source->handle(), image->handle(), vk::ImageLayout::eTransferDstOptimal,
        vk::BufferImageCopy(0, 0, 0, {vk::ImageAspectFlagBits::eColor, 0, 0, info.array_layers},
                            {0, 0, 0}, {info.extent.width, info.extent.height, 1}));
    buffer->pipelineBarrier(vk::PipelineStageFlagBits::eTransfer,
                            vk::PipelineStageFlagBits::eFragmentShader, {}, nullptr, nullptr,
                            barrier(vk::AccessFlagBits::eTransferWrite,
                                    vk::AccessFlagBits::eShaderRead,
                                    vk::ImageLayout::eTransferDstOptimal,
                                    vk::ImageLayout::eShaderReadOnlyOptimal));
    // Source and image are kept until the built buffer is destroyed.
    resources.push_back(std::move(source));
    resources.push_back(std::move(image));
}

void CommandBufferBuilder::keep_alive(std::shared_ptr<const void> resource) {
    resources.push_back(std::move(resource));
}

// Ends recording and moves the Vulkan buffer and the kept resources into the CommandBuffer,
// leaving the builder empty.
std::shared_ptr<CommandBuffer> CommandBufferBuilder::build() {
    try {
        buffer->end();
    } catch (const vk::SystemError& error) {
        fatal("Could not build a command buffer: {}", error.what());
    }
    return std::make_shared<CommandBuffer>(pool, std::move(buffer), std::move(resources));
}

}  // namespace quarnelis::renderer_vulkan::gpu
