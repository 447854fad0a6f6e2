#include "engine/worker_pool.hpp"

#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include <atomic>
#include <memory>

// This file is built without ThreadSanitizer: the pool's library is not instrumented, and
// the pool's inline template code, which hands its task objects from thread to thread
// through that library, would otherwise be reported as racing with itself. The jobs'
// own code lives elsewhere and stays instrumented.

namespace quarnelis::engine::detail {

void run_on_pool(std::size_t count, void (*job)(void* context, std::size_t i), void* context) {
    tbb::parallel_for(std::size_t{0}, count, [job, context](std::size_t i) { job(context, i); });
}

void run_in_order_on_pool(const JobOrder& order, void (*job)(void* context, std::size_t i),
                          void* context) {
    const std::size_t count = order.size();
    // The jobs each still waits for. The last of them to finish starts the job: its
    // decrement acquires the writes of the others, which released with theirs.
    const std::unique_ptr<std::atomic<std::uint32_t>[]> waiting(
        new std::atomic<std::uint32_t>[count]);
    for (std::size_t i = 0; i < count; ++i) {
        waiting[i].store(order.waits[i], std::memory_order_relaxed);
    }
    tbb::task_group group;
    // Runs job i and then the jobs that it leaves with nothing to wait for: one of them on
    // this thread, whose caches hold the neighbourhood that the jobs share, the others as
    // new tasks.
    const auto run = [&](const auto& self, std::size_t i) -> void {
        for (;;) {
            job(context, i);
            std::size_t next = count;
            for (std::uint32_t k = order.first_follower[i]; k < order.first_follower[i + 1]; ++k) {
                const std::size_t follower = order.followers[k];
                if (waiting[follower].fetch_sub(1, std::memory_order_acq_rel) == 1) {
                    if (next != count) {
                        group.run([&self, next] { self(self, next); });
                    }
                    next = follower;
                }
            }
            if (next == count) {
                return;
            }
            i = next;
        }
    };
    // Last first: a thread takes its own newest task first, so that one worker starts them
    // in their order.
    for (std::size_t i = count; i-- > 0;) {
        if (order.waits[i] == 0) {
            group.run([&run, i] { run(run, i); });
        }
    }
    group.wait();
}

}  // namespace quarnelis::engine::detail
