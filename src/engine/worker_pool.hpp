#pragma once

// The process-wide worker pool: oneTBB's default arena, one worker per logical processor,
// started by the first parallel call. Running a caller inside a tbb::task_arena of
// concurrency 1 makes every parallel call in it run on the calling thread alone.

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace quarnelis::engine {

// Which jobs of a run wait for which: job i starts only after the jobs it waits for have
// run. waits[i] counts them; the jobs that wait for job i are
// followers[first_follower[i]] to followers[first_follower[i + 1] - 1]. The order must have
// no cycle.
struct JobOrder {
    std::vector<std::uint32_t> waits;
    std::vector<std::uint32_t> first_follower;  // one more entry than waits
    std::vector<std::uint32_t> followers;

    std::size_t size() const { return waits.size(); }
};

namespace detail {

// Runs job(context, i) for every i below count on the pool and returns when all have run.
// Its source file is built without ThreadSanitizer (see there).
void run_on_pool(std::size_t count, void (*job)(void* context, std::size_t i), void* context);

// Runs job(context, i) for every job of order on the pool, each once the jobs it waits for
// have run, and returns when all have run. Built without ThreadSanitizer like run_on_pool.
void run_in_order_on_pool(const JobOrder& order, void (*job)(void* context, std::size_t i),
                          void* context);

// ThreadSanitizer does not see the pool's hand-offs, since the pool's library is not
// instrumented: without these marks it would take every write of the main thread that a job
// reads, and every write of a job that the main thread reads after the join, for a race.
// The jobs acquire only what the main thread released before them and the main thread
// acquires what they released, so the jobs of one call stay unordered among themselves and
// a race between two of them is still reported.
struct PoolHandOff {
#if defined(__SANITIZE_THREAD__)
    char to_jobs = 0;
    char from_jobs = 0;
    void before_jobs() { __tsan_release(&to_jobs); }
    void job_starts() { __tsan_acquire(&to_jobs); }
    void job_ends() { __tsan_release(&from_jobs); }
    void after_jobs() { __tsan_acquire(&from_jobs); }
#else
    void before_jobs() {}
    void job_starts() {}
    void job_ends() {}
    void after_jobs() {}
#endif
};

// The hand-offs of a run in order: those of PoolHandOff, and one mark per job, which the
// jobs it waits for release into when they end and which it acquires when it starts, so
// that jobs that do not wait for one another stay unordered.
struct OrderHandOff : PoolHandOff {
#if defined(__SANITIZE_THREAD__)
    const JobOrder& order;
    std::vector<char> marks;
    explicit OrderHandOff(const JobOrder& order) : order(order), marks(order.size()) {}
    void job_starts(std::size_t i) {
        PoolHandOff::job_starts();
        __tsan_acquire(&marks[i]);
    }
    void job_ends(std::size_t i) {
        for (std::uint32_t k = order.first_follower[i]; k < order.first_follower[i + 1]; ++k) {
            __tsan_release(&marks[order.followers[k]]);
        }
        PoolHandOff::job_ends();
    }
#else
    explicit OrderHandOff(const JobOrder&) {}
    void job_starts(std::size_t) {}
    void job_ends(std::size_t) {}
#endif
};

}  // namespace detail

// Runs job(i) for every i below count on the worker pool and returns when all have run.
// The jobs run in any order and at the same time; whatever they share, the caller keeps
// apart.
template <typename Job>
void for_each_parallel(std::size_t count, const Job& job) {
    if (count == 0) {
        return;
    }
    struct Call {
        const Job& job;
        detail::PoolHandOff hand_off;
    } call{job, {}};
    call.hand_off.before_jobs();
    detail::run_on_pool(
        count,
        [](void* context, std::size_t i) {
            Call& call = *static_cast<Call*>(context);
            call.hand_off.job_starts();
            call.job(i);
            call.hand_off.job_ends();
        },
        &call);
    call.hand_off.after_jobs();
}

// Runs job(i) for every job of order on the worker pool, each once every job it waits for
// has run, and returns when all have run. Jobs that do not wait for one another run in any
// order and at the same time; whatever they share, the caller keeps apart.
template <typename Job>
void for_each_in_order(const JobOrder& order, const Job& job) {
    if (order.size() == 0) {
        return;
    }
    struct Call {
        const Job& job;
        detail::OrderHandOff hand_off;
    } call{job, detail::OrderHandOff(order)};
    call.hand_off.before_jobs();
    detail::run_in_order_on_pool(
        order,
        [](void* context, std::size_t i) {
            Call& call = *static_cast<Call*>(context);
            call.hand_off.job_starts(i);
            call.job(i);
            call.hand_off.job_ends(i);
        },
        &call);
    call.hand_off.after_jobs();
}

}  // namespace quarnelis::engine
