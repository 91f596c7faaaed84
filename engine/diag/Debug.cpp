/*
 * Sends each log line to stderr and the log file under one mutex, then to the listeners once that
 * mutex is free. The severity shortcuts all pass through Write, which does the formatting.
 * LogCapture is itself a listener that gathers entries into a state with its own lock, so lines
 * can arrive from other threads while it is being read.
 */
#include "engine/diag/Debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>

#include "engine/core/Object.h"
#include "engine/io/PrivateFiles.h"

namespace engine {
namespace {

struct Console {
    std::mutex mutex;
    std::ofstream file;
    bool echo = true;
    int nextToken = 1;
    std::map<int, Debug::Listener> listeners;
};

Console& console() {
    static Console* c = new Console();  // never destroyed: logging may run during static teardown
    return *c;
}

// The return after the switch covers a value outside the enum, which a cast can produce.
const char* Label(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Info";
        case LogType::Exception:
            return "Exception";
    }
    return "Info";
}

}  // namespace

// A warning with a context object named Door comes out as "[Warning] text (Door)". The context is
// read during the call and only its id goes into the entry, so listeners get no pointer to it.
void Debug::Write(LogType type, std::string_view message, const Object* context) {
    const int contextId = context ? context->GetInstanceID() : 0;
    std::vector<Listener> listeners;
    {
        Console& c = console();
        std::lock_guard lock(c.mutex);
        // Written piece by piece, so a line that only goes to the console and the file costs no
        // allocation (a haptic tick on every tap logs one).
        const auto put = [&](const auto& write) {
            write("[");
            write(Label(type));
            write("] ");
            write(message);
            if (context) {
                write(" (");
                write(context->name());
                write(")");
            }
            write("\n");
        };
        if (c.echo) {
            ::flockfile(stderr);  // the line stays whole beside other threads' output
            put([](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stderr); });
            ::funlockfile(stderr);
        }
        if (c.file.is_open()) {
            put([&c](std::string_view piece) {
                c.file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            });
            // Flushing each line hands it to the system at once, so it is not lost in the stream's
            // buffer if the process dies.
            c.file.flush();
        }
        // Listeners are copied and called after the lock is released, since the mutex is not
        // recursive: a listener may log, or add and remove listeners, without deadlock. The price
        // is that a listener removed meanwhile by another thread can still receive this line.
        if (!c.listeners.empty()) {
            listeners.reserve(c.listeners.size());
            for (auto& [_, l] : c.listeners) listeners.push_back(l);
        }
    }
    if (listeners.empty()) return;
    // The message is copied into an entry only when someone listens.
    const LogEntry entry{type, std::string(message), contextId};
    for (auto& l : listeners) l(entry);
}

void Debug::Log(std::string_view message, const Object* context) {
    Write(LogType::Log, message, context);
}
void Debug::LogWarning(std::string_view message, const Object* context) {
    Write(LogType::Warning, message, context);
}
void Debug::LogError(std::string_view message, const Object* context) {
    Write(LogType::Error, message, context);
}
void Debug::LogException(std::string_view what, const Object* context) {
    Write(LogType::Exception, what, context);
}

// The previous file is closed first, so an empty path ends file logging. The new file is created
// with its access limited before the stream opens it by name.
void Debug::SetLogFile(const std::string& path) {
    Console& c = console();
    std::lock_guard lock(c.mutex);
    if (c.file.is_open()) c.file.close();
    if (path.empty()) return;
    // The log names the player's account: a file of the player's alone.
    if (const int fd = OpenPrivateFile(path, O_WRONLY | O_CREAT | O_APPEND); fd >= 0) ::close(fd);
    // Opening a file that already exists does not change its mode, so access is restricted
    // separately.
    RestrictFileToOwner(path);
    // Append mode keeps the lines of earlier runs.
    c.file.open(path, std::ios::app);
}

void Debug::SetEchoToStderr(bool on) {
    Console& c = console();
    std::lock_guard lock(c.mutex);
    c.echo = on;
}

// Tokens count up from 1 and are not reused, so an old token cannot remove a newer listener. The
// map is ordered by token, so listeners run in the order they were added.
int Debug::AddListener(Listener listener) {
    Console& c = console();
    std::lock_guard lock(c.mutex);
    const int token = c.nextToken++;
    c.listeners.emplace(token, std::move(listener));
    return token;
}

// An unknown token, or one already removed, does nothing.
void Debug::RemoveListener(int token) {
    Console& c = console();
    std::lock_guard lock(c.mutex);
    c.listeners.erase(token);
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

// The listener holds the state by shared pointer, not through this object. A Write on another
// thread may have copied the listener before the destructor removed it, and can then still store
// its entry.
LogCapture::LogCapture() : state_(std::make_shared<State>()) {
    token_ = Debug::AddListener([s = state_](const LogEntry& e) {
        std::lock_guard lock(s->mutex);
        s->entries.push_back(e);
    });
}

LogCapture::~LogCapture() {
    Debug::RemoveListener(token_);
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries;
}

std::vector<std::string> LogCapture::messages() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    for (auto& e : state_->entries) out.push_back(e.message);
    return out;
}

// An empty text matches as soon as there is one entry.
bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    for (auto& e : state_->entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

// The comparison adds 1 for a match and 0 otherwise.
size_t LogCapture::count(LogType type) const {
    std::lock_guard lock(state_->mutex);
    size_t n = 0;
    for (auto& e : state_->entries) n += e.type == type;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->entries.clear();
}

}  // namespace engine
