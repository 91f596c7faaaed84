// The worker pool: parked, it finishes its jobs and keeps no thread; the next job starts them.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/platform/WorkerPool.h"

namespace {

TEST(WorkerPool, AParkedPoolFinishesItsJobsKeepsNoThreadAndTheNextJobStartsThem) {
    engine::WorkerPool pool(2);
    std::atomic<int> ran{0};
    for (int i = 0; i < 5; ++i) pool.Enqueue([&] { ++ran; });
    pool.Park();
    EXPECT_EQ(ran, 5);
    EXPECT_EQ(pool.threadCount(), 0u);

    pool.Enqueue([&] { ++ran; });
    pool.WaitIdle();
    EXPECT_EQ(ran, 6);
    EXPECT_EQ(pool.threadCount(), 2u);

    // Every pool of the process, this one among them.
    engine::WorkerPool::Shared().WaitIdle();
    engine::WorkerPool::ParkAll();
    EXPECT_EQ(pool.threadCount(), 0u);
    EXPECT_EQ(engine::WorkerPool::Shared().threadCount(), 0u);
}

}  // namespace
