#pragma once
#include <functional>
#include <string>

namespace engine {

// "analytics.jsonl" in the data folder, shared by the analytics channels: lines are appended in
// the order they were handed over, on a writer thread of their own, so the frame never waits for
// the disk. The lines queued while the writer is busy go out together, each line whole.
class AnalyticsEventFile {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    // Queues one line for the file of the current data folder: `makeLine` builds it (without its
    // newline) on the writer thread; `onWritten`, when given, then hears there whether it reached
    // the file.
    static void Append(std::function<std::string()> makeLine,
                       std::function<void(bool written)> onWritten = {});
    // Waits until every line handed over has been written or has failed.
    static void Flush();
    static std::string Path();
};

}  // namespace engine
