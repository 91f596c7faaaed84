#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace tolvanne {

// A popup's place in the popup queue, until the queue exists: a sequenced popup opens at the
// next frame; a launch registration keeps its open action for the launch queue (run by hand:
// RunLaunchOpenActions) without opening anything. Opening runs the popup's pre-open actions.
class PopupProxy : public engine::Component {
public:
    using CloseAction = std::function<void()>;

    // Appends the popup to the post-level-up sequence (forcedLast: as the one shown last); it
    // opens at the next frame.
    CloseAction AddToSequence(bool forcedLast);
    // Keeps `open` among the pre-open actions and lists the popup for the launch queue.
    CloseAction RegisterPopupOpenOnLaunch(std::function<void()> open);

    // Opens every listed launch popup, as the queue will at launch.
    static void RunLaunchOpenActions();

    // Raised each time the owner reports its popup closed.
    engine::Event<> onPopupClosed;

    // What was asked of it (dumps, tests).
    int sequenced() const { return sequenced_; }
    int forcedLastRequests() const { return forcedLast_; }
    int opens() const { return opens_; }
    int closes() const { return closes_; }
    bool launchListed() const { return launchListed_; }

    void OnDestroy() override;
    std::string typeName() const override { return "PopupProxy"; }

private:
    void Open();
    CloseAction MakeClose();

    std::vector<std::function<void()>> preOpenActions_;
    bool launchListed_ = false;
    int sequenced_ = 0;
    int forcedLast_ = 0;
    int opens_ = 0;
    int closes_ = 0;
};

}  // namespace tolvanne
