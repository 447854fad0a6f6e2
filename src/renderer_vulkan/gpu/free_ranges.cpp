/*
 * Keeps a memory block's free ranges as an offset-ordered map. It takes first-fit aligned pieces
 * and merges returned ranges with their free neighbours.
 */
#include "renderer_vulkan/gpu/free_ranges.hpp"

#include <iterator>

namespace quarnelis::renderer_vulkan::gpu {

std::optional<std::uint64_t> FreeRanges::take(std::uint64_t size, std::uint64_t alignment) {
    for (auto it = ranges.begin(); it != ranges.end(); ++it) {
        const auto [start, length] = *it;
        // Rounds start up to the alignment. Example: start 10 with alignment 8 gives 16. With size
        // 4 and length 20, the range 10..30 splits into 10..16 and 20..30, and 16 is returned.
        const std::uint64_t aligned = (start + alignment - 1) / alignment * alignment;
        if (aligned + size > start + length) {
            continue;
        }
        ranges.erase(it);
        if (aligned > start) {
            ranges.emplace(start, aligned - start);
        }
        if (aligned + size < start + length) {
            ranges.emplace(aligned + size, start + length - aligned - size);
        }
        return aligned;
    }
    return std::nullopt;
}

void FreeRanges::give_back(std::uint64_t offset, std::uint64_t size) {
    // Example: free {0:10, 20:10}, giving back 10 bytes at 10. It first merges with the range at
    // 20 into 20 bytes, then the range at 0 grows by 20, leaving {0:30}.
    auto next = ranges.lower_bound(offset);
    if (next != ranges.end() && offset + size == next->first) {
        size += next->second;
        next = ranges.erase(next);
    }
    if (next != ranges.begin()) {
        const auto previous = std::prev(next);
        if (previous->first + previous->second == offset) {
            previous->second += size;
            return;
        }
    }
    ranges.emplace(offset, size);
}

}  // namespace quarnelis::renderer_vulkan::gpu
