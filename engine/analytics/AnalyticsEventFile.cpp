#include "engine/analytics/AnalyticsEventFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/platform/WorkerPool.h"

namespace engine {
namespace {

// One thread keeps the lines in order.
WorkerPool& Writer() {
    static WorkerPool pool(1);
    return pool;
}

bool AppendLine(const std::string& path, const std::string& line) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace

std::string AnalyticsEventFile::Path() {
    const std::string& folder = Application::persistentDataPath();
    return (std::filesystem::path(folder.empty() ? "." : folder) / FileName).string();
}

void AnalyticsEventFile::Append(std::function<std::string()> makeLine, std::function<void(bool)> onWritten) {
    Writer().Enqueue([path = Path(), makeLine = std::move(makeLine), onWritten = std::move(onWritten)] {
        const bool written = AppendLine(path, makeLine() + '\n');
        if (onWritten) onWritten(written);
    });
}

void AnalyticsEventFile::Flush() {
    Writer().WaitIdle();
}

}  // namespace engine
