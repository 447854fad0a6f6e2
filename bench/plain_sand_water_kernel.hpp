#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace quarnelis::engine::bench {

// The yardstick for the engine's cost per cell: a plain single-threaded falling-sand kernel
// for sand and water over one grid of 1024 x 1024 four-byte cells. One pass per tick over
// every row from the bottom up, each row in the opposite direction of the one before; no
// hooks, no dirty tracking, no tiles, no chunks. A clock byte per cell, set to the tick's
// clock when the cell is handled, keeps a moved cell from running twice in one tick.
class PlainSandWaterKernel {
public:
    static constexpr std::uint64_t SIDE = 1024;
    enum Material : std::uint8_t { EMPTY, SAND, WATER, STONE };

    PlainSandWaterKernel() : cells_(SIDE * SIDE) {}

    // Sand and water count as material cells; stone only blocks.
    void put(std::uint64_t x, std::uint64_t y, Material material) {
        Cell& cell = cells_[x + SIDE * y];
        material_cells_ -= cell.material == SAND || cell.material == WATER ? 1 : 0;
        material_cells_ += material == SAND || material == WATER ? 1 : 0;
        cell = {material, static_cast<std::uint8_t>(x & 1), 0, 0};
    }

    std::uint64_t material_cells() const { return material_cells_; }

    void tick() {
        ++clock_;
        bool left_to_right = (clock_ & 1) != 0;
        for (std::uint64_t y = SIDE; y-- > 0;) {
            for (std::uint64_t i = 0; i < SIDE; ++i) {
                const std::uint64_t x = left_to_right ? i : SIDE - 1 - i;
                Cell& cell = cells_[x + SIDE * y];
                if (cell.material == EMPTY || cell.material == STONE || cell.clock == clock_) {
                    continue;
                }
                cell.clock = clock_;
                if (cell.material == SAND) {
                    update_sand(x, y);
                } else {
                    update_water(x, y);
                }
            }
            left_to_right = !left_to_right;
        }
    }

private:
    struct Cell {
        Material material = EMPTY;
        std::uint8_t flow = 0;  // water: 1 flows right, 0 left
        std::uint8_t clock = 0;
        std::uint8_t spare = 0;
    };

    // Falls into an empty cell or sinks through water below, else slides down to a random
    // side first.
    void update_sand(std::uint64_t x, std::uint64_t y) {
        if (y + 1 == SIDE) {
            return;
        }
        if (sand_may_enter(x, y + 1)) {
            swap(x, y, x, y + 1);
            return;
        }
        const std::int64_t first = (next_random() & 1) != 0 ? 1 : -1;
        for (const std::int64_t dx : {first, -first}) {
            const std::uint64_t side = x + static_cast<std::uint64_t>(dx);
            if (side < SIDE && sand_may_enter(side, y + 1)) {
                swap(x, y, side, y + 1);
                return;
            }
        }
    }

    // Falls, else flows down and then sideways in its direction, else turns around.
    void update_water(std::uint64_t x, std::uint64_t y) {
        Cell& cell = cells_[x + SIDE * y];
        const std::uint64_t side = x + (cell.flow != 0 ? 1 : static_cast<std::uint64_t>(-1));
        if (y + 1 < SIDE) {
            if (is_empty(x, y + 1)) {
                swap(x, y, x, y + 1);
                return;
            }
            if (side < SIDE && is_empty(side, y + 1)) {
                swap(x, y, side, y + 1);
                return;
            }
        }
        if (side < SIDE && is_empty(side, y)) {
            swap(x, y, side, y);
            return;
        }
        cell.flow ^= 1;
    }

    bool is_empty(std::uint64_t x, std::uint64_t y) const {
        return cells_[x + SIDE * y].material == EMPTY;
    }
    bool sand_may_enter(std::uint64_t x, std::uint64_t y) const {
        const Material material = cells_[x + SIDE * y].material;
        return material == EMPTY || material == WATER;
    }
    void swap(std::uint64_t x, std::uint64_t y, std::uint64_t to_x, std::uint64_t to_y) {
        std::swap(cells_[x + SIDE * y], cells_[to_x + SIDE * to_y]);
    }

    // xorshift64
    std::uint64_t next_random() {
        random_ ^= random_ << 13;
        random_ ^= random_ >> 7;
        random_ ^= random_ << 17;
        return random_;
    }

    std::vector<Cell> cells_;
    std::uint64_t material_cells_ = 0;
    std::uint8_t clock_ = 0;
    std::uint64_t random_ = 0x9E37'79B9'7F4A'7C15ull;
};

}  // namespace quarnelis::engine::bench
