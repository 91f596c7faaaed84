#include "engine/analytics/AnalyticsEventFile.h"

#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/io/PrivateFiles.h"
#include "engine/platform/Application.h"
#include "engine/platform/WorkerPool.h"

namespace engine {
namespace {

struct Pending {
    std::string path;
    std::function<std::string()> makeLine;
    std::function<void(bool)> onWritten;
};

// The lines handed over and not yet taken by the writer. Made before the writer, so it outlives
// the writer's last drain at exit.
struct Queue {
    std::mutex mutex;
    std::vector<Pending> pending;
    bool scheduled = false;  // a drain is queued on the writer
};

Queue& Lines() {
    static Queue queue;
    return queue;
}

// One thread keeps the lines in order.
WorkerPool& Writer() {
    Lines();  // made first, so it goes last
    static WorkerPool pool(1);
    return pool;
}

// Writes everything queued so far: a run of lines for one file goes out in one append, so the
// writer keeps up however fast the lines come (one open and write per line did not).
void Drain() {
    std::vector<Pending> batch;
    {
        std::lock_guard lock(Lines().mutex);
        batch.swap(Lines().pending);
        Lines().scheduled = false;
    }
    std::string bytes;
    for (std::size_t first = 0; first < batch.size();) {
        std::size_t end = first;
        bytes.clear();
        for (; end < batch.size() && batch[end].path == batch[first].path; ++end) {
            bytes += batch[end].makeLine();
            bytes += '\n';
        }
        const std::string& path = batch[first].path;
        CreatePrivateFolders(std::filesystem::path(path).parent_path().string());
        const bool written = AppendToPrivateFile(path, bytes);
        for (std::size_t i = first; i < end; ++i)
            if (batch[i].onWritten) batch[i].onWritten(written);
        first = end;
    }
}

}  // namespace

std::string AnalyticsEventFile::Path() {
    const std::string& folder = Application::persistentDataPath();
    return (std::filesystem::path(folder.empty() ? "." : folder) / FileName).string();
}

void AnalyticsEventFile::Append(std::function<std::string()> makeLine, std::function<void(bool)> onWritten) {
    Queue& queue = Lines();
    std::lock_guard lock(queue.mutex);
    queue.pending.push_back({Path(), std::move(makeLine), std::move(onWritten)});
    if (queue.scheduled) return;
    queue.scheduled = true;
    Writer().Enqueue(Drain);
}

void AnalyticsEventFile::Flush() {
    Writer().WaitIdle();
}

}  // namespace engine
