/*
 * Builds shader modules from SPIR-V words and graphics pipelines for subpass 0 of a render pass.
 * The pipeline constructor turns GraphicsPipelineInfo into fixed-function state: shader stages
 * with entry point main, an optional per-vertex buffer at binding 0, no culling and one sample. It
 * also sets one of four blend modes and leaves viewport and scissor dynamic for the command buffer
 * to set. Its layout lists the info's descriptor set layouts in order, plus, when requested, one
 * push-constant range at offset 0 visible to every stage present. Any creation failure stops the
 * program.
 */
#include "renderer_vulkan/gpu/graphics_pipeline.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/descriptor_set_allocator.hpp"
#include "renderer_vulkan/gpu/device.hpp"
#include "renderer_vulkan/gpu/raii.hpp"
#include "renderer_vulkan/gpu/render_pass.hpp"

#include <array>

namespace quarnelis::renderer_vulkan::gpu {

ShaderModule::ShaderModule(std::shared_ptr<Device> device, std::span<const std::uint32_t> words)
    : device(std::move(device)) {
    // The byte size comes from the span of 32-bit words, so the code size is four bytes per word.
    const vk::ShaderModuleCreateInfo create_info({}, words.size_bytes(), words.data());
    try {
        module = std::make_unique<vk::raii::ShaderModule>(this->device->raii(), create_info);
    } catch (const vk::SystemError&) {
        fatal("failed to create shader module");
    }
}

ShaderModule::~ShaderModule() = default;

VkShaderModule ShaderModule::handle() const { return static_cast<VkShaderModule>(**module); }

GraphicsPipeline::GraphicsPipeline(std::shared_ptr<RenderPass> render_pass,
                                   GraphicsPipelineInfo info)
    : render_pass(std::move(render_pass)), info_(std::move(info)) {
    // The render pass is held shared, so the pass outlives the pipeline built against it.
    const auto& device = this->render_pass->device();
    if (!info_.vertex_shader || !info_.fragment_shader) {
        fatal("A graphics pipeline needs a vertex and a fragment shader");
    }

    std::vector<vk::PipelineShaderStageCreateInfo> stages;
    const auto add_stage = [&](vk::ShaderStageFlagBits stage, const ShaderModule& module) {
        stages.emplace_back(vk::PipelineShaderStageCreateFlags{}, stage, module.handle(), "main");
        // push_stages collects every stage added, so the push-constant range below covers vertex,
        // fragment and, when present, geometry.
        push_stages |= static_cast<VkShaderStageFlags>(stage);
    };
    add_stage(vk::ShaderStageFlagBits::eVertex, *info_.vertex_shader);
    if (info_.geometry_shader) {
        add_stage(vk::ShaderStageFlagBits::eGeometry, *info_.geometry_shader);
    }
    add_stage(vk::ShaderStageFlagBits::eFragment, *info_.fragment_shader);

    std::vector<vk::VertexInputBindingDescription> bindings;
    std::vector<vk::VertexInputAttributeDescription> attributes;
    // With stride 0, no vertex binding is declared and any vertex_attributes are ignored. Every
    // attribute reads binding 0.
    if (info_.vertex_stride > 0) {
        bindings.emplace_back(0, info_.vertex_stride, vk::VertexInputRate::eVertex);
        for (const auto& attribute : info_.vertex_attributes) {
            attributes.emplace_back(attribute.location, 0, vk::Format(attribute.format),
                                    attribute.offset);
        }
    }
    const vk::PipelineVertexInputStateCreateInfo vertex_input({}, bindings, attributes);
    const vk::PipelineInputAssemblyStateCreateInfo input_assembly(
        {}, vk::PrimitiveTopology(info_.topology), VK_FALSE);
    // Declares one viewport and one scissor with null pointers, because both are dynamic states
    // set at record time.
    const vk::PipelineViewportStateCreateInfo viewport({}, 1, nullptr, 1, nullptr);
    vk::PipelineRasterizationStateCreateInfo rasterization;
    rasterization.setPolygonMode(vk::PolygonMode::eFill)
        .setCullMode(vk::CullModeFlagBits::eNone)
        .setFrontFace(vk::FrontFace::eCounterClockwise)
        .setLineWidth(1.0f);
    const vk::PipelineMultisampleStateCreateInfo multisample({}, vk::SampleCountFlagBits::e1);

    vk::PipelineColorBlendAttachmentState blend;
    blend.setColorWriteMask(vk::ColorComponentFlagBits::eR | vk::ColorComponentFlagBits::eG |
                            vk::ColorComponentFlagBits::eB | vk::ColorComponentFlagBits::eA);
    // Text multiplies its source by the constant colour, which is white.
    std::array<float, 4> blend_constants{0.0f, 0.0f, 0.0f, 0.0f};
    switch (info_.blend) {
    // Blending stays disabled, so the fragment colour overwrites the attachment.
    case Blend::Opaque:
        break;
    case Blend::Alpha:
        // Colour = src*srcAlpha + dst*(1-srcAlpha): a source alpha of 0.25 keeps 25% of the source
        // and 75% of the destination. Alpha adds the source alpha to the remaining fraction of the
        // destination alpha.
        blend.setBlendEnable(VK_TRUE)
            .setSrcColorBlendFactor(vk::BlendFactor::eSrcAlpha)
            .setDstColorBlendFactor(vk::BlendFactor::eOneMinusSrcAlpha)
            .setColorBlendOp(vk::BlendOp::eAdd)
            .setSrcAlphaBlendFactor(vk::BlendFactor::eOne)
            .setDstAlphaBlendFactor(vk::BlendFactor::eOneMinusSrcAlpha)
            .setAlphaBlendOp(vk::BlendOp::eAdd);
        break;
    case Blend::Text:
        // Per channel, the source colour acts as coverage. With source 0.6 and destination 0.5,
        // the result is 0.6*1 + 0.5*(1-0.6) = 0.8. Alpha keeps the larger of source and
        // destination.
        blend.setBlendEnable(VK_TRUE)
            .setSrcColorBlendFactor(vk::BlendFactor::eConstantColor)
            .setDstColorBlendFactor(vk::BlendFactor::eOneMinusSrcColor)
            .setColorBlendOp(vk::BlendOp::eAdd)
            .setSrcAlphaBlendFactor(vk::BlendFactor::eOne)
            .setDstAlphaBlendFactor(vk::BlendFactor::eOne)
            .setAlphaBlendOp(vk::BlendOp::eMax);
        blend_constants = {1.0f, 1.0f, 1.0f, 1.0f};
        break;
    case Blend::Multiply:
        // Colour = src*dst, so a source of 0.5 over a destination of 0.8 gives 0.4. Alpha keeps
        // the larger of the two.
        blend.setBlendEnable(VK_TRUE)
            .setSrcColorBlendFactor(vk::BlendFactor::eDstColor)
            .setDstColorBlendFactor(vk::BlendFactor::eZero)
            .setColorBlendOp(vk::BlendOp::eAdd)
            .setSrcAlphaBlendFactor(vk::BlendFactor::eOne)
            .setDstAlphaBlendFactor(vk::BlendFactor::eOne)
            .setAlphaBlendOp(vk::BlendOp::eMax);
        break;
    }
    // The logic op is disabled, so the blend state above applies; the constants only matter for
    // Text.
    const vk::PipelineColorBlendStateCreateInfo colour_blend({}, VK_FALSE, vk::LogicOp::eCopy,
                                                             blend, blend_constants);
    // Both must be set in the command buffer before drawing, since the pipeline holds no viewport
    // or scissor of its own.
    const std::array dynamic_states{vk::DynamicState::eViewport, vk::DynamicState::eScissor};
    const vk::PipelineDynamicStateCreateInfo dynamic({}, dynamic_states);

    std::vector<vk::DescriptorSetLayout> set_layouts;
    for (const auto& layout : info_.set_layouts) {
        set_layouts.emplace_back(layout->handle());
    }
    std::vector<vk::PushConstantRange> push_ranges;
    // A size of 0 declares no push-constant range.
    if (info_.push_constant_size > 0) {
        push_ranges.emplace_back(vk::ShaderStageFlags(push_stages), 0, info_.push_constant_size);
    }

    try {
        // The layout is created first because the pipeline's create info refers to it.
        layout_ = std::make_unique<vk::raii::PipelineLayout>(
            device->raii(), vk::PipelineLayoutCreateInfo({}, set_layouts, push_ranges));
        const vk::GraphicsPipelineCreateInfo create_info(
            {}, stages, &vertex_input, &input_assembly, nullptr, &viewport, &rasterization,
            &multisample, nullptr, &colour_blend, &dynamic, **layout_, this->render_pass->handle(),
            0);
        // Created without a pipeline cache.
        pipeline = std::make_unique<vk::raii::Pipeline>(device->raii(), nullptr, create_info);
    } catch (const vk::SystemError& error) {
        fatal("Could not create a graphics pipeline: {}", error.what());
    }
}

GraphicsPipeline::~GraphicsPipeline() = default;

VkPipeline GraphicsPipeline::handle() const { return static_cast<VkPipeline>(**pipeline); }

VkPipelineLayout GraphicsPipeline::layout() const {
    return static_cast<VkPipelineLayout>(**layout_);
}

}  // namespace quarnelis::renderer_vulkan::gpu
