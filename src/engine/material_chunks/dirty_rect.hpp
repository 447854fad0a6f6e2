#pragma once

#include <algorithm>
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
    // past the chunk's last cell. Inline: every write in the update marks a cell.
    [[gnu::always_inline]] void mark(std::uint64_t x, std::uint64_t y) {
        constexpr std::uint64_t LAST = 1023;
        if (active) {
            min_x = std::min(min_x, x);
            if (x > (max_x == 0 ? 0 : max_x - 1)) {
                max_x = std::min(x, LAST);
            }
            min_y = std::min(min_y, y);
            if (y > (max_y == 0 ? 0 : max_y - 1)) {
                max_y = std::min(y, LAST);
            }
        } else {
            min_x = x;
            max_x = std::min(x, LAST);
            min_y = y;
            max_y = std::min(y, LAST);
        }
        active = true;
    }

    // mark of a chunk-local cell (both coordinates below 1024), which never passes the
    // chunk's last cell: the rect widens to it.
    [[gnu::always_inline]] void mark_local(std::uint64_t x, std::uint64_t y) {
        if (active) {
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        } else {
            min_x = max_x = x;
            min_y = max_y = y;
        }
        active = true;
    }

    // mark of two chunk-local cells (both coordinates below 1024), widening the rect once.
    void mark_both(std::uint64_t x1, std::uint64_t y1, std::uint64_t x2, std::uint64_t y2) {
        const auto [low_x, high_x] = std::minmax(x1, x2);
        const auto [low_y, high_y] = std::minmax(y1, y2);
        if (active) {
            min_x = std::min(min_x, low_x);
            max_x = std::max(max_x, high_x);
            min_y = std::min(min_y, low_y);
            max_y = std::max(max_y, high_y);
        } else {
            min_x = low_x;
            max_x = high_x;
            min_y = low_y;
            max_y = high_y;
        }
        active = true;
    }

    // The rect grown by 2 cells on every side where that stays inside the chunk; a side
    // that cannot grow by 2 does not grow at all. The update visits this area around each
    // dirty rect, since a rule reaches up to 2 cells from the cell it runs for.
    DirtyRect grown() const;

    friend constexpr bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

}  // namespace quarnelis::engine
