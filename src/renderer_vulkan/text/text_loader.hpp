#pragma once

#include "renderer_vulkan/text/font.hpp"
#include "renderer_vulkan/text/font_data.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>

namespace quarnelis::renderer_vulkan::text {

inline constexpr std::size_t TEXT_CHARACTER_COUNT = 98;

// The characters whose glyphs a font is loaded with, in loading order: A to Z, a to z, 0 to
// 9, the punctuation, the space. The full stop is there twice.
inline constexpr std::array<char32_t, TEXT_CHARACTER_COUNT> TEXT_CHARACTERS = [] {
    constexpr std::array<char32_t, 35> PUNCTUATION = {
        U'.', U'!', U'"', U'\u00A3', U'$', U'%', U'^', U'&', U'*', U'(', U')', U'-',
        U'+', U'_', U'=', U'{',      U'}', U'[', U']', U';', U':', U'\'', U'@', U'#',
        U'~', U',', U'.', U'<',      U'>', U'/', U'?', U'\\', U'|', U'`', U'\u00AC',
    };
    std::array<char32_t, TEXT_CHARACTER_COUNT> characters{};
    std::size_t i = 0;
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        characters[i++] = c;
    }
    for (char32_t c = U'a'; c <= U'z'; ++c) {
        characters[i++] = c;
    }
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        characters[i++] = c;
    }
    for (const char32_t c : PUNCTUATION) {
        characters[i++] = c;
    }
    characters[i] = U' ';
    return characters;
}();

// The bytes of font 0 of a font file; nothing when the file cannot be read or holds no
// font. Prints the font's attributes ("regular" for an upright font of normal weight and
// width) and one line per name-table string, "[<name id>] <string>", to standard output.
std::optional<FontData> read_font(const std::filesystem::path& path);

// Loads font 0 of a font file at a pixel size: rasterises the glyph of every text
// character and packs the images, printing the placement of H, e, l, o and the space.
// Stops the program when the file holds no font or a glyph cannot be rasterised.
Font load_font(const std::filesystem::path& path, float size);

}  // namespace quarnelis::renderer_vulkan::text
