#pragma once

#include "sprite_art/image.hpp"

#include <filesystem>
#include <span>
#include <string_view>

namespace quarnelis::sprite_art {

// One file of the game's art: its path under the sprites folder and what draws it.
struct SpriteFile {
    std::string_view path;
    Image (*draw)();
};

// Every PNG that the game reads from its sprites folder.
std::span<const SpriteFile> sprite_files();

// Draws every file and writes it under the folder (the game's "sprites" folder, or any
// other); throws std::runtime_error when a file cannot be written.
void write_sprite_set(const std::filesystem::path& folder);

}  // namespace quarnelis::sprite_art
