/*
 * Tests the two job runners: for_each_parallel, which calls a job once per index, and
 * for_each_in_order, which takes its jobs from a JobOrder. Each test checks its results only after
 * the call returns, so all runs must be finished by then. A JobOrder is stored as flat arrays:
 * waits[i] counts the jobs that job i waits for, and the jobs that wait for i sit in followers
 * between first_follower[i] and first_follower[i + 1]. Two tests run inside a one-slot task arena
 * to pin down which thread runs the jobs and in what order.
 */
#include "engine/worker_pool.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace quarnelis::engine {
namespace {

TEST(WorkerPoolTest, RunsEveryJobOnceAndJoins) {
    // The counts cover no jobs, a single job, and enough jobs to be spread across workers.
    for (const std::size_t count : {0, 1, 1000}) {
        std::vector<std::atomic<int>> runs(count);
        // The counter for each index must read exactly 1: a 0 means the job was skipped or still
        // running when the call returned, and a 2 means it ran twice.
        for_each_parallel(count, [&runs](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(runs[i].load(), 1) << i;
        }
    }
}

TEST(WorkerPoolTest, OneWorkerArenaRunsTheJobsOnTheCallingThread) {
    // With a concurrency of 1, the thread that calls execute takes the arena's only slot, so no
    // other thread can pick up the jobs.
    tbb::task_arena one_worker(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::thread::id> ran_on(100);
    one_worker.execute([&] {
        for_each_parallel(ran_on.size(),
                          [&ran_on](std::size_t i) { ran_on[i] = std::this_thread::get_id(); });
    });
    for (const std::thread::id id : ran_on) {
        ASSERT_EQ(id, caller);
    }
}

// Jobs on a square of blocks, each waiting for its neighbours of an earlier checkerboard
// phase, as the material update orders them.
JobOrder checkerboard_order(std::uint32_t side) {
    // Gives each block a phase from 0 to 3 by the parity of its coordinates, for example (1, 0) is
    // 1, (0, 1) is 2 and (1, 1) is 3.
    const auto phase = [](std::uint32_t x, std::uint32_t y) { return (x & 1) + 2 * (y & 1); };
    std::vector<std::vector<std::uint32_t>> followers(side * side);
    JobOrder order;
    order.waits.assign(side * side, 0);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            // The range is clamped at the square's edges. When side is 0 the outer loops never
            // run, so side - 1 wrapping around does no harm.
            for (std::uint32_t ny = y == 0 ? 0 : y - 1; ny <= std::min(y + 1, side - 1); ++ny) {
                for (std::uint32_t nx = x == 0 ? 0 : x - 1; nx <= std::min(x + 1, side - 1);
                     ++nx) {
                    // The block itself has the same phase and is never added. On a square of side
                    // 2, block (1, 1) waits for the three other blocks.
                    if (phase(nx, ny) < phase(x, y)) {
                        followers[nx + side * ny].push_back(x + side * y);
                        ++order.waits[x + side * y];
                    }
                }
            }
        }
    }
    // first_follower ends up with one entry per job plus a leading 0.
    order.first_follower.push_back(0);
    for (const std::vector<std::uint32_t>& after : followers) {
        order.followers.insert(order.followers.end(), after.begin(), after.end());
        order.first_follower.push_back(static_cast<std::uint32_t>(order.followers.size()));
    }
    return order;
}

TEST(WorkerPoolTest, RunsEveryJobOnceAfterTheJobsItWaitsFor) {
    for (const std::uint32_t side : {0u, 1u, 2u, 40u}) {
        const JobOrder order = checkerboard_order(side);
        // Each job takes two ticks from one shared clock, so "ended before started" orders jobs
        // across threads.
        std::atomic<std::uint64_t> clock{0};
        std::vector<std::atomic<std::uint64_t>> started(order.size());
        std::vector<std::atomic<std::uint64_t>> ended(order.size());
        std::vector<std::atomic<int>> runs(order.size());
        for_each_in_order(order, [&](std::size_t i) {
            started[i] = clock.fetch_add(1);
            runs[i].fetch_add(1);
            ended[i] = clock.fetch_add(1);
        });
        for (std::size_t i = 0; i < order.size(); ++i) {
            ASSERT_EQ(runs[i].load(), 1) << i;
            for (std::uint32_t k = order.first_follower[i]; k < order.first_follower[i + 1]; ++k) {
                ASSERT_LT(ended[i].load(), started[order.followers[k]].load()) << i;
            }
        }
    }
}

TEST(WorkerPoolTest, OneWorkerArenaRunsOrderedJobsOnTheCallingThreadInTheirOrder) {
    // A chain 0 -> 1 -> 2 and a job 3 that waits for nothing: one worker starts the jobs
    // that wait for nothing in their order and follows a chain through before the next.
    JobOrder order;
    // first_follower {0, 1, 2, 2, 2} gives job 0 the follower 1 and job 1 the follower 2. Jobs 2
    // and 3 have no followers.
    order.waits = {0, 1, 1, 0};
    order.first_follower = {0, 1, 2, 2, 2};
    order.followers = {1, 2};
    tbb::task_arena one_worker(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::size_t> ran;
    one_worker.execute([&] {
        for_each_in_order(order, [&](std::size_t i) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            ran.push_back(i);
        });
    });
    EXPECT_EQ(ran, (std::vector<std::size_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace quarnelis::engine
