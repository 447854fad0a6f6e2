#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quarnelis::renderer_vulkan::text {

// A font file's bytes and the index of the font inside the file. The bytes are shared: the
// shaper keeps them for as long as it reads the font.
struct FontData {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    unsigned face_index = 0;
};

}  // namespace quarnelis::renderer_vulkan::text
