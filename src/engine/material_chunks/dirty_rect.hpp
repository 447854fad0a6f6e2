#pragma once

#include <cstdint>

namespace quarnelis::engine {

// The dirty area of one 64 x 64-cell block: inclusive bounds in chunk-local cells. The
// bounds of an inactive rect mean nothing and are overwritten by the first mark.
struct DirtyRect {
    std::uint64_t min_y = 0;
    std::uint64_t min_x = 0;
    std::uint64_t max_x = 0;
    std::uint64_t max_y = 0;
    std::uint64_t block_x = 0;  // the block's column in its grid
    std::uint64_t block_y = 0;  // the block's row
    bool active = false;

    // Grows the rect to include the chunk-local cell (x, y); the upper bounds never go
    // past the chunk's last cell.
    void mark(std::uint64_t x, std::uint64_t y);

    // The rect grown by 2 cells on every side where that stays inside the chunk; a side
    // that cannot grow by 2 does not grow at all. The update visits this area around each
    // dirty rect, since a rule reaches up to 2 cells from the cell it runs for.
    DirtyRect grown() const;

    friend constexpr bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

}  // namespace quarnelis::engine
