#include "engine/analytics/AnalyticsEventFile.h"

#include <filesystem>

#include "engine/io/PrivateFiles.h"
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
    CreatePrivateFolders(std::filesystem::path(path).parent_path().string());
    return AppendToPrivateFile(path, line);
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
