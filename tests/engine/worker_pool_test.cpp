#include "engine/worker_pool.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quarnelis::engine {
namespace {

TEST(WorkerPoolTest, RunsEveryJobOnceAndJoins) {
    for (const std::size_t count : {0, 1, 1000}) {
        std::vector<std::atomic<int>> runs(count);
        for_each_parallel(count, [&runs](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(runs[i].load(), 1) << i;
        }
    }
}

TEST(WorkerPoolTest, OneWorkerArenaRunsTheJobsOnTheCallingThread) {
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

}  // namespace
}  // namespace quarnelis::engine
