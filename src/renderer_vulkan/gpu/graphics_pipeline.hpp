#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

class DescriptorSetLayout;
class Device;
class RenderPass;

// A shader module made from embedded SPIR-V words; entry point "main".
class ShaderModule {
public:
    // Stops the program with "failed to create shader module" when Vulkan refuses the code.
    ShaderModule(std::shared_ptr<Device> device, std::span<const std::uint32_t> words);
    ShaderModule(const ShaderModule&) = delete;
    ShaderModule& operator=(const ShaderModule&) = delete;
    ~ShaderModule();

    VkShaderModule handle() const;

private:
    std::shared_ptr<Device> device;
    std::unique_ptr<vk::raii::ShaderModule> module;
};

struct VertexAttribute {
    std::uint32_t location = 0;
    VkFormat format = VK_FORMAT_R32G32_SFLOAT;
    std::uint32_t offset = 0;
};

// How a pipeline's colour meets what the attachment holds.
enum class Blend {
    Opaque,
    Alpha,  // source over destination by the source's alpha
    // Per channel source + destination x (1 - source), alpha the larger of the two: a mask
    // whose channels are coverages lays white over the destination channel by channel.
    Text,
    // Destination x source, alpha the larger of the two: a light map darkens and tints.
    Multiply,
};

// What a pipeline differs in; the rest is fixed: one vertex binding per vertex, no culling,
// filled polygons, one sample, no depth, and a viewport and scissor set while recording.
struct GraphicsPipelineInfo {
    std::shared_ptr<ShaderModule> vertex_shader;
    std::shared_ptr<ShaderModule> geometry_shader;  // optional
    std::shared_ptr<ShaderModule> fragment_shader;
    std::uint32_t vertex_stride = 0;  // 0: no vertex buffer
    std::vector<VertexAttribute> vertex_attributes;
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    Blend blend = Blend::Opaque;
    std::uint32_t push_constant_size = 0;  // bytes, visible to every stage of the pipeline
    std::vector<std::shared_ptr<DescriptorSetLayout>> set_layouts;
};

// A graphics pipeline for subpass 0 of a render pass (and of every pass compatible with it).
class GraphicsPipeline {
public:
    // Stops the program when the pipeline cannot be created.
    GraphicsPipeline(std::shared_ptr<RenderPass> render_pass, GraphicsPipelineInfo info);
    GraphicsPipeline(const GraphicsPipeline&) = delete;
    GraphicsPipeline& operator=(const GraphicsPipeline&) = delete;
    ~GraphicsPipeline();

    VkPipeline handle() const;
    VkPipelineLayout layout() const;
    VkShaderStageFlags push_constant_stages() const { return push_stages; }
    const GraphicsPipelineInfo& info() const { return info_; }

private:
    std::shared_ptr<RenderPass> render_pass;
    GraphicsPipelineInfo info_;
    VkShaderStageFlags push_stages = 0;
    std::unique_ptr<vk::raii::PipelineLayout> layout_;
    std::unique_ptr<vk::raii::Pipeline> pipeline;
};

}  // namespace quarnelis::renderer_vulkan::gpu
