#pragma once

#include <cstdint>

namespace quarnelis::engine {

// The wall behind a tile.
struct Wall {
    std::uint8_t wall_id = 0;  // 0 no wall, 1 dirt wall
    std::uint8_t style = 0;    // column of the wall strip, laid out like the Dirt strip

    friend constexpr bool operator==(Wall, Wall) = default;
};

}  // namespace quarnelis::engine
