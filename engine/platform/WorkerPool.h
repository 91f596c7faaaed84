#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A small pool of worker threads for blocking work (file writes, downloads). Jobs run in the
// order they were queued, each on some worker; completion reporting is the job's own business.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();  // finishes the queued jobs, then joins
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process-wide pool (up to four threads).
    static WorkerPool& Shared();

    void Enqueue(std::function<void()> job);
    // Blocks until every queued job has finished (tests, orderly shutdown).
    void WaitIdle();
    // Finishes the queued jobs and joins the threads; the next job starts them again.
    void Park();
    // Parks every pool of the process, so a run leaves no thread behind it (a process forked
    // afterwards would find pools whose threads it does not have).
    static void ParkAll();
    std::size_t threadCount() const;

private:
    void Run();
    void StartThreads();  // under the lock

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::size_t size_;
    std::vector<std::thread> threads_;
};

}  // namespace engine
