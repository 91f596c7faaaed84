/*
 * Collects log lines from a debug listener into a shared buffer and shows the newest ones on a
 * label. The listener only stores lines and marks the buffer dirty; LateUpdate sees the mark and
 * calls Refresh. Every access to the buffer's contents takes its mutex.
 */
#include "framework/remoteconfig/devtools/InGameLogViewer.h"

#include <algorithm>

#include "engine/diag/Debug.h"

namespace tolvanne {

namespace {
const char* Prefix(engine::LogType type) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Assert:
        case engine::LogType::Exception:
            return "[Error] ";
        case engine::LogType::Warning:
            return "[Warning] ";
        case engine::LogType::Log:
            break;
    }
    return "";
}
}  // namespace

InGameLogViewer::InGameLogViewer() : buffer_(std::make_shared<Buffer>()) {
    // Lines may come from any thread; the buffer outlives this component in the listener.
    listener_ = engine::Debug::AddListener([buffer = buffer_](const engine::LogEntry& entry) {
        std::lock_guard lock(buffer->mutex);
        buffer->lines.push_back(Prefix(entry.type) + entry.message);
        while (buffer->lines.size() > kKeptLines) buffer->lines.pop_front();
        buffer->dirty = true;
    });
}

InGameLogViewer::~InGameLogViewer() {
    // The listener captured the buffer, not this object, so a line arriving during destruction
    // still has somewhere to go.
    engine::Debug::RemoveListener(listener_);
}

std::vector<std::string> InGameLogViewer::lines() const {
    std::lock_guard lock(buffer_->mutex);
    // With 5 lines and maxLines 3 the last 3 are returned; a negative maxLines counts as 0.
    const size_t shown = std::min(buffer_->lines.size(), static_cast<size_t>(std::max(maxLines, 0)));
    return {buffer_->lines.end() - static_cast<std::ptrdiff_t>(shown), buffer_->lines.end()};
}

void InGameLogViewer::OnEnable() {
    Refresh();
}

void InGameLogViewer::LateUpdate() {
    bool dirty = false;
    {
        std::lock_guard lock(buffer_->mutex);
        dirty = buffer_->dirty;
    }
    if (dirty) Refresh();
}

void InGameLogViewer::Refresh() {
    {
        // Cleared before the lines are copied: a line arriving in between sets it again and gets
        // another refresh. The lock ends here because lines() takes the same mutex.
        std::lock_guard lock(buffer_->mutex);
        buffer_->dirty = false;
    }
    std::string text;
    for (const std::string& line : lines()) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    if (engine::Text* label = logText.get()) label->setText(std::move(text));
}

}  // namespace tolvanne
