#pragma once

#include "sprite_art/image.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace quarnelis::sprite_art {

// The picture as an 8-bit RGBA PNG with fixed compression settings and no chunk besides
// IHDR, IDAT and IEND, so that the same picture always gives the same bytes. Throws
// std::runtime_error if libpng fails.
std::vector<std::uint8_t> encode_png(const Image& image);

// Writes the bytes to the file, creating its folder; throws std::runtime_error with the
// path if that fails.
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace quarnelis::sprite_art
