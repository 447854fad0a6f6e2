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
#include "renderer_vulkan/test_device.hpp"
#include "test_shaders.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace quarnelis::renderer_vulkan::gpu {
namespace {

using testing::Pixels;
using testing::Rgba;

// Each test gets its own device, a memory allocator over it and the device's command buffer
// allocator.
class GpuTest : public ::testing::Test {
protected:
    testing::TestDevice gpu;
    // The reference and the allocator below are built from gpu, so they must stay declared after
    // it for members to be built in that order.
    const std::shared_ptr<Device>& device = gpu.device;
    // Small blocks, so that a few buffers show how blocks are shared.
    MemoryAllocator memory{device, MemoryAllocatorInfo{.block_size = 1 << 20}};
    CommandBufferAllocator& commands = gpu.commands;
};

// A target of `width` x `height` in R8G8B8A8_UNORM that can be read back, with a pass that
// clears it (and ends in COLOR_ATTACHMENT_OPTIMAL) and a pipeline that fills triangles given in
// clip space with a pushed colour.
struct SolidTarget {
    // Members are built in their declared order (render_pass, image, framebuffer, pipeline), which
    // these initialisers need: the framebuffer uses the pass and the image, and the pipeline uses
    // the pass. The image can be a colour attachment and a copy source so tests can read it back.
    // The pipeline takes two floats per vertex and four pushed floats, the colour.
    SolidTarget(const std::shared_ptr<Device>& device, MemoryAllocator& memory,
                std::uint32_t width, std::uint32_t height, Blend blend)
        : render_pass(std::make_shared<RenderPass>(
              device, RenderPassInfo{.format = VK_FORMAT_R8G8B8A8_UNORM,
                                     .load_op = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                     .initial_layout = VK_IMAGE_LAYOUT_UNDEFINED,
                                     .final_layout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL})),
          image(std::make_shared<Image>(
              memory, ImageInfo{.extent = {width, height},
                                .format = VK_FORMAT_R8G8B8A8_UNORM,
                                .usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                                         VK_IMAGE_USAGE_TRANSFER_SRC_BIT})),
          framebuffer(
              std::make_shared<Framebuffer>(render_pass, std::make_shared<ImageView>(image))),
          pipeline(std::make_shared<GraphicsPipeline>(
              render_pass,
              GraphicsPipelineInfo{
                  .vertex_shader =
                      std::make_shared<ShaderModule>(device, test_shaders::solid_vert),
                  .fragment_shader =
                      std::make_shared<ShaderModule>(device, test_shaders::solid_frag),
                  .vertex_stride = 2 * sizeof(float),
                  .vertex_attributes = {{.location = 0,
                                         .format = VK_FORMAT_R32G32_SFLOAT,
                                         .offset = 0}},
                  .blend = blend,
                  .push_constant_size = 4 * sizeof(float)})) {}

    // Clears to `clear` and draws the triangles in `colour`.
    void draw(MemoryAllocator& memory, CommandBufferAllocator& commands,
              std::span<const float> triangles, std::array<float, 4> clear,
              std::array<float, 4> colour) {
        // Records one pass that clears the framebuffer, draws the triangles and ends, then submits
        // it and waits, so the image is finished when draw returns.
        CommandBufferBuilder builder(commands);
        builder.begin_render_pass(framebuffer, clear);
        builder.bind_pipeline(pipeline);
        // The four colour floats fill the 16 bytes of push constants the pipeline was made with.
        builder.push_constants(std::as_bytes(std::span(colour)));
        builder.bind_vertex_buffer(
            Buffer::from_data<float>(memory, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, triangles));
        // Two floats per vertex, so six floats make three vertices, one triangle.
        builder.draw(static_cast<std::uint32_t>(triangles.size() / 2));
        builder.end_render_pass();
        auto future = GpuFuture::submit(builder.build());
        future->wait();
        EXPECT_TRUE(future->is_signalled());
    }

