// Draws the game's art and writes it as PNG files, the same byte for byte on every run:
//   generate-sprites FOLDER [FONT]
// FONT is the font of the key caps' labels, "fonts/Roboto-Regular.ttf" unless given (the
// game's own font, found from the working directory as the game finds it).

#include "sprite_art/sprite_set.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fmt::print(stderr, "usage: generate-sprites FOLDER [FONT]\n");
        return 2;
    }
    try {
        quarnelis::sprite_art::write_sprite_set(argv[1],
                                                argc == 3 ? argv[2] : "fonts/Roboto-Regular.ttf");
    } catch (const std::exception& error) {
        fmt::print(stderr, "generate-sprites: {}\n", error.what());
        return 1;
    }
    return 0;
}
