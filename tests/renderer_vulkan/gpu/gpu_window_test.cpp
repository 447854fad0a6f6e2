// The support layer on a real device (Mesa's software Vulkan with the validation layer):
// pipelines, memory, images, command buffers and descriptor sets.
#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/command_buffer_allocator.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/gpu_future.hpp"
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"
#include "renderer_vulkan/gpu/image.hpp"
#include "renderer_vulkan/gpu/instance.hpp"
#include "renderer_vulkan/gpu/memory_allocator.hpp"
#include "renderer_vulkan/gpu/raii.hpp"
#include "renderer_vulkan/gpu/render_pass.hpp"
#include "renderer_vulkan/gpu/sampler.hpp"
#include "test_shaders.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace quarnelis::renderer_vulkan::gpu {
namespace {

// A device without a window: the first one with a graphics queue.
std::shared_ptr<Device> make_device() {
    auto instance = std::make_shared<Instance>(InstanceInfo{});
    for (const auto& physical : instance->raii().enumeratePhysicalDevices()) {
        const auto families = physical.getQueueFamilyProperties();
        for (std::uint32_t i = 0; i < families.size(); ++i) {
            if (families[i].queueFlags & vk::QueueFlagBits::eGraphics) {
                return std::make_shared<Device>(instance, physical, DeviceInfo{.queue_family = i});
            }
        }
    }
    ADD_FAILURE() << "no Vulkan device with a graphics queue";
    return nullptr;
}

struct Pixel {
    std::uint8_t r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

class GpuTest : public ::testing::Test {
protected:
    std::shared_ptr<Device> device = make_device();
    MemoryAllocator memory{device, MemoryAllocatorInfo{.block_size = 1 << 20}};
    CommandBufferAllocator commands{device};
};

TEST_F(GpuTest, PipelineFromEmbeddedShadersDrawsIntoAnImage) {
    constexpr std::uint32_t WIDTH = 64;
    constexpr std::uint32_t HEIGHT = 32;
    auto render_pass = std::make_shared<RenderPass>(
        device, RenderPassInfo{.format = VK_FORMAT_R8G8B8A8_UNORM,
                               .load_op = VK_ATTACHMENT_LOAD_OP_CLEAR,
                               .initial_layout = VK_IMAGE_LAYOUT_UNDEFINED,
                               .final_layout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
    auto image = std::make_shared<Image>(
        memory,
        ImageInfo{.extent = {WIDTH, HEIGHT},
                  .format = VK_FORMAT_R8G8B8A8_UNORM,
                  .usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT});
    auto framebuffer =
        std::make_shared<Framebuffer>(render_pass, std::make_shared<ImageView>(image));

    auto pipeline = std::make_shared<GraphicsPipeline>(
        render_pass,
        GraphicsPipelineInfo{
            .vertex_shader = std::make_shared<ShaderModule>(device, test_shaders::solid_vert),
            .fragment_shader = std::make_shared<ShaderModule>(device, test_shaders::solid_frag),
            .vertex_stride = 2 * sizeof(float),
            .vertex_attributes = {{.location = 0, .format = VK_FORMAT_R32G32_SFLOAT, .offset = 0}},
            .push_constant_size = 4 * sizeof(float)});

    // The upper-left half of the image, split along its diagonal.
    const std::array<float, 6> triangle{-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    auto vertices = Buffer::from_data<float>(memory, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, triangle);
    auto readback =
        std::make_shared<Buffer>(memory, BufferInfo{.size = WIDTH * HEIGHT * 4,
                                                    .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                                    .memory = MemoryUse::Download});
    const std::array<float, 4> colour{1.0f, 0.0f, 0.0f, 1.0f};

    CommandBufferBuilder builder(commands);
    builder.begin_render_pass(framebuffer, {0.0f, 0.0f, 1.0f, 1.0f});
    builder.bind_pipeline(pipeline);
    builder.push_constants(std::as_bytes(std::span(colour)));
    builder.bind_vertex_buffer(vertices);
    builder.draw(3);
    builder.end_render_pass();
    builder.raii().pipelineBarrier(
        vk::PipelineStageFlagBits::eColorAttachmentOutput, vk::PipelineStageFlagBits::eTransfer, {},
        nullptr, nullptr,
        vk::ImageMemoryBarrier(
            vk::AccessFlagBits::eColorAttachmentWrite, vk::AccessFlagBits::eTransferRead,
            vk::ImageLayout::eColorAttachmentOptimal, vk::ImageLayout::eTransferSrcOptimal,
            VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, image->handle(),
            {vk::ImageAspectFlagBits::eColor, 0, 1, 0, 1}));
    builder.raii().copyImageToBuffer(
        image->handle(), vk::ImageLayout::eTransferSrcOptimal, readback->handle(),
        vk::BufferImageCopy(0, 0, 0, {vk::ImageAspectFlagBits::eColor, 0, 0, 1}, {0, 0, 0},
                            {WIDTH, HEIGHT, 1}));
    // The copy's writes become visible to the host.
    builder.raii().pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer, vk::PipelineStageFlagBits::eHost, {},
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eHostRead),
        nullptr, nullptr);
    auto future = GpuFuture::submit(builder.build());
    future->wait();
    EXPECT_TRUE(future->is_signalled());

    const auto mapping = readback->read();
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        Pixel p;
        std::memcpy(&p, mapping.bytes().data() + (y * WIDTH + x) * 4, 4);
        return p;
    };
    const Pixel red{255, 0, 0, 255};
    const Pixel blue{0, 0, 255, 255};
    EXPECT_EQ(pixel(0, 0), red);
    EXPECT_EQ(pixel(WIDTH - 2, 0), red);
    EXPECT_EQ(pixel(0, HEIGHT - 2), red);
    EXPECT_EQ(pixel(WIDTH - 1, HEIGHT - 1), blue);
    EXPECT_EQ(pixel(WIDTH / 2 + 4, HEIGHT / 2 + 4), blue);
}

TEST_F(GpuTest, SmallBuffersShareABlockAndLargeOnesGetTheirOwn) {
    std::vector<std::shared_ptr<Buffer>> buffers;
    for (int i = 0; i < 40; ++i) {
        buffers.push_back(std::make_shared<Buffer>(
            memory, BufferInfo{.size = 1000, .usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT}));
    }
    EXPECT_EQ(memory.block_count(), 1u);
    const auto large = std::make_shared<Buffer>(
        memory, BufferInfo{.size = 3 << 20, .usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT});
    EXPECT_EQ(memory.block_count(), 1u);

    // Each buffer writes and reads its own bytes.
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        std::memset(buffers[i]->write().bytes().data(), static_cast<int>(i), 1000);
    }
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        const auto mapping = buffers[i]->read();
        EXPECT_EQ(mapping.bytes()[0], std::byte(i));
        EXPECT_EQ(mapping.bytes()[999], std::byte(i));
    }

