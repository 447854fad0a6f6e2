#pragma once

// The support layer's headers name Vulkan's C types and forward-declare the RAII classes;
// only the support layer's sources include the (slow to compile) RAII header.
#include <vulkan/vulkan_core.h>

namespace vk::raii {
class Context;
class Instance;
class PhysicalDevice;
class Device;
class Queue;
class SurfaceKHR;
class SwapchainKHR;
class DeviceMemory;
class Buffer;
class Image;
class ImageView;
class Sampler;
class RenderPass;
class Framebuffer;
class ShaderModule;
class PipelineLayout;
class Pipeline;
class DescriptorSetLayout;
class DescriptorPool;
class DescriptorSet;
class CommandPool;
class CommandBuffer;
class Fence;
class Semaphore;
}  // namespace vk::raii
