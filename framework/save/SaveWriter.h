#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tolvanne {

// Writes texts to the preference store on a thread of its own, so that a save frame only captures
// its state. A key has at most one write waiting: a newer one takes its place, so while a write is
// being made the changes that come in give one more write, of the latest state. Each write is one
// store transaction: a process killed at any moment finds a key's old text or its new one, whole.
// The store's own lock keeps the main thread's preference calls apart from the writer's.
class SaveWriter {
public:
    // Makes the text to store; called on the writer's thread.
    using Text = std::function<std::string()>;
    // Called on the writer's thread just before a key is written (tests hold a write there).
    using Hook = std::function<void(const std::string& key)>;

    SaveWriter();
    // Makes the writes still waiting, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queues the key's write and returns its number (1 for the first).
    std::uint64_t Submit(std::string key, Text text);
    // Returns once every write submitted before is in the store, itself or a newer one of its key.
    void Flush();
    // Drops the writes that wait and returns once the one being made, if any, is done.
    void Discard();
    // The highest number Flush would have waited for that is now stored.
    std::uint64_t Stored() const;
    // Writes made to the store.
    std::uint64_t Writes() const;

    static void SetBeforeWrite(Hook hook);

private:
    struct Job {
        std::string key;
        Text text;
        std::uint64_t number = 0;
    };
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Job> waiting_;  // one per key, in the order the keys were first asked for
    std::uint64_t submitted_ = 0;
    std::uint64_t stored_ = 0;
    std::uint64_t writes_ = 0;
    bool writing_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is set up
};

}  // namespace tolvanne
