// Draws the game's art and writes it as PNG files:
//   generate-sprites FOLDER
// The files are the same, byte for byte, on every run.

#include "sprite_art/sprite_set.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        fmt::print(stderr, "usage: generate-sprites FOLDER\n");
        return 2;
    }
    try {
        quarnelis::sprite_art::write_sprite_set(argv[1]);
    } catch (const std::exception& error) {
        fmt::print(stderr, "generate-sprites: {}\n", error.what());
        return 1;
    }
    return 0;
}
