#include "sprite_art/sprite_set.hpp"

#include "sprite_art/mountain_background.hpp"
#include "sprite_art/png_file.hpp"

#include <array>

namespace quarnelis::sprite_art {

namespace {

const std::array<SpriteFile, 1> SPRITE_FILES = {{
    {"mountain-bg-1.png", draw_mountain_background},
}};

}  // namespace

std::span<const SpriteFile> sprite_files() { return SPRITE_FILES; }

void write_sprite_set(const std::filesystem::path& folder) {
    for (const SpriteFile& file : SPRITE_FILES) {
        write_file(folder / file.path, encode_png(file.draw()));
    }
}

}  // namespace quarnelis::sprite_art
