#pragma once

#include <cstdint>

namespace quarnelis::client {

// The start-up settings; the program reads no command line and no configuration file, so
// the entry point fixes them.
struct ClientSettings {
    std::uint64_t seed;      // world seed
    std::int64_t spawn_x;    // spawn tile, x
    std::int64_t spawn_y;    // spawn tile, y (y grows downward)
    std::uint8_t quality;    // 0..2: fullness and light-map resolution
    bool generate_world;     // generate the starting chunks at construction
};

}  // namespace quarnelis::client
