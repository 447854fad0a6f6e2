#pragma once

#include "sprite_art/image.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quarnelis::sprite_art {

class FontFace;

// One file of the game's art: its path under the sprites folder and what draws it.
struct SpriteFile {
    std::string path;
    std::function<Image()> draw;
};

// Every PNG that the game reads from its sprites folder; the key caps' labels are drawn
// with the font, which must outlive the list.
std::vector<SpriteFile> sprite_files(const FontFace& font);

// Draws every file and writes it under the folder (the game's "sprites" folder, or any
// other), the labels in the font read from `font_path`; throws std::runtime_error when the
// font cannot be read or a file cannot be written.
void write_sprite_set(const std::filesystem::path& folder, const std::filesystem::path& font_path);

}  // namespace quarnelis::sprite_art
