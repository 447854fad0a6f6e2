#pragma once

#include <cstddef>

namespace quarnelis::engine {

// Has the system back the whole pages inside [data, data + bytes) with memory now, in one
// call, rather than one page fault at a time as they are first written: for new arrays
// that are written whole at once. Where the system cannot, the pages fault in as usual.
void prefault(void* data, std::size_t bytes);

}  // namespace quarnelis::engine
