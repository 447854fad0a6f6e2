/*
 * Pairs each file's path under the sprites folder with a function that draws it.
 * `write_sprite_set` then calls the functions one by one, encoding each picture to PNG and writing
 * it before drawing the next. The key-cap lambdas hold a reference to the font, so the font must
 * live until the last of them has run.
 */
#include "sprite_art/sprite_set.hpp"

#include "sprite_art/font_face.hpp"
#include "sprite_art/key_icons.hpp"
#include "sprite_art/mountain_background.hpp"
#include "sprite_art/player_sheet.hpp"
#include "sprite_art/png_file.hpp"
#include "sprite_art/tile_strips.hpp"
#include "sprite_art/torch_strip.hpp"
#include "sprite_art/wall_strip.hpp"

namespace quarnelis::sprite_art {

namespace {

// The editor panel's icons, in the game's folder for them.
constexpr std::string_view ICON_FOLDER = "buttons/keyboard-and-mouse/Dark/";

// Icon paths contain subfolders; write_file creates them.
std::string icon_path(std::string_view name) {
    return std::string(ICON_FOLDER) + std::string(name);
}

}  // namespace

std::vector<SpriteFile> sprite_files(const FontFace& font) {
    std::vector<SpriteFile> files = {
        {"mountain-bg-1.png", draw_mountain_background},
        {"dirt-1.png", draw_dirt_strip},
        {"grass-1.png", draw_grass_strip},
        {"wood-1.png", draw_wood_strip},
        {"stone-1.png", draw_stone_strip},
        {"torch-1.png", draw_torch_strip},
        {"dirt-wall-1.png", draw_dirt_wall_strip},
        {"player-alt1.png", draw_player_sheet},
        {icon_path("Mouse_Left_Key_Dark.png"), [] { return draw_mouse_icon(MouseButton::Left); }},
        {icon_path("Mouse_Middle_Key_Dark.png"),
         [] { return draw_mouse_icon(MouseButton::Middle); }},
        {icon_path("Mouse_Right_Key_Dark.png"), [] { return draw_mouse_icon(MouseButton::Right); }},
    };
    // Key caps labelled 1, 2, 9 and 0. Each lambda captures `digit` by value and `font` by
    // reference.
    for (const char digit : {'1', '2', '9', '0'}) {
        files.push_back({icon_path(std::string(1, digit) + "_Key_Dark.png"), [&font, digit] {
                             // These ASCII digits keep the same code point when widened to
                             // char32_t.
                             return draw_key_icon(font, static_cast<char32_t>(digit));
                         }});
    }
    return files;
}

void write_sprite_set(const std::filesystem::path& folder, const std::filesystem::path& font_path) {
    // The font outlives the loop, which the key-cap lambdas need.
    const FontFace font(font_path);
    for (const SpriteFile& file : sprite_files(font)) {
        // Stops at the first exception; files written before it stay on disk.
        write_file(folder / file.path, encode_png(file.draw()));
    }
}

}  // namespace quarnelis::sprite_art
