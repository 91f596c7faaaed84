#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct LogEntry {
    LogType type;
    std::string message;
    int contextInstanceId = 0;  // 0 when the line had no context object
};

// The engine console: stderr with the severity, plus the log file when one is set.
// Messages are written exactly as given; safe to call from any thread.
class Debug {
public:
    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogException(std::string_view what, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

    // Log file in the data folder; empty closes it.
    static void SetLogFile(const std::string& path);
    // stderr echo can be muted (tests keep their output readable).
    static void SetEchoToStderr(bool on);

    // Observers see every line after it is written (log viewer overlay, tests).
    using Listener = std::function<void(const LogEntry&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int token);
};

// Collects console lines for as long as it lives; tests assert on them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::vector<std::string> messages() const;
    bool contains(std::string_view text) const;  // any message containing text
    size_t count(LogType type) const;
    void clear();

private:
    struct State;
    std::shared_ptr<State> state_;
    int token_;
};

}  // namespace engine