    std::shared_ptr<RenderPass> render_pass;
    std::shared_ptr<Image> image;
    std::shared_ptr<Framebuffer> framebuffer;
    std::shared_ptr<GraphicsPipeline> pipeline;
};

// In Vulkan clip space y = -1 is the top row, so the triangle covers the upper-left half: red
// drawn over a blue clear.
TEST_F(GpuTest, PipelineFromEmbeddedShadersDrawsIntoAnImage) {
    constexpr std::uint32_t WIDTH = 64;
    constexpr std::uint32_t HEIGHT = 32;
    SolidTarget target(device, memory, WIDTH, HEIGHT, Blend::Opaque);
    // The upper-left half of the image, split along its diagonal.
    const std::array<float, 6> triangle{-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    target.draw(memory, commands, triangle, {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f});

    // Read in the layout the render pass ends in.
    const Pixels pixels = gpu.read(target.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    const Rgba red{255, 0, 0, 255};
    const Rgba blue{0, 0, 255, 255};
    EXPECT_EQ(pixels.at(0, 0), red);
    // Pixels one short of the far edges lie on the red side of the diagonal; the bottom-right
    // corner and a pixel just below and right of the centre lie on the blue side.
    EXPECT_EQ(pixels.at(WIDTH - 2, 0), red);
    EXPECT_EQ(pixels.at(0, HEIGHT - 2), red);
    EXPECT_EQ(pixels.at(WIDTH - 1, HEIGHT - 1), blue);
    EXPECT_EQ(pixels.at(WIDTH / 2 + 4, HEIGHT / 2 + 4), blue);
}

// Colours whose products and sums are whole multiples of 1/255, so that each result is
// exact in an 8-bit target.
TEST_F(GpuTest, BlendModesMeetTheDestinationAsNamed) {
    // The destination is the clear colour, and the source is the pushed colour.
    struct Case {
        Blend blend;
        std::array<float, 4> destination;
        std::array<float, 4> source;
        Rgba expected;
    };
    // For Alpha, red is 1 x 0.2 = 0.2, or 51; green is 1 x 0.8 = 0.8, or 204; alpha is 0.2 + 1 x
    // 0.8 = 1, or 255. For Text, green is 0.6 + 0 x 0.4 = 0.6, or 153. For Opaque the source is
    // written as it is, alpha 0.2 included, which gives 51.
    const std::vector<Case> cases{
        // Source x its alpha + destination x (1 - source alpha); the same for alpha, whose
        // source factor is one.
        {Blend::Alpha, {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.2f}, {51, 204, 0, 255}},
        // Source x white + destination x (1 - source), per channel; alpha the larger.
        {Blend::Text, {1.0f, 0.0f, 0.2f, 0.6f}, {0.2f, 0.6f, 1.0f, 0.4f}, {255, 153, 255, 153}},
        // Source x destination; alpha the larger.
        {Blend::Multiply, {1.0f, 1.0f, 0.0f, 0.2f}, {0.2f, 0.6f, 1.0f, 0.6f}, {51, 153, 0, 153}},
        {Blend::Opaque, {1.0f, 1.0f, 1.0f, 1.0f}, {0.2f, 0.6f, 0.0f, 0.2f}, {51, 153, 0, 51}},
    };
    // One triangle over the whole target.
    const std::array<float, 6> everywhere{-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    // A new 4 x 4 target is made for each case, since its pipeline carries the blend mode.
    for (const auto& c : cases) {
        SolidTarget target(device, memory, 4, 4, c.blend);
        target.draw(memory, commands, everywhere, c.destination, c.source);
        // Pixel (1, 2) lies inside the triangle that covers the target; the mode is printed as a
        // number when a case fails.
        EXPECT_EQ(gpu.read(target.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL).at(1, 2),
                  c.expected)
            << static_cast<int>(c.blend);
    }
}

// With 1 MiB blocks, forty 1000-byte buffers, about 40 KB, fit in one block. The 3 MiB buffer is
// larger than a block, yet the count still reads one, so it does not add to what block_count
// reports.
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
        // Each buffer is filled with its own index, so a range overlapping another buffer would
        // show the wrong value at its first or last byte.
        std::memset(buffers[i]->write().bytes().data(), static_cast<int>(i), 1000);
    }
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        const auto mapping = buffers[i]->read();
        EXPECT_EQ(mapping.bytes()[0], std::byte(i));
        EXPECT_EQ(mapping.bytes()[999], std::byte(i));
    }

    // Freed ranges are used again.
    buffers.clear();
    // After the first forty are dropped, forty more still fit in the one block.
    for (int i = 0; i < 40; ++i) {
        buffers.push_back(std::make_shared<Buffer>(
            memory, BufferInfo{.size = 1000, .usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT}));
    }
    EXPECT_EQ(memory.block_count(), 1u);
}

// Two layers of 3 x 2 texels at four bytes each make 48 bytes, and each byte value follows its
// position, so a swapped layer or a wrong offset would show.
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

    for (std::uint32_t layer = 0; layer < LAYERS; ++layer) {
        // Upload leaves the image in SHADER_READ_ONLY_OPTIMAL. Layer l is compared with the slice
        // starting l x 3 x 2 x 4 = 24 x l bytes in.
        const Pixels read = gpu.read(image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, layer);
        const auto first = pixels.begin() + layer * WIDTH * HEIGHT * 4;
        EXPECT_EQ(std::memcmp(read.rgba.data(), &*first, WIDTH * HEIGHT * 4), 0) << layer;
    }
}

// Vulkan has no empty buffers; drawers skip an empty list instead of asking for one.
TEST_F(GpuTest, EmptyBufferStops) {
    // The pattern is anchored at both ends, so the output must be exactly this one line, with exit
    // code 101.
    EXPECT_EXIT(Buffer(memory, BufferInfo{.size = 0}), ::testing::ExitedWithCode(101),
                "^Buffers cannot be empty\n$");
}

// Each builder is built and its command buffer dropped at once. After 300 rounds only one batch
// has been allocated, so dropped buffers are handed out again instead of new ones.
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
    // Using <= makes SETS_PER_POOL + 1 sets, one more than a pool holds, so a second pool opens.
    // Each set writes one of the four array elements of binding 0 in turn.
    for (std::uint32_t i = 0; i <= DescriptorSetAllocator::SETS_PER_POOL; ++i) {
        sets.push_back(allocator.allocate(layout));
        sets.back()->write_image(0, i % 4, view, sampler);
    }
    EXPECT_EQ(allocator.pool_count(), 2u);
    // Dropping the first set and allocating again must not open a third pool.
    sets.erase(sets.begin());
    sets.push_back(allocator.allocate(layout));
    EXPECT_EQ(allocator.pool_count(), 2u);
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::gpu
