#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace tolvanne {

// The in-game log viewer: the last console lines in a panel. It listens from creation on, so
// that switching it on shows what came before.
class InGameLogViewer : public engine::Component {
public:
    static constexpr size_t kKeptLines = 200;

    // Editor fields.
    int maxLines = 30;
    engine::Ref<engine::Text> logText;

    InGameLogViewer();
    ~InGameLogViewer() override;

    // The last maxLines lines, oldest first.
    std::vector<std::string> lines() const;

    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Buffer {
        mutable std::mutex mutex;
        std::deque<std::string> lines;
        bool dirty = false;
    };
    void Refresh();

    std::shared_ptr<Buffer> buffer_;
    int listener_ = 0;
};

}  // namespace tolvanne
