#pragma once

#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"
#include "renderer_vulkan/test_device.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace quarnelis::renderer_vulkan::gpu {
class Framebuffer;
class Image;
class ImageView;
class RenderPass;
}  // namespace quarnelis::renderer_vulkan::gpu

namespace quarnelis::renderer_vulkan::testing {

// Records a layer's draws into the pass that the harness has begun.
using RecordDraws = std::function<void(const DrawContext&)>;

// A frame drawn off screen, for read-back tests of layers: a target of width x height pixels
// in the swapchain's format (B8G8R8A8_SRGB) with a render pass compatible with the main one,
// and a material-mask target of the same size with its own compatible pass. Layers are built
// from layer_context() and draw with the DrawContext each pass hands them, whose size is the
// target's, as the window's would be.
//
//     OffscreenTarget target(800, 600);
//     BackgroundLayer layer(target.layer_context(), path);
//     const Pixels pixels = target.draw_main([&](const DrawContext& draw) { layer.draw(draw); });
//     EXPECT_EQ(pixels.at(2, 2), (Rgba{...}));
class OffscreenTarget {
public:
    // The main pass's clear colour (0.1, 0.1, 0.1, 1) as the sRGB target stores it.
    static constexpr Rgba CLEARED{89, 89, 89, 255};

    OffscreenTarget(std::uint32_t width, std::uint32_t height);
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget();

    // What layers are built (or resized) from; its size is the target's.
    LayerContext layer_context();
    // A new view of the mask target, as the tile layer samples it.
    std::shared_ptr<gpu::ImageView> mask_view() const;

    // The mask pass: clears the mask to transparent black, records `draws`, runs the pass and
    // waits for it. The mask is left ready for sampling.
    void draw_mask(const RecordDraws& draws);
    // The main pass: clears the target to the main pass's colour, records `draws`, runs the
    // pass, waits, and reads the target back.
    Pixels draw_main(const RecordDraws& draws);
    // The mask target as the last mask pass left it.
    Pixels read_mask();

    // The device and allocators that the layers and the passes use.
    TestDevice gpu;

private:
    void run_pass(const std::shared_ptr<gpu::Framebuffer>& framebuffer,
                  const std::array<float, 4>& clear, const RecordDraws& draws);

    std::uint32_t width;
    std::uint32_t height;
    std::shared_ptr<gpu::RenderPass> main_pass;
    std::shared_ptr<gpu::RenderPass> mask_pass;
    std::shared_ptr<gpu::Image> target;
    std::shared_ptr<gpu::Framebuffer> target_framebuffer;
    std::shared_ptr<gpu::Image> mask;
    std::shared_ptr<gpu::Framebuffer> mask_framebuffer;
};

}  // namespace quarnelis::renderer_vulkan::testing
