#pragma once

#include "renderer_vulkan/gpu/vulkan_fwd.hpp"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan::gpu {

class CommandBufferAllocator;
class ImageView;
class MemoryAllocator;

// Immutable R8G8B8A8_SRGB textures made from PNG files (any kind of PNG, see load_png), one
// mip level, uploaded and waited for: they are ready for sampling when the call returns. A
// file that cannot be loaded, or that is larger than the device's largest 2-D image, stops
// the program with "Could not load texture file ", its path and the cause.

// One file as a two-dimensional image.
std::shared_ptr<ImageView> load_texture(MemoryAllocator& memory, CommandBufferAllocator& commands,
                                        const std::string& path);

// Several files as the layers of one two-dimensional array image, for shaders that pick a
// picture per primitive by its layer (an index into an array of separate images would have
// to be the same for a whole draw).
struct TextureArray {
    // An array view, also of a single layer.
    std::shared_ptr<ImageView> view;
    // Of each file in pixels, in the order of the paths. Every layer is as wide as the
    // widest file and as tall as the tallest; a smaller file lies at its layer's top-left
    // corner, with transparent black to the right and below.
    std::vector<VkExtent2D> sizes;
};

// Layer i holds paths[i]. More files than the device's array layers, or none, stop the
// program.
TextureArray load_texture_array(MemoryAllocator& memory, CommandBufferAllocator& commands,
                                std::span<const std::string> paths);

}  // namespace quarnelis::renderer_vulkan::gpu
