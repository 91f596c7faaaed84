/*
 * Queues preference writes by key and makes them on one background thread. Submit numbers each
 * request, Run takes the whole queue as a batch and writes it unlocked, and Flush compares the
 * stored number with the last one given out. One mutex guards the queue, counters and flags; a
 * second guards the test hook, which all writers share.
 */
#include "framework/save/SaveWriter.h"

#include <algorithm>
#include <utility>

#include "engine/io/PlayerPrefs.h"

namespace tolvanne {

namespace {

std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}

SaveWriter::Hook& BeforeWriteHook() {
    static SaveWriter::Hook hook;
    return hook;
}

}  // namespace

void SaveWriter::SetBeforeWrite(Hook hook) {
    std::lock_guard lock(HookMutex());
    BeforeWriteHook() = std::move(hook);
}

SaveWriter::SaveWriter() : thread_([this] { Run(); }) {}

SaveWriter::~SaveWriter() {
    {
        // Set under the lock, so the writer cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t SaveWriter::Submit(std::string key, Text text) {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = ++submitted_;
        // A replaced job keeps its place but takes the new number: submitting A, B, A leaves A
        // with 3 ahead of B with 2.
        const auto same =
            std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.key == key; });
        if (same != waiting_.end()) {
            same->text = std::move(text);
            same->number = number;
        } else {
            waiting_.push_back({std::move(key), std::move(text), number});
        }
    }
    wake_.notify_one();
    return number;
}

void SaveWriter::Flush() {
    std::unique_lock lock(mutex_);
    // Fixed at the call, so writes submitted later do not lengthen the wait.
    const std::uint64_t target = submitted_;
    done_.wait(lock, [&] { return stored_ >= target; });
}

void SaveWriter::Discard() {
    std::unique_lock lock(mutex_);
    waiting_.clear();
    // What was dropped counts as done: nothing waits for it any more.
    done_.wait(lock, [&] { return !writing_; });
    stored_ = submitted_;
    done_.notify_all();
}

std::uint64_t SaveWriter::Stored() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

std::uint64_t SaveWriter::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The stop flag alone does not end the loop: jobs still queued at destruction are written
        // first.
        wake_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, with nothing left to write
        std::vector<Job> batch;
        batch.swap(waiting_);
        writing_ = true;
        // Submit stays free during the slow store calls. A key submitted again now finds the queue
        // empty of it and gets a fresh job for the next batch.
        lock.unlock();
        std::uint64_t highest = 0;
        for (Job& job : batch) {
            Hook hook;
            {
                std::lock_guard hookLock(HookMutex());
                hook = BeforeWriteHook();
            }
            // Called on a copy, outside the hook's lock, so a hook that blocks does not hold up
            // SetBeforeWrite.
            if (hook) hook(job.key);
            engine::PlayerPrefs::SetString(job.key, job.text());
            highest = std::max(highest, job.number);
        }
        lock.lock();
        writes_ += batch.size();
        // A batch is stored whole before its numbers count: a key written later in it may carry a
        // lower number than one written earlier.
        stored_ = std::max(stored_, highest);
        writing_ = false;
        done_.notify_all();
    }
}

}  // namespace tolvanne
