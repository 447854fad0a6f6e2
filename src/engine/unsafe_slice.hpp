#pragma once

#include "engine/fatal.hpp"

#include <cstddef>

namespace quarnelis::engine {

// A pointer and a length into an array owned elsewhere: the cells of a chunk as seen by the
// raw per-tick views. It neither owns nor borrows; the builder of the views keeps the
// owner alive and in place while they exist. Access never changes the slice itself, so a
// const slice still hands out writable elements.
template <typename T>
struct UnsafeSlice {
    T* ptr = nullptr;
    std::size_t len = 0;

    // Stops the program on an index at or beyond the length.
    T& at(std::size_t index) const {
        if (index >= len) {
            fatal("index out of bounds: the len is {} but the index is {}", len, index);
        }
        return ptr[index];
    }

    // For loops that have checked their range once.
    T& operator[](std::size_t index) const { return ptr[index]; }

    T* data() const { return ptr; }
    std::size_t size() const { return len; }
};

}  // namespace quarnelis::engine
