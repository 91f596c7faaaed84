/*
 * Runs queued jobs on a fixed number of threads that can be ended and started again. Enqueue puts
 * a job in the queue under the pool's lock and wakes a worker; Run takes it, runs it unlocked and
 * reports when the pool falls idle. An empty thread list means a parked pool, which the next job
 * revives. Each pool is also listed in one process-wide registry, whose lock is taken before a
 * pool's own, never while holding it.
 */
#include "engine/platform/WorkerPool.h"

#include <algorithm>
#include <exception>

#include "engine/diag/Debug.h"

namespace engine {
namespace {

struct Pools {
    std::mutex mutex;
    std::vector<WorkerPool*> live;
};
Pools& AllPools() {
    static Pools pools;
    return pools;
}

}  // namespace

WorkerPool::WorkerPool(std::size_t threads) : size_(std::max<std::size_t>(threads, 1)) {
    // Made before the first pool, so it outlives every static one.
    Pools& pools = AllPools();
    {
        std::lock_guard lock(mutex_);
        StartThreads();
    }
    std::lock_guard lock(pools.mutex);
    pools.live.push_back(this);
}

WorkerPool::~WorkerPool() {
    {
        Pools& pools = AllPools();
        std::lock_guard lock(pools.mutex);
        std::erase(pools.live, this);
    }
    // Moved out under the lock and joined without it, since a worker needs the lock to see the
    // flag and leave.
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (auto& t : threads) t.join();
}

void WorkerPool::StartThreads() {
    threads_.reserve(size_);
    while (threads_.size() < size_) threads_.emplace_back([this] { Run(); });
}

std::size_t WorkerPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::Park() {
    std::vector<std::thread> threads;
    {
        std::unique_lock lock(mutex_);
        // A job must not park or wait for its own pool: busy_ counts that job, so the wait would
        // not end.
        idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (auto& t : threads) t.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    // A job queued while the threads were ending starts them again.
    if (!jobs_.empty()) StartThreads();
}

void WorkerPool::ParkAll() {
    // Held throughout: no pool goes away while it is parked.
    Pools& pools = AllPools();
    std::lock_guard lock(pools.mutex);
    for (WorkerPool* pool : pools.live) pool->Park();
}

WorkerPool& WorkerPool::Shared() {
    // hardware_concurrency() may return 0, which gives one thread here; 16 gives four.
    static WorkerPool pool(std::min<std::size_t>(4, std::max(1u, std::thread::hardware_concurrency())));
    return pool;
}

void WorkerPool::Enqueue(std::function<void()> job) {
    if (!job) return;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // While Park joins, the list is empty but stopping_ is set; Park itself then restarts the
        // threads.
        if (threads_.empty() && !stopping_) StartThreads();
    }
    wake_.notify_one();
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

void WorkerPool::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted in the same locked step as the removal, or WaitIdle could see an empty queue
            // while a job is in hand.
            ++busy_;
        }
        // An exception that left the thread function would end the process.
        try {
            job();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("Worker job failed: ") + e.what());
        } catch (...) {
            Debug::LogException("Worker job failed.");
        }
        {
            std::lock_guard lock(mutex_);
            --busy_;
            if (jobs_.empty() && busy_ == 0) idle_.notify_all();
        }
    }
}

}  // namespace engine