    // Freed ranges are used again.
    buffers.clear();
    for (int i = 0; i < 40; ++i) {
        buffers.push_back(std::make_shared<Buffer>(
            memory, BufferInfo{.size = 1000, .usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT}));
    }
    EXPECT_EQ(memory.block_count(), 1u);
}

TEST_F(GpuTest, UploadedImageHoldsThePixelsInEveryLayer) {
    constexpr std::uint32_t WIDTH = 3;
    constexpr std::uint32_t HEIGHT = 2;
    constexpr std::uint32_t LAYERS = 2;
    std::vector<std::byte> pixels(WIDTH * HEIGHT * LAYERS * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = std::byte(i * 7 + 1);
    }
    const auto image = Image::upload(memory, commands,
                                     ImageInfo{.extent = {WIDTH, HEIGHT},
                                               .format = VK_FORMAT_R8G8B8A8_UNORM,
                                               .usage = VK_IMAGE_USAGE_SAMPLED_BIT |
                                                        VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                                               .array_layers = LAYERS},
                                     pixels);

    auto readback = std::make_shared<Buffer>(
        memory, BufferInfo{.size = pixels.size(),
                           .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                           .memory = MemoryUse::Download});
    CommandBufferBuilder builder(commands);
    builder.raii().pipelineBarrier(
        vk::PipelineStageFlagBits::eFragmentShader, vk::PipelineStageFlagBits::eTransfer, {},
        nullptr, nullptr,
        vk::ImageMemoryBarrier(vk::AccessFlagBits::eShaderRead, vk::AccessFlagBits::eTransferRead,
                               vk::ImageLayout::eShaderReadOnlyOptimal,
                               vk::ImageLayout::eTransferSrcOptimal, VK_QUEUE_FAMILY_IGNORED,
                               VK_QUEUE_FAMILY_IGNORED, image->handle(),
                               {vk::ImageAspectFlagBits::eColor, 0, 1, 0, LAYERS}));
    builder.raii().copyImageToBuffer(
        image->handle(), vk::ImageLayout::eTransferSrcOptimal, readback->handle(),
        vk::BufferImageCopy(0, 0, 0, {vk::ImageAspectFlagBits::eColor, 0, 0, LAYERS}, {0, 0, 0},
                            {WIDTH, HEIGHT, 1}));
    builder.raii().pipelineBarrier(
        vk::PipelineStageFlagBits::eTransfer, vk::PipelineStageFlagBits::eHost, {},
        vk::MemoryBarrier(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eHostRead),
        nullptr, nullptr);
    GpuFuture::submit(builder.build())->wait();

    const auto mapping = readback->read();
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), mapping.bytes().begin()));
}

// Vulkan has no empty buffers; drawers skip an empty list instead of asking for one.
TEST_F(GpuTest, EmptyBufferStops) {
    EXPECT_EXIT(Buffer(memory, BufferInfo{.size = 0}), ::testing::ExitedWithCode(101),
                "^Buffers cannot be empty\n$");
}

TEST_F(GpuTest, CommandBuffersAreReusedOnceDropped) {
    for (int i = 0; i < 300; ++i) {
        CommandBufferBuilder builder(commands);
        builder.build();
    }
    EXPECT_EQ(commands.allocated(), CommandBufferAllocator::BATCH);
}

TEST_F(GpuTest, DescriptorSetsComeFromPoolsThatGrowAndRefill) {
    DescriptorSetAllocator allocator(device);
    auto layout = std::make_shared<DescriptorSetLayout>(
        device, std::vector{DescriptorBinding{.binding = 0, .count = 4}});
    auto sampler = std::make_shared<Sampler>(device);
    auto view = std::make_shared<ImageView>(std::make_shared<Image>(
        memory, ImageInfo{.extent = {4, 4}, .format = VK_FORMAT_R8G8B8A8_SRGB}));

    std::vector<std::shared_ptr<DescriptorSet>> sets;
    for (std::uint32_t i = 0; i <= DescriptorSetAllocator::SETS_PER_POOL; ++i) {
        sets.push_back(allocator.allocate(layout));
        sets.back()->write_image(0, i % 4, view, sampler);
    }
    EXPECT_EQ(allocator.pool_count(), 2u);
    sets.erase(sets.begin());
    sets.push_back(allocator.allocate(layout));
    EXPECT_EQ(allocator.pool_count(), 2u);
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::gpu
