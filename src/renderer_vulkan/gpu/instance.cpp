/*
 * Opens the Vulkan loader and creates one instance that enables those requested extensions the
 * loader offers. The constructor's steps run in a fixed order: the context comes first, because
 * listing extensions and querying the version both need it. The instance comes last, because it
 * takes the filtered names and the chosen API version.
 */
#include "renderer_vulkan/gpu/instance.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/gpu/raii.hpp"

#include <algorithm>

namespace quarnelis::renderer_vulkan::gpu {

Instance::Instance(const InstanceInfo& info) {
    try {
        // Any exception is caught here, because opening the loader library can fail outside
        // Vulkan's own result codes.
        context_ = std::make_unique<vk::raii::Context>();
    } catch (const std::exception& error) {
        fatal("Could not open the Vulkan loader: {}", error.what());
    }

    std::vector<std::string> offered;
    try {
        for (const auto& properties : context_->enumerateInstanceExtensionProperties()) {
            offered.emplace_back(properties.extensionName.data());
        }
    } catch (const vk::SystemError& error) {
        fatal("Could not list instance extensions: {}", error.what());
    }
    // Keeps the order of the request. A requested name the loader lacks is skipped without a
    // message, so instance creation does not fail on it.
    for (const auto& name : info.extensions) {
        if (std::find(offered.begin(), offered.end(), name) != offered.end()) {
            enabled_extensions.push_back(name);
        }
    }
    // These pointers point into enabled_extensions, which is not changed again, so they stay valid
    // through instance creation.
    std::vector<const char*> names;
    for (const auto& name : enabled_extensions) {
        names.push_back(name.c_str());
    }

    // The newest API that both this code and the loader know.
    std::uint32_t api_version = VK_API_VERSION_1_0;
    // A loader without this entry point knows only Vulkan 1.0. Otherwise the loader's version is
    // capped at 1.3.
    if (context_->getDispatcher()->vkEnumerateInstanceVersion != nullptr) {
        api_version =
            std::min<std::uint32_t>(context_->enumerateInstanceVersion(), VK_API_VERSION_1_3);
    }
    const vk::ApplicationInfo application(info.application_name.c_str(), VK_MAKE_VERSION(0, 0, 0),
                                          nullptr, VK_MAKE_VERSION(0, 0, 0), api_version);
    const vk::InstanceCreateInfo create_info({}, &application, {}, names);
    try {
        instance_ = std::make_unique<vk::raii::Instance>(*context_, create_info);
    } catch (const vk::SystemError& error) {
        fatal("Could not create the Vulkan instance: {}", error.what());
    }
}

Instance::~Instance() = default;

std::vector<std::string> Instance::available_layers() const {
    std::vector<std::string> layers;
    try {
        for (const auto& properties : context_->enumerateInstanceLayerProperties()) {
            layers.emplace_back(properties.layerName.data());
        }
    } catch (const vk::SystemError& error) {
        fatal("Could not list instance layers: {}", error.what());
    }
    return layers;
}

}  // namespace quarnelis::renderer_vulkan::gpu
