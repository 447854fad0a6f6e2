#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <memory>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

struct InstanceInfo {
    std::string application_name = "test";
    // Extensions the loader does not offer are dropped.
    std::vector<std::string> extensions;
};

// The Vulkan loader, opened at run time, and one instance on it. Shared by everything
// created from it, so that it outlives them.
class Instance {
public:
    // Stops the program when the loader cannot be opened or the instance not created.
    explicit Instance(const InstanceInfo& info);
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance();

    // Names of the instance layers that the loader offers.
    std::vector<std::string> available_layers() const;
    // The extensions that were enabled.
    const std::vector<std::string>& extensions() const { return enabled_extensions; }

    vk::raii::Context& context() const { return *context_; }
    vk::raii::Instance& raii() const { return *instance_; }

private:
    std::unique_ptr<vk::raii::Context> context_;
    std::unique_ptr<vk::raii::Instance> instance_;
    std::vector<std::string> enabled_extensions;
};

}  // namespace quarnelis::renderer_vulkan::gpu
