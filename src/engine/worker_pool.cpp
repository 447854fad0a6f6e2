#include "engine/worker_pool.hpp"

#include <tbb/parallel_for.h>

// This file is built without ThreadSanitizer: the pool's library is not instrumented, and
// the pool's inline template code, which hands its task objects from thread to thread
// through that library, would otherwise be reported as racing with itself. The jobs'
// own code lives elsewhere and stays instrumented.

namespace quarnelis::engine::detail {

void run_on_pool(std::size_t count, void (*job)(void* context, std::size_t i), void* context) {
    tbb::parallel_for(std::size_t{0}, count, [job, context](std::size_t i) { job(context, i); });
}

}  // namespace quarnelis::engine::detail
