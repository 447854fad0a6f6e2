#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace quarnelis::renderer_vulkan::gpu {

// The free parts of one memory block: first-fit with alignment, merging neighbours when a
// range comes back. Not locked; its owner locks.
class FreeRanges {
public:
    explicit FreeRanges(std::uint64_t size) { ranges.emplace(0, size); }

    // The offset of a free, aligned range of `size` bytes, now taken; empty if none fits.
    // `alignment` must be positive.
    std::optional<std::uint64_t> take(std::uint64_t size, std::uint64_t alignment);

    // Frees a range that `take` handed out.
    void give_back(std::uint64_t offset, std::uint64_t size);

    // offset -> length, ordered and never touching each other.
    const std::map<std::uint64_t, std::uint64_t>& free() const { return ranges; }

private:
    std::map<std::uint64_t, std::uint64_t> ranges;
};

}  // namespace quarnelis::renderer_vulkan::gpu
