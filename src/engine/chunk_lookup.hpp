#pragma once

#include "engine/chunk_map.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace quarnelis::engine {

// The chunks of a map in a table indexed directly by position over the rectangle that
// holds them: a lookup is two subtractions, a bounds test and a load, with no hashing. The
// tick's hooks look up tile and fullness views for nearly every cell change. A map whose
// chunks lie too far apart for a small table keeps using the map's own lookup. Valid while
// the map is neither changed nor moved.
template <typename T>
class ChunkLookup {
public:
    // Tables above this many entries are not built.
    static constexpr std::uint64_t MAX_TABLE = 1 << 16;

    explicit ChunkLookup(const ChunkMap<T>& map) : map_(&map) {
        if (map.empty()) {
            return;
        }
        std::int64_t max_x = std::numeric_limits<std::int64_t>::min();
        std::int64_t max_y = std::numeric_limits<std::int64_t>::min();
        min_x_ = std::numeric_limits<std::int64_t>::max();
        min_y_ = std::numeric_limits<std::int64_t>::max();
        for (auto [key, chunk] : map) {
            min_x_ = std::min<std::int64_t>(min_x_, key.x);
            min_y_ = std::min<std::int64_t>(min_y_, key.y);
            max_x = std::max<std::int64_t>(max_x, key.x);
            max_y = std::max<std::int64_t>(max_y, key.y);
        }
        width_ = static_cast<std::uint64_t>(max_x - min_x_) + 1;
        height_ = static_cast<std::uint64_t>(max_y - min_y_) + 1;
        if (width_ * height_ > MAX_TABLE) {
            return;
        }
        table_.assign(width_ * height_, nullptr);
        for (auto [key, chunk] : map) {
            table_[index(key.x, key.y)] = &chunk;
        }
    }

    const T* lookup(ChunkPosition key) const {
        if (table_.empty()) {
            return map_->lookup(key);
        }
        // Unsigned: a key left of or above the rectangle wraps far beyond it.
        const auto column = static_cast<std::uint64_t>(std::int64_t{key.x} - min_x_);
        const auto row = static_cast<std::uint64_t>(std::int64_t{key.y} - min_y_);
        if (column >= width_ || row >= height_) {
            return nullptr;
        }
        return table_[column + width_ * row];
    }

    // The map the table was built from.
    const ChunkMap<T>& map() const { return *map_; }

private:
    std::size_t index(std::int64_t x, std::int64_t y) const {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(x - min_x_) +
                                        width_ * static_cast<std::uint64_t>(y - min_y_));
    }

    const ChunkMap<T>* map_;
    std::int64_t min_x_ = 0;
    std::int64_t min_y_ = 0;
    std::uint64_t width_ = 0;
    std::uint64_t height_ = 0;
    std::vector<const T*> table_;
};

}  // namespace quarnelis::engine
