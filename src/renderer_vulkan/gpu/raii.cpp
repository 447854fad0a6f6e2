#include "renderer_vulkan/gpu/raii.hpp"

// The storage of Vulkan-Hpp's default dynamic dispatcher; the RAII classes carry their own
// dispatchers, so it stays empty, but the header refers to it.
VULKAN_HPP_DEFAULT_DISPATCH_LOADER_DYNAMIC_STORAGE

namespace quarnelis::renderer_vulkan::gpu {

std::string result_name(vk::Result result) {
    std::string name = vk::to_string(result);
    if (name.starts_with("Error")) {
        name.erase(0, 5);
    }
    for (const char* suffix : {"KHR", "EXT"}) {
        if (name.ends_with(suffix)) {
            name.erase(name.size() - 3);
        }
    }
    return name;
}

}  // namespace quarnelis::renderer_vulkan::gpu
